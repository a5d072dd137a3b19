// The login dialog's two key-pad buttons: pictures over the dialog's own
// background, and a click that opens the key pad for their field.
#include "client/login/ClientLoginDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "client/login/LoginSkin.h"
#include "client/shell/ImageButton.h"
#include "common/KeyPad.h"
#include "platform/qt/FindControl.h"
#include "testing/ImageProbe.h"
#include "testing/TestSupport.h"

namespace {

constexpr int kAccountKeyPad = 1133;
constexpr int kPasswordKeyPad = 1132;

struct LoginDialog {
  explicit LoginDialog(int uiStyle) {
    context.branches = &branches;
    context.tradeEntries = &entries;
    context.programFolder = hollis::test::MakeTempDir("program");
    context.uiStyle = uiStyle;
    dialog = std::make_unique<CClientLoginDlg>(context);
  }
  QPushButton* Button(int id) const { return platform::FindControlAs<QPushButton>(dialog.get(), id); }

  std::vector<BranchRecord> branches = std::vector<BranchRecord>(1);
  std::vector<TradeEntryRecord> entries;
  LoginContext context;
  std::unique_ptr<CClientLoginDlg> dialog;
};

// Pixels of the picture (its opaque ones) that the button at `place` of the
// screenshot does not show as `expected` shows them, each channel within
// the tolerance.
int PictureMismatches(const QImage& shot, QPoint place, const QImage& expected, int tolerance = 0) {
  int mismatches = 0;
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      const QRgb want = expected.pixel(x, y);
      if (qAlpha(want) != 255) continue;
      const QRgb got = shot.pixel(place + QPoint(x, y));
      const auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
      if (!near(qRed(got), qRed(want)) || !near(qGreen(got), qGreen(want)) || !near(qBlue(got), qBlue(want)))
        ++mismatches;
    }
  }
  return mismatches;
}

// Each key-pad button shows the picture centred, in its grey copy at rest
// and while disabled and in colour under the pointer, with no edge, over
// the pixels of the dialog behind it in both looks.
TEST(LoginKeyPadButtons, ShowThePictureItsGreyCopyAndTheDialogBehind) {
  const QImage picture = CClientLoginDlg::KeyPadPicture();
  const QImage grey = shell::DeriveIcon(picture, shell::kIconGrey);
  ASSERT_EQ(picture.size(), CClientLoginDlg::kKeyPadPictureSize);
  struct Look {
    int uiStyle;
    const char* shot;
  };
  for (const Look look : {Look{0, "login_keypads_classic.png"}, Look{1, "login_keypads_skinned.png"}}) {
    LoginDialog t(look.uiStyle);
    t.dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(t.dialog.get()));
    const QColor behind = look.uiStyle == 1 ? CLoginSkin::kFill : t.dialog->palette().color(QPalette::Window);
    for (int id : {kAccountKeyPad, kPasswordKeyPad}) {
      QPushButton* button = t.Button(id);
      ASSERT_NE(dynamic_cast<CImageButton*>(button), nullptr) << id;
      EXPECT_TRUE(button->text().isEmpty()) << id;
      const QPoint place = button->geometry().topLeft() +
                           QPoint((button->width() - picture.width()) / 2, (button->height() - picture.height()) / 2);
      const QImage rest = t.dialog->grab().toImage();
      EXPECT_EQ(PictureMismatches(rest, place, grey), 0) << id;
      // No edge: the button's own corners show the dialog behind it.
      const QRect frame = button->geometry();
      for (QPoint corner : {frame.topLeft(), frame.bottomRight()})
        EXPECT_EQ(rest.pixelColor(corner), behind) << id << " " << look.uiStyle;

      QTest::mouseMove(button);
      ASSERT_TRUE(static_cast<CImageButton*>(button)->MouseOn()) << id;
      const QImage hovered = t.dialog->grab().toImage();
      EXPECT_EQ(PictureMismatches(hovered, place, picture), 0) << id;
      if (id == kAccountKeyPad) hollis::test::SaveScreenshot(hovered, look.shot);
      QTest::mouseMove(t.dialog.get(), QPoint(1, 1));

      button->setEnabled(false);
      // Greying the grey copy again may round a level down.
      const QImage disabled = t.dialog->grab().toImage();
      EXPECT_EQ(PictureMismatches(disabled, place, grey, 1), 0) << id;
      button->setEnabled(true);
    }
  }
}

// A click on the account's key-pad button opens the pad titled "输入账号";
// what is typed there goes into the account field.
TEST(LoginKeyPadButtons, AClickOpensThePadForTheAccount) {
  LoginDialog t(0);
  t.dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t.dialog.get()));
  QString title, typed;
  QTimer::singleShot(0, t.dialog.get(), [&] {
    auto* pad = dynamic_cast<CKeyPad*>(QApplication::activeModalWidget());
    if (!pad) return;
    title = pad->windowTitle();
    for (int key : {1003, 1007}) {
      QPushButton* button = platform::FindControlAs<QPushButton>(pad, key);
      typed += button->text();
      QTest::mouseClick(button, Qt::LeftButton);
    }
    QTest::mouseClick(platform::FindControlAs<QPushButton>(pad, 1), Qt::LeftButton);
  });
  QTest::mouseClick(t.Button(kAccountKeyPad), Qt::LeftButton);
  EXPECT_EQ(title, QStringLiteral("输入账号"));
  ASSERT_EQ(typed.size(), 2);
  EXPECT_EQ(platform::FindControlAs<QComboBox>(t.dialog.get(), 1150)->currentText(), typed);
}

}  // namespace
