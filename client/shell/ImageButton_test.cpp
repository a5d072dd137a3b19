// The icon button's colours, derived icons, check-box state and frame.
#include "client/shell/ImageButton.h"

#include <gtest/gtest.h>

namespace {

// Covers the shrinking rule first, then the refusals: a setter that returns an error must leave
// the stored colour alone.
TEST(ImageButton, OffsetColoursShrinkToKeepEveryChannelInRange) {
  struct Case {
    QColor colour;
    int offset;
    QColor result;
  };
  // The last case has no room in red, so the offset falls to 0 and green and blue stay put
  // although they could rise.
  const Case cases[] = {
      {QColor(100, 100, 240), 30, QColor(115, 115, 255)},
      {QColor(100, 100, 100), 30, QColor(130, 130, 130)},
      {QColor(10, 100, 100), -30, QColor(0, 90, 90)},
      {QColor(255, 0, 0), 5, QColor(255, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(shell::OffsetColour(c.colour, c.offset), c.result) << c.offset;

  CImageButton button;
  const QColor before = button.Color(CImageButton::kBackActive);
  // Each refused argument is the first one past its range: slot 6 after kTextFocused, offset 256
  // after 255, place 4 after kIconOver.
  EXPECT_EQ(button.OffsetColor(6, 10), CImageButton::kBadColourIndex);
  EXPECT_EQ(button.OffsetColor(0, 256), CImageButton::kBadOffset);
  EXPECT_EQ(button.SetColor(6, Qt::red), CImageButton::kBadColourIndex);
  EXPECT_EQ(button.SetAlign(4), CImageButton::kBadAlign);
  EXPECT_EQ(button.Color(CImageButton::kBackActive), before);
}

TEST(ImageButton, DerivedIconsKeepBlackAndGreyOrDarkenTheRest) {
  QImage icon(2, 1, QImage::Format_ARGB32);
  icon.setPixel(0, 0, qRgb(0, 0, 0));
  icon.setPixel(1, 0, qRgb(200, 100, 50));
  const QImage grey = shell::DeriveIcon(icon, shell::kIconGrey);
  EXPECT_EQ(grey.pixel(0, 0), qRgb(0, 0, 0));
  const int g = int(0.299 * 200 + 0.587 * 100 + 0.114 * 50);
  EXPECT_EQ(grey.pixel(1, 0), qRgb(g, g, g));
  // 50 - 12.5 is 37.5 and the fraction is cut, hence 37.
  EXPECT_EQ(shell::DeriveIcon(icon, shell::kIconDarker).pixel(1, 0), qRgb(150, 75, 37));

  CImageButton button;
  EXPECT_EQ(button.SetIcon(QImage(), 0), CImageButton::kIconUnreadable);
  EXPECT_EQ(button.SetIcon(icon, 7), CImageButton::kIconUnreadable);  // the second one is missing
  EXPECT_EQ(button.SetIcon(icon, shell::kIconGrey), CImageButton::kDone);
}

TEST(ImageButton, OnlyACheckBoxKeepsItsStateAndAClickFlipsIt) {
  CImageButton plain;
  plain.SetCheck(1);
  EXPECT_EQ(plain.GetCheck(), 0);
  CImageButton box;
  box.SetCheckBox(true);
  box.SetCheck(2);  // indeterminate counts as checked
  EXPECT_EQ(box.GetCheck(), 1);
  // click() emits clicked, so this goes through the same handler as a user's click.
  box.click();
  EXPECT_EQ(box.GetCheck(), 0);
}

TEST(ImageButton, ARaisedDefaultButtonHasABlackFrameWithoutFocus) {
  CImageButton button;
  button.resize(60, 24);
  // The black frame belongs to the raised look, so the flat default has to be switched off first.
  button.SetFlat(false);
  const QImage plain = button.grab().toImage();
  // Pixel (0, 12) lies on the left edge halfway down, clear of the corners; without the default
  // mark it shows the raised border's light line.
  EXPECT_NE(plain.pixelColor(0, 12), QColor(Qt::black));
  button.SetDefault(true);
  EXPECT_EQ(button.grab().toImage().pixelColor(0, 12), QColor(Qt::black));
}

}  // namespace
