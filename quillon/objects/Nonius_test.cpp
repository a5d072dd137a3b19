/*
 * Paints the label into a small black image and checks which colours appear, with the built-in
 * scheme and with that of a host.
 */
#include "quillon/objects/Nonius.h"

#include "platform/qt/Gdi.h"
#include "testing/RecordingHost.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <set>

namespace {

// Collects the distinct colours of an area. The alpha byte is forced to opaque so that the values
// compare equal to those of qRgb.
std::set<QRgb> Colours(const QImage& image, const QRect& area) {
  std::set<QRgb> colours;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) colours.insert(image.pixel(x, y) | 0xFF000000);
  return colours;
}

QImage Paint(CNonius& label) {
  QImage image(80, 40, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  platform::Dc dc(painter);
  label.Draw(&dc, nullptr);
  return image;
}

}  // namespace

TEST(Nonius, DrawsItsTextOnTheSchemeFill) {
  CNonius label(nullptr);  // outside a window: the built-in scheme
  EXPECT_EQ(label.IsVisible(), 0);
  const RECT rect{10, 10, 70, 30};
  label.SetLabel(&rect, "12.34", 1, platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
  // The RECT ends before 70 and 30, so it matches a QRect of 60 by 20 pixels.
  const QImage image = Paint(label);
  // Colour 10 fills the box, colour 9 writes the text; nothing outside.
  EXPECT_EQ(Colours(image, QRect(10, 10, 60, 20)), (std::set<QRgb>{qRgb(0, 0, 192), qRgb(225, 225, 0)}));
  EXPECT_EQ(Colours(image, QRect(0, 0, 80, 9)), std::set<QRgb>{qRgb(0, 0, 0)});

  label.SetLabel(&rect, "12.34", 0, 0);
  EXPECT_EQ(label.IsVisible(), 0);
  EXPECT_EQ(label.GetText(), "12.34");
}

TEST(Nonius, TakesNewSchemeColoursOfItsWindowWhenReloaded) {
  hollis::test::RecordingHost host;
  CNonius label(&host);
  const RECT rect{0, 0, 80, 40};
  // An empty text leaves only the fill, so the pixel at 5,5 shows the fill colour alone.
  label.SetLabel(&rect, "", 1, 0);
  host.scheme.SetColor(10, RGB(0, 128, 0));
  // The label keeps the colours it loaded in its constructor.
  EXPECT_EQ(Paint(label).pixel(5, 5), qRgb(0, 0, 192));  // not reloaded yet
  label.ReloadColors();
  EXPECT_EQ(Paint(label).pixel(5, 5), qRgb(0, 128, 0));
}
