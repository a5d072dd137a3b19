// The plan agreement dialog: its page, its buttons' looks and results, and
// where it lies.
#include "client/shell/AgreementDlg.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QImage>
#include <QPushButton>
#include <QTextBrowser>

#include "platform/AtomicFile.h"
#include "platform/qt/FindControl.h"
#include "testing/TestSupport.h"

namespace {

QPushButton* Button(QWidget* dialog, int id) { return platform::FindControlAs<QPushButton>(dialog, id); }

TEST(AgreementDlg, ShowsThePageAndAnswersOkOnlyForTheAcceptButton) {
  // Each test works in its own temporary folder, passed to the dialog as the program folder, so
  // the page must be written there before a dialog is made.
  const std::string folder = hollis::test::MakeTempDir("agree");
  // The page is stored in the ANSI code page: "协议" in GB2312.
  ASSERT_TRUE(platform::WriteFileAtomically(folder + "/DT.htm", std::string("<p>\xd0\xad\xd2\xe9</p>")));
  // Each pass makes a fresh dialog, so the result of the first click cannot carry over into the
  // second. Button 1 must end in Accepted, button 2 in Rejected; the id is printed on failure.
  for (const auto& [id, result] : {std::pair{1, QDialog::Accepted}, std::pair{2, QDialog::Rejected}}) {
    CAgreementDlg dialog(nullptr, folder, 0);
    EXPECT_EQ(dialog.Html()->toPlainText(), QStringLiteral("协议"));
    EXPECT_EQ(Button(&dialog, 1)->text(), QStringLiteral("我同意"));
    EXPECT_EQ(Button(&dialog, 2)->text(), QStringLiteral("我不同意"));
    EXPECT_TRUE(Button(&dialog, 1)->icon().isNull());  // no skin: the system look
    dialog.show();
    Button(&dialog, id)->click();
    EXPECT_EQ(dialog.result(), result) << id;
  }
}

TEST(AgreementDlg, LiesOverThePageAndPlacesItsControlsByItsSize) {
  const std::string folder = hollis::test::MakeTempDir("agree");
  std::filesystem::create_directory(folder + "/uires");
  QImage picture(18, 18, QImage::Format_RGB32);
  picture.fill(Qt::red);
  // The picture files have no extension, so Qt cannot tell the format from the name and "PNG" must
  // be given.
  ASSERT_TRUE(picture.save(QString::fromStdString(folder + "/uires/weituo"), "PNG"));
  ASSERT_TRUE(picture.save(QString::fromStdString(folder + "/uires/qinchu"), "PNG"));

  {
    CAgreementDlg alone(nullptr, folder, 1);
    // With a null page there is nothing to lie over, and the size is checked before the dialog is
    // shown.
    EXPECT_EQ(alone.size(), QSize(600, 450));  // the template's size without a page
    EXPECT_FALSE(Button(&alone, 1)->icon().isNull());
    EXPECT_FALSE(Button(&alone, 2)->icon().isNull());
  }
  QWidget page;
  page.setGeometry(100, 120, 640, 400);
  page.show();
  CAgreementDlg dialog(&page, folder, 0);
  dialog.show();
  EXPECT_EQ(dialog.size(), QSize(640, 400));
  // The resize happens while the dialog is shown, so the expected places below come from the new
  // 400 by 300 size, not from the page's 640 by 400.
  dialog.resize(400, 300);
  // At height 300 the page ends 80 above the bottom edge, 300 - 80 = 220, leaving that strip for
  // the question and the buttons.
  EXPECT_EQ(dialog.Html()->geometry(), QRect(0, 0, 400, 220));
  EXPECT_EQ(platform::FindControl(&dialog, 1069)->geometry(), QRect(10, 232, 380, 33));
  EXPECT_EQ(Button(&dialog, 1)->geometry(), QRect(50, 270, 100, 25));
  // Both buttons keep 50 from their side of the dialog: here 250 + 100 = 350, and 400 - 350 = 50.
  EXPECT_EQ(Button(&dialog, 2)->geometry(), QRect(250, 270, 100, 25));
}

}  // namespace
