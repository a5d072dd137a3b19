// The login dialog in its skinned look, rendered offscreen.
#include "client/login/LoginSkin.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "client/login/ClientLoginDlg.h"
#include "client/shell/InstallSteps.h"
#include "common/QmvStatic.h"
#include "platform/qt/FindControl.h"
#include "testing/ImageProbe.h"
#include "testing/TestSupport.h"

namespace {

TEST(LoginSkin, TheBandGoesFromWhiteToTheFill) {
  EXPECT_EQ(CLoginSkin::BandColor(0), QColor(Qt::white));
  EXPECT_EQ(CLoginSkin::BandColor(11), QColor(Qt::white));
  EXPECT_EQ(CLoginSkin::BandColor(12), QColor(250, 250, 250));
  EXPECT_EQ(CLoginSkin::BandColor(CLoginSkin::kBandLines - 1), CLoginSkin::kFill);
  const QRegion region = CLoginSkin::WindowRegion(QSize(300, 200));
  EXPECT_FALSE(region.contains(QPoint(0, 0)));   // a rounded corner
  EXPECT_TRUE(region.contains(QPoint(150, 0)));
  EXPECT_TRUE(region.contains(QPoint(150, 184)));
  EXPECT_FALSE(region.contains(QPoint(150, 185)));  // the bottom 15 pixels are cut
}

TEST(LoginSkin, TheSkinnedDialogDrawsItsOwnFrameAndTitle) {
  const std::string folder = hollis::test::MakeTempDir("program");
  ASSERT_TRUE(shell::ExtractSkinFiles(folder));
  std::vector<BranchRecord> branches(1);
  std::vector<TradeEntryRecord> entries;
  LoginContext context;
  context.branches = &branches;
  context.tradeEntries = &entries;
  context.programFolder = folder;
  context.uiStyle = 1;
  CClientLoginDlg dialog(context);
  dialog.show();
  EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
  const QImage image = dialog.grab().toImage();
  hollis::test::SaveScreenshot(image, "login_skinned.png");
  const int middle = image.width() / 2;
  EXPECT_EQ(hollis::test::PixelAt(image, middle, 0), RGB(100, 100, 100));  // the frame
  EXPECT_EQ(hollis::test::PixelAt(image, middle, 5), RGB(255, 255, 255));
  EXPECT_EQ(hollis::test::PixelAt(image, middle, 20), RGB(242, 242, 242));
  EXPECT_EQ(hollis::test::PixelAt(image, middle, CLoginSkin::kBandLines + 2), RGB(227, 227, 227));
  // The title picture's main colour at its place.
  EXPECT_GT(hollis::test::CountPixels(image, {12, 12, 140, 44}, RGB(0xA8, 0x04, 0x4D), 8), 20);
  // The program's name written across it in white.
  EXPECT_GT(hollis::test::CountPixels(image, {24, 18, 128, 38}, RGB(255, 255, 255), 0), 20);
  const QWidget* closeButton = nullptr;
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->geometry() == CLoginSkin::CloseButtonRect(dialog.size())) closeButton = button;
  }
  EXPECT_NE(closeButton, nullptr);
  // The status line is the skinned label on the fill.
  const auto* status = dynamic_cast<const UI::CQmvStatic*>(platform::FindControl(&dialog, 1321));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->BackColour(), CLoginSkin::kFill);
  // The frame's sides end where its rounded corners begin.
  const int bottom = image.height() - CLoginSkin::kRegionCut - 1;
  EXPECT_EQ(hollis::test::PixelAt(image, 0, image.height() / 2), RGB(100, 100, 100));
  EXPECT_EQ(hollis::test::PixelAt(image, middle, bottom), RGB(100, 100, 100));
}

}  // namespace
