#include "client/shell/FirmPages.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "client/shell/ClientAboutDlg.h"
#include "client/shell/ClientSettings.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/WriteFault.h"
#include "platform/qt/FindControl.h"
#include "testing/StandInPrograms.h"

namespace shell {
namespace {

TEST(FirmPages, FlagIsTheDigitSumOfAccountAndDateCombined) {
  struct Case {
    const char* account;
    const char* date;
    int flag;
  };
  // Exclusive or with 0 leaves the other number as it is, so the middle rows show the digit sum
  // alone, while equal numbers cancel to 0. In the last row the 8 characters that count are zeros
  // and the 7 comes from the date; reading the 99 as well would change the sum.
  const Case cases[] = {
      {"0020100423", "20100423", 0},  // the last 8 characters equal the date
      {"1", "0", 1},
      {"0", "20100423", 12},          // 2+0+1+0+0+4+2+3
      {"99000000000", "7", 7},        // only the last 8 characters count
  };
  for (const Case& c : cases) EXPECT_EQ(FirmPageFlag(c.account, c.date), c.flag) << c.account;
}

TEST(FirmPages, FormsIdentifyTheCustomer) {
  // No shareholder row is added, which is why v_cust_id is 0 below; the flag is 0 because account
  // and date are the same number.
  CLoginState state;
  state.fundAccount = "20100423";
  state.serverDate = 20100423;
  EXPECT_EQ(FirmPageForm(FirmPage::kExpert, state),
            "v_fund=20100423&v_cust_id=0&v_date=20100423&v_flag=0&url=../service/ExpertIndex.jsp");
  EXPECT_NE(FirmPageForm(FirmPage::kBranchNews, state).find("url=../service/fxsptNews.jsp"), std::string::npos);
  // An account can add no field of its own to the form.
  state.fundAccount = "1&url=x y";
  // The cut at 28 characters falls inside the next field's name, which shows that the account's
  // value ends at y and that its '&', '=' and space stayed within it.
  EXPECT_EQ(FirmPageForm(FirmPage::kExpert, state).substr(0, 28), "v_fund=1%26url%3Dx%20y&v_cus");
  // Without the firm's web server nothing is opened.
  EXPECT_EQ(FirmWebServer(), "");
  EXPECT_FALSE(OpenFirmPage(FirmPage::kExpert, state, "/nonexistent"));
  EXPECT_FALSE(OpenRiskDisclosurePage());
}

// The firm's web server comes from the settings: only an http or https
// address reaches the desktop's opener or a posted form.
TEST(FirmPages, OnlyWebAddressesAreOpenedOrPostedTo) {
  hollis::test::StandInPrograms programs(hollis::test::StandInPrograms::Path::kOnly);
  programs.Add("xdg-open");
  platform::ScriptedMessageBoxes boxes;
  platform::RegKey key = platform::CreateUserKey(kJySvr1Key);
  const std::string folder = hollis::test::MakeTempDir("form");
  CClientAboutDlg dialog("4.93(100423)");
  dialog.show();
  auto* risk = platform::FindControlAs<QPushButton>(&dialog, 1019);
  ASSERT_NE(risk, nullptr);
  // Three foreign schemes, a scheme without a host and a host without a scheme. In the script
  // address the closing // would turn the appended path into a comment, so the path alone does not
  // spoil it.
  for (const char* server : {"file:///etc", "javascript:alert(1)//", "ftp://example.com", "https://", "example.com"}) {
    ASSERT_EQ(key.SetStringValue(kFirmWebServerValue, server), platform::kRegSuccess);
    // Counted before the click, so that each server must bring exactly one new box.
    const size_t shown = boxes.Shown().size();
    QTest::mouseClick(risk, Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), shown + 1) << server << ": the user is told the page did not open";
    // The setting is not empty here, so the text is the one about a page that could not be opened,
    // not the one about a missing server.
    EXPECT_EQ(boxes.Shown().back().text, FirmPageProblemText()) << server;
    EXPECT_FALSE(OpenRiskDisclosurePage()) << server;
    EXPECT_FALSE(PostWebForm(std::string(server) + "/form.jsp", "a=1", folder)) << server;
  }
  EXPECT_TRUE(hollis::test::FolderEntries(folder).empty()) << "no form page written";

  ASSERT_EQ(key.SetStringValue(kFirmWebServerValue, "https://firm.example"), platform::kRegSuccess);
  QTest::mouseClick(risk, Qt::LeftButton);
  // This one opening is the whole record, so none of the refused servers above reached xdg-open.
  EXPECT_EQ(programs.Started(), "1\nhttps://firm.example/lumina/businessHall/RiskPost3.jsp\n");
  key.DeleteValue(kFirmWebServerValue);
}

// The page that posts the customer's form is this user's alone and whole:
// on a full disk the page written before stays and nothing is opened;
// with room it is replaced, with its fields as text, and opened.
TEST(FirmPages, TheFormPageIsReplacedWholeOrNotAtAll) {
  hollis::test::StandInPrograms programs(hollis::test::StandInPrograms::Path::kOnly);
  programs.Add("xdg-open");
  const std::string folder = hollis::test::MakeTempDir("form");
  const std::string page = folder + "/webform.html";
  // An earlier page has to exist, or the failed write below could not show that it survives.
  hollis::test::WriteFile(page, "the page posted before");
  const std::string address = "https://firm.example/form.jsp";
  {
    // The fault lasts until the end of this block; the second post needs writing to work again.
    const platform::WriteFault fault(folder);
    EXPECT_FALSE(PostWebForm(address, "v_fund=1&url=<x>", folder));
  }
  EXPECT_EQ(hollis::test::ReadFile(page), "the page posted before");
  // Also shows that the failed attempt left no partial file beside the page.
  EXPECT_EQ(hollis::test::FolderEntries(folder), std::vector<std::string>{"webform.html"});

  ASSERT_TRUE(PostWebForm(address, "v_fund=1&url=<x>", folder));
  // A single record for two posts: the failed one opened nothing.
  EXPECT_EQ(programs.Started(), "1\nfile://" + page + "\n");
  const std::string written = hollis::test::ReadFile(page);
  EXPECT_NE(written.find("<input type=\"hidden\" name=\"url\" value=\"&lt;x&gt;\">"), std::string::npos);
  EXPECT_TRUE(written.ends_with("</form></body></html>"));
  struct stat status {};
  ASSERT_EQ(stat(page.c_str(), &status), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(hollis::test::FolderEntries(folder).size(), 1u);
}

TEST(ClientAboutDlg, ShowsTheVersionAndItsTwoButtons) {
  CClientAboutDlg dialog("4.93(100423)");
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("岚曜证券网上证券委托系统"));
  auto* version = platform::FindControlAs<QLabel>(&dialog, 1021);
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->text(), "4.93(100423)");
  ASSERT_NE(platform::FindControlAs<QPushButton>(&dialog, 1019), nullptr);
  auto* ok = platform::FindControlAs<QPushButton>(&dialog, 1);
  ASSERT_NE(ok, nullptr);
  // The dialog is never shown or run; the click alone has to set the result.
  ok->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace shell
