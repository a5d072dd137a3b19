// The verification code, the soft key pad and the random draws behind them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <set>

#include "common/KeyPad.h"
#include "common/KeyPadInput.h"
#include "common/RandomDraws.h"
#include "common/VerificationCode.h"
#include "common/YZM.h"
#include "platform/qt/FindControl.h"

namespace {

TEST(RandomDraws, ShufflesArePermutationsThatDiffer) {
  std::set<std::array<int, 10>> seen;
  for (int i = 0; i < 20; ++i) {
    std::array<int, 10> digits = ShuffledDigits();
    // Stored before the sort; sorted arrays would all be equal and the set would never grow past
    // one.
    seen.insert(digits);
    std::sort(digits.begin(), digits.end());
    EXPECT_EQ(digits, (std::array<int, 10>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  }
  // Twenty shuffles in the same second are not one order.
  EXPECT_GT(seen.size(), 1u);
  // The bound is exclusive: a draw below 7 gives 0 to 6.
  for (int i = 0; i < 200; ++i) EXPECT_LT(RandomBelow(7), 7u);
}

TEST(VerificationCode, FourDigitsWithoutNineInTheirRanges) {
  std::set<std::string> codes;
  for (int i = 0; i < 50; ++i) {
    const VerificationCode code = NewVerificationCode();
    const std::string text(code.code);
    ASSERT_EQ(text.size(), 4u);
    // The digit 9 is left out of the allowed set, so a code that holds one fails here.
    EXPECT_EQ(text.find_first_not_of("012345678"), std::string::npos) << text;
    codes.insert(text);
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_TRUE(code.heights[k] >= 20 && code.heights[k] <= 24);
      EXPECT_TRUE(code.italics[k] == 0 || code.italics[k] == 1);
      EXPECT_TRUE(code.gaps[k] >= 1 && code.gaps[k] <= 10);
      EXPECT_TRUE(code.reds[k] >= 0 && code.reds[k] <= 254);
    }
    EXPECT_TRUE(code.Matches(text));
    // Matches must compare the whole text. For the code 0123 the wrong entries are 012, 01230 and
    // 0123 with a leading space.
    for (const std::string& wrong : {text.substr(0, 3), text + "0", " " + text}) EXPECT_FALSE(code.Matches(wrong));
  }
  // With 9 possible digits in 4 places there are 6561 codes, so fifty equal draws would mean that
  // the generator is stuck.
  EXPECT_GT(codes.size(), 1u);
}

TEST(VerificationCode, TheClientPictureDrawsANewCode) {
  CYZM picture(nullptr, true);
  picture.resize(90, 24);
  // grab() paints the widget into a pixmap without showing it; the corner pixel must have the
  // plain background colour.
  const QImage image = picture.grab().toImage();
  EXPECT_EQ(image.pixelColor(0, 0), QColor(194, 194, 194));
  std::set<std::string> codes;
  for (int i = 0; i < 10; ++i) {
    picture.Regenerate();
    codes.insert(picture.Code().code);
  }
  EXPECT_GT(codes.size(), 1u);
}

// At its size hint the picture holds every code whole: nothing is drawn
// in its last column, whatever heights, slants and gaps were drawn.
TEST(VerificationCode, EveryCodeFitsThePicture) {
  CYZM picture(nullptr, true);
  // The width under test is the widget's own size hint, so a change to the drawn heights or gaps
  // has to be matched there.
  picture.resize(picture.sizeHint());
  const QColor background(194, 194, 194);
  for (int i = 0; i < 30; ++i) {
    picture.Regenerate();
    const QImage image = picture.grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
      // One pixel of another colour in the last column means that a digit has reached the edge and
      // may be cut off.
      ASSERT_EQ(image.pixelColor(image.width() - 1, y), background) << picture.Code().code << " row " << y;
    }
  }
}

TEST(KeyPad, KeysAddTheirShownDigitsUpToTheMaximum) {
  KeyPadInput input;
  input.SetMaxLength(10);
  // Eleven presses against a limit of 10: slots 0 to 9 fill the text, and the last press, slot 0
  // again, must be dropped.
  for (int i = 0; i < 11; ++i) input.PressSlot(i % 10);
  ASSERT_EQ(input.Text().size(), 10u);
  // Slot 1 was pressed second, so its digit stands at index 1, whatever the shuffle made it.
  EXPECT_EQ(input.Text()[1] - '0', input.DigitOfSlot(1));
  EXPECT_TRUE(input.Backspace());
  EXPECT_EQ(input.Text().size(), 9u);
  input.Clear();
  // Backspace reports false on empty text, the result on which the dialog skips its refresh.
  EXPECT_FALSE(input.Backspace());
}

TEST(KeyPad, TheDialogLabelsItsKeysAndStaysOnScreen) {
  CKeyPad pad(nullptr, CKeyPad::Variant::TradingClient);
  pad.SetMaxLength(6);
  // Key 1000 carries slot 1, 1010 slot 0.
  auto* one = qobject_cast<QPushButton*>(platform::FindControl(&pad, 1000));
  auto* zero = qobject_cast<QPushButton*>(platform::FindControl(&pad, 1010));
  ASSERT_TRUE(one && zero);
  one->click();
  zero->click();
  // The digits differ from run to run, so the expected text is taken from the key labels, in the
  // order of the clicks.
  EXPECT_EQ(pad.Input(), one->text() + zero->text());
  auto* field = qobject_cast<QLineEdit*>(platform::FindControl(&pad, 1009));
  ASSERT_TRUE(field);
  EXPECT_TRUE(field->isReadOnly());
  // text() returns the real characters even though the field displays them masked.
  EXPECT_EQ(field->text(), pad.Input());

  const QRect area = QApplication::primaryScreen()->availableGeometry();
  // The bottom right corner is the hardest wish: unless it is moved, the pad would lie almost
  // wholly off the screen.
  pad.SetPosition(area.bottomRight());
  pad.show();
  EXPECT_TRUE(area.contains(pad.frameGeometry().topLeft()));
  EXPECT_LE(pad.frameGeometry().right(), area.right());
}

}  // namespace
