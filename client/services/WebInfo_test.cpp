/*
 * Checks CWebInfo against a local page server and a fake owner. The first test compares the posted
 * body and path with what FirmPageForm gives, once for the opening and once for the reload button.
 * The second checks that a missing or unusable server setting leaves the notice visible in place
 * of the web control. Both depend on the web server value in the user's registry key, so each sets
 * it before making a page.
 */
#include "client/services/WebInfo.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "client/services/RiskFormCtrl.h"
#include "client/shell/ClientSettings.h"
#include "client/shell/FirmPages.h"
#include "platform/Registry.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "testing/FakePageServices.h"
#include "testing/PageServer.h"

namespace services {
namespace {

constexpr char kEntry[] = "/lumina/share/clientInterface.jsp";

void SetWebServer(const std::string& server) {
  ASSERT_EQ(platform::CreateUserKey(shell::kJySvr1Key).SetStringValue(shell::kFirmWebServerValue, server),
            platform::kRegSuccess);
}

// Each page posts the customer's form for its own firm page to the web
// entry when made, and the same form again on reload.
TEST(WebInfo, PostsTheCustomerFormForItsPageAndAgainOnReload) {
  hollis::test::PageServer server;
  server.Serve(kEntry, "<html><head><title>entry</title></head></html>");
  SetWebServer("http://127.0.0.1:" + std::to_string(server.Port()));
  hollis::test::FakePageServices owner;
  owner.LogIn({});
  // One server serves both pages and keeps all their posts, so the expected count carries over: 1
  // and 2 for the first page, 3 and 4 for the second.
  size_t posts = 0;
  for (const shell::FirmPage firmPage : {shell::FirmPage::kExpert, shell::FirmPage::kBranchNews}) {
    CWebInfo page(owner, firmPage, nullptr);
    page.resize(600, 400);
    page.show();
    ASSERT_NE(page.Html(), nullptr);
    EXPECT_EQ(page.Html()->geometry(), QRect(0, CWebInfo::kButtonRowHeight, 600, 400 - CWebInfo::kButtonRowHeight));
    const std::string form = shell::FirmPageForm(firmPage, owner.login.State());
    // The web control loads asynchronously, so the post is awaited, for up to 30 seconds, before
    // its content is compared.
    ASSERT_TRUE(platform::WaitUntil([&] { return server.Posts().size() == posts + 1; }, 30000));
    EXPECT_EQ(server.Posts().back(), form);
    EXPECT_EQ(server.Requests().back(), kEntry);
    platform::FindControlAs<QPushButton>(&page, CWebInfo::kReloadId)->click();
    ASSERT_TRUE(platform::WaitUntil([&] { return server.Posts().size() == posts + 2; }, 30000));
    EXPECT_EQ(server.Posts().back(), form);
    posts += 2;
  }
}

TEST(WebInfo, OpensNothingWithoutTheFirmsWebServer) {
  SetWebServer("");
  hollis::test::FakePageServices owner;
  CWebInfo page(owner, shell::FirmPage::kExpert, nullptr);
  page.resize(600, 400);
  page.show();
  // The page says why it stays empty, in place of a blank web control.
  const auto says = [&](const char* text) {
    return page.Notice().isVisible() && page.Notice().text().toStdString() == text && !page.Html()->isVisible();
  };
  EXPECT_FALSE(page.OpenWebPage());
  EXPECT_TRUE(says("没有设置券商网站地址，无法打开该网页。"));
  // An address that is set but is no web address must be refused too, with a different text from
  // the one for no address.
  SetWebServer("file:///etc");
  EXPECT_FALSE(page.OpenWebPage());
  EXPECT_TRUE(says("无法打开券商网站的网页。"));
}

}  // namespace
}  // namespace services
