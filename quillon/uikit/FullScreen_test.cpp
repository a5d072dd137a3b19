/*
 * Toggles a shown window twice and checks state, border and geometry after each step.
 */
#include "quillon/uikit/FullScreen.h"

#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

TEST(FullScreen, TakesTheBorderAwayAndGivesBackThePlacement) {
  QWidget window;
  window.setGeometry(20, 30, 320, 240);
  window.show();
  CFullScreen fullScreen;
  fullScreen.Toggle(window);
  EXPECT_TRUE(fullScreen.IsActive());
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  // geometry() is the full screen area, whereas availableGeometry() would leave out panels and
  // docks.
  EXPECT_EQ(window.geometry(), window.screen()->geometry());
  fullScreen.Toggle(window);
  EXPECT_FALSE(fullScreen.IsActive());
  EXPECT_FALSE(window.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window.geometry(), QRect(20, 30, 320, 240));
}
