/*
 * Paints the skin into an image in memory and probes single pixels, one for each painted area,
 * then checks the window region at the same size.
 */
#include "quillon/tradegw/JYLoginSkin.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

using tradegw::CJYLoginSkin;

TEST(JYLoginSkin, BandFillFrameAndMarks) {
  EXPECT_EQ(CJYLoginSkin::BandColor(0), QColor(255, 255, 255));
  EXPECT_EQ(CJYLoginSkin::BandColor(11), QColor(222, 222, 222));
  EXPECT_EQ(CJYLoginSkin::BandColor(12), QColor(217, 217, 217));
  EXPECT_EQ(CJYLoginSkin::BandColor(35), CJYLoginSkin::kFill) << "the last line is the fill colour";

  const QSize size(350, 250);
  QImage image(size, QImage::Format_RGB32);
  // Paint uses no black, so black left below the region proves that nothing was drawn there.
  image.fill(Qt::black);
  QPainter painter(&image);
  CJYLoginSkin::Paint(painter, size, QImage());
  painter.end();
  const int bottom = size.height() - CJYLoginSkin::kRegionCut;
  EXPECT_EQ(QColor(image.pixel(175, 20)), CJYLoginSkin::BandColor(20));
  EXPECT_EQ(QColor(image.pixel(175, 120)), CJYLoginSkin::kFill);
  // With bottom at 235 this is y = 229, inside the blue mark's 225 to 232; the orange probe at y =
  // 222 lies within 218 to 225.
  EXPECT_EQ(QColor(image.pixel(100, bottom - 6)), QColor(0, 84, 166));
  EXPECT_EQ(QColor(image.pixel(320, bottom - 13)), QColor(248, 152, 28));
  EXPECT_EQ(QColor(image.pixel(175, bottom + 5)), QColor(Qt::black)) << "nothing drawn below the region";

  const QRegion region = CJYLoginSkin::WindowRegion(size);
  EXPECT_TRUE(region.contains(QPoint(175, 100)));
  EXPECT_FALSE(region.contains(QPoint(0, 0))) << "rounded corner";
  EXPECT_FALSE(region.contains(QPoint(175, bottom + 1)));
}

}  // namespace
