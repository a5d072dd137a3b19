/*
 * Checks the palette arithmetic and the popup placement as plain values, then drives a real button
 * and popup with synthetic mouse and key events. The fixture records the button's signals in
 * order, so a test can compare the whole sequence. Open starts a popup with an empty record;
 * PopupGone lets a closed popup be deleted and reports whether it was, so it comes after the step
 * that should end the popup.
 */
#include "quillon/uikit/ColorButton.h"
#include "quillon/uikit/ColourPalette.h"
#include "quillon/uikit/ColourPopup.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"

namespace {

using Key = ColourPalette::Key;
constexpr int kAuto = ColourPalette::kDefaultBox;
constexpr int kCustom = ColourPalette::kCustomBox;

// What the dialog hears from the button, in order.
struct Heard {
  std::string message;
  COLORREF colour;
  // Lets whole vectors of records be compared in one EXPECT_EQ.
  friend bool operator==(const Heard&, const Heard&) = default;
};

class ColorButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before any signal can arrive, as record checks this id on each one.
    platform::SetControlId(&button, 1300);
    button.resize(60, 22);
    button.move(100, 100);
    button.show();
    // Builds one slot per signal name; the id is checked here, so Heard need not store it.
    const auto record = [this](const char* name) {
      return [this, name](COLORREF colour, int id) {
        EXPECT_EQ(id, 1300);
        heard.push_back({name, colour});
      };
    };
    QObject::connect(&button, &CColorButton::SelChange, record("selchange"));
    QObject::connect(&button, &CColorButton::DropDown, record("dropdown"));
    QObject::connect(&button, &CColorButton::CloseUp, record("closeup"));
    QObject::connect(&button, &CColorButton::SelEndOk, record("ok"));
    QObject::connect(&button, &CColorButton::SelEndCancel, record("cancel"));
  }

  CColourPopup* Open() {
    // Activation changes left from an earlier popup would close this one.
    QCoreApplication::processEvents();
    QTest::mouseClick(&button, Qt::LeftButton);
    // Drops the dropdown signal that the click has just sent, so a test sees only what follows the
    // opening.
    heard.clear();
    return button.GetPopup();
  }

  bool PopupGone() {
    // The popup deletes itself once control is back in the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return button.GetPopup() == nullptr;
  }

  CColorButton button;
  std::vector<Heard> heard;
};

}  // namespace

// The same lookups run with both boxes and with neither, since the answer for a colour that is not
// in the table depends on which boxes exist. Red is cell 16, the first cell of the third row.
TEST(ColourPalette, FindsTheEntryAColourOpensOn) {
  const ColourPalette both(true, true);
  const ColourPalette cellsOnly(false, false);
  EXPECT_EQ(both.ChosenIndex(CLR_DEFAULT), kAuto);
  EXPECT_EQ(both.ChosenIndex(RGB(255, 0, 0)), 16);
  EXPECT_EQ(both.ChosenIndex(RGB(1, 2, 3)), kCustom);
  EXPECT_EQ(cellsOnly.ChosenIndex(CLR_DEFAULT), ColourPalette::kNone);
  EXPECT_EQ(cellsOnly.ChosenIndex(RGB(1, 2, 3)), ColourPalette::kNone);
  // Past the table there is no cell: the custom box stands for it.
  EXPECT_EQ(ColourPalette::ClampIndex(39), 39);
  EXPECT_EQ(ColourPalette::ClampIndex(40), kCustom);
  EXPECT_EQ(ColourPalette::ClampIndex(41), kCustom);
  EXPECT_STREQ(ColourPalette::Entry(39).name, "白色");
  EXPECT_EQ(ColourPalette::Entry(39).colour, RGB(255, 255, 255));
}

// Covers steps inside the grid and the way round its edges. Down from 27 lands on 27 + 8 = 35,
// while 35 + 8 = 43 is past cell 39, so Down from 35 leaves for the custom box, or for cell 0 when
// there are no boxes.
TEST(ColourPalette, ArrowKeysWalkTheGridAndTheBoxes) {
  struct Case {
    bool hasDefault, hasCustom;
    int from;
    Key key;
    int to;
  } cases[] = {
      {true, true, 0, Key::kLeft, kAuto},      {false, true, 0, Key::kLeft, kCustom},
      {false, false, 0, Key::kLeft, 39},       {true, true, 8, Key::kLeft, 7},
      {true, true, kAuto, Key::kLeft, kCustom}, {true, true, kCustom, Key::kLeft, 39},
      {true, true, 39, Key::kRight, kCustom},  {true, false, 39, Key::kRight, kAuto},
      {false, false, 39, Key::kRight, 0},      {true, true, 7, Key::kRight, 8},
      {true, true, kCustom, Key::kRight, kAuto}, {true, true, kAuto, Key::kRight, 0},
      {true, true, 3, Key::kUp, kAuto},        {true, true, 11, Key::kUp, 3},
      {true, true, 35, Key::kDown, kCustom},   {true, true, 27, Key::kDown, 35},
      {true, true, kCustom, Key::kDown, kAuto}, {false, false, 35, Key::kDown, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColourPalette(c.hasDefault, c.hasCustom).Move(c.from, c.key), c.to)
        << c.from << " key " << static_cast<int>(c.key);
  }
}

TEST(ColourPopup, StaysOnTheScreenAndOpensAboveTheButtonNearTheBottom) {
  const QRect screen(0, 0, 800, 600);
  EXPECT_EQ(KeepPopupOnScreen(QRect(100, 100, 150, 140), screen, 22), QRect(100, 100, 150, 140));
  // The window would reach 850 on a screen 800 wide, so its left edge moves to 800 - 150 = 650.
  EXPECT_EQ(KeepPopupOnScreen(QRect(700, 100, 150, 140), screen, 22), QRect(650, 100, 150, 140));
  EXPECT_EQ(KeepPopupOnScreen(QRect(-20, 100, 150, 140), screen, 22), QRect(0, 100, 150, 140));
  // Too low by 40 pixels: the window goes up by its own height plus the button's, 500 - (140 + 22)
  // = 338, and ends at 478, where the button begins.
  EXPECT_EQ(KeepPopupOnScreen(QRect(100, 500, 150, 140), screen, 22), QRect(100, 338, 150, 140));
}

TEST_F(ColorButtonTest, AutomaticColourShowsTheDefaultAndOpensOnTheAutomaticBox) {
  EXPECT_EQ(button.GetColor(), CLR_DEFAULT);
  EXPECT_EQ(button.GetSwatchColor(), button.GetDefaultColor());
  // Clicked directly rather than through Open, which would clear the dropdown signal expected
  // below.
  QTest::mouseClick(&button, Qt::LeftButton);
  ASSERT_NE(button.GetPopup(), nullptr);
  EXPECT_TRUE(button.IsPopupOpen());
  EXPECT_EQ(button.GetPopup()->GetChosenIndex(), kAuto);
  EXPECT_EQ(heard, (std::vector<Heard>{{"dropdown", CLR_DEFAULT}}));

  // Changing the button behind the open popup shows that Escape restores the colour the popup was
  // opened with, not the button's latest.
  button.SetColor(RGB(1, 2, 3));
  QTest::keyClick(button.GetPopup(), Qt::Key_Escape);
  ASSERT_TRUE(PopupGone());
  EXPECT_EQ(button.GetColor(), CLR_DEFAULT);
  // A colour outside the table opens on the box for other colours.
  button.SetColor(RGB(1, 2, 3));
  EXPECT_EQ(Open()->GetChosenIndex(), kCustom);
}

TEST_F(ColorButtonTest, PointerPreviewsColoursAndEscapeRestoresTheOpeningOne) {
  button.SetColor(RGB(0, 0, 255));
  CColourPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  QTest::mouseMove(popup, popup->CellRect(16).center());
  EXPECT_EQ(button.GetColor(), RGB(255, 0, 0));
  QTest::mouseMove(popup, popup->CellRect(26).center());
  EXPECT_EQ(button.GetColor(), RGB(255, 255, 0));
  EXPECT_EQ(popup->GetHotIndex(), 26);

  QTest::keyClick(popup, Qt::Key_Escape);
  ASSERT_TRUE(PopupGone());
  EXPECT_EQ(button.GetColor(), RGB(0, 0, 255));
  EXPECT_FALSE(button.IsPopupOpen());
  // Cancelling sends closeup before cancel and no selchange for the return to blue.
  EXPECT_EQ(heard, (std::vector<Heard>{{"selchange", RGB(255, 0, 0)},
                                       {"selchange", RGB(255, 255, 0)},
                                       {"closeup", RGB(0, 0, 255)},
                                       {"cancel", RGB(0, 0, 255)}}));
}

TEST_F(ColorButtonTest, ChoosesByKeysAndByClick) {
  button.SetColor(RGB(0, 0, 0));
  CColourPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  // From no entry: Right reaches cell 0, Down the cell below it.
  QTest::keyClick(popup, Qt::Key_Right);
  QTest::keyClick(popup, Qt::Key_Down);
  EXPECT_EQ(popup->GetHotIndex(), 8);
  QTest::keyClick(popup, Qt::Key_Return);
  ASSERT_TRUE(PopupGone());
  EXPECT_EQ(button.GetColor(), RGB(139, 0, 0));
  // The preview already showed the colour, so no further change follows.
  EXPECT_EQ(heard, (std::vector<Heard>{{"selchange", RGB(0, 0, 0)},
                                       {"selchange", RGB(139, 0, 0)},
                                       {"closeup", RGB(139, 0, 0)},
                                       {"ok", RGB(139, 0, 0)}}));

  popup = Open();
  ASSERT_NE(popup, nullptr);
  // The move has to come first: a release accepts the entry last highlighted and does not look up
  // the one under the pointer.
  QTest::mouseMove(popup, popup->CellRect(39).center());
  QTest::mouseClick(popup, Qt::LeftButton, {}, popup->CellRect(39).center());
  ASSERT_TRUE(PopupGone());
  EXPECT_EQ(button.GetColor(), RGB(255, 255, 255));
  EXPECT_EQ(heard.back(), (Heard{"ok", RGB(255, 255, 255)}));

  // Left from the top-left cell goes to the automatic box.
  popup = Open();
  ASSERT_NE(popup, nullptr);
  QTest::keyClick(popup, Qt::Key_Right);
  QTest::keyClick(popup, Qt::Key_Left);
  QTest::keyClick(popup, Qt::Key_Space);
  ASSERT_TRUE(PopupGone());
  EXPECT_EQ(button.GetColor(), CLR_DEFAULT);
}

TEST_F(ColorButtonTest, CancellingTheColourDialogCancelsWithTheOpeningColour) {
  button.SetColor(RGB(0, 85, 0));
  CColourPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  QTest::mouseMove(popup, popup->CustomBoxRect().center());
  EXPECT_EQ(popup->GetHotIndex(), kCustom);
  bool dialogShown = false;
  // Queued before the key press because that call blocks in the dialog's own event loop, which is
  // where the timer fires and rejects the dialog.
  QTimer::singleShot(0, [&] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      dialogShown = true;
      dialog->reject();
    }
  });
  QTest::keyClick(popup, Qt::Key_Return);
  ASSERT_TRUE(PopupGone());
  EXPECT_TRUE(dialogShown);
  EXPECT_EQ(button.GetColor(), RGB(0, 85, 0));
  EXPECT_EQ(heard.back(), (Heard{"cancel", RGB(0, 85, 0)}));
}

TEST(ColorButton, AnOpenPopupClosesWithItsButton) {
  auto* button = new CColorButton;
  button->show();
  QTest::mouseClick(button, Qt::LeftButton);
  // This copy of the guarded pointer outlives the button and turns null once the popup is deleted.
  const QPointer<CColourPopup> popup = button->GetPopup();
  ASSERT_NE(popup, nullptr);
  delete button;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(popup, nullptr);
}
