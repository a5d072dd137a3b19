// The web tabs of the chrome open their pages in web windows of their own,
// on pages served by a local server; tabs whose address is no web address
// open nothing.
#include "quillon/shell/WebTabs.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/RegistryKeys.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/Gdi.h"
#include "quillon/monitor/IEView.h"
#include "quillon/shell/MainFrame.h"
#include "testing/BuiltinScheme.h"
#include "testing/ImageProbe.h"
#include "testing/PageServer.h"
#include "testing/TestSupport.h"

namespace {

constexpr int kWaitMs = 30000;
constexpr COLORREF kPageColour = RGB(32, 80, 160);

void ClickTab(shell::CMainFrame& frame, UI::CQmvUI& chrome, int index) {
  frame.grab();  // the tabs get their places when painted
  const QPoint at = platform::ToQRect(chrome.GetTabs()[static_cast<size_t>(index)].rect).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, frame.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&frame, &press);
}

std::string Page(const std::string& title) {
  return "<html><head><title>" + title + "</title></head><body style='margin:0;background:#2050a0'>"
         "<h1 style='color:white'>" + title + "</h1></body></html>";
}

TEST(WebTabs, WebTabsOpenTheirPagesAndOnlyWebAddresses) {
  hollis::test::PageServer server;
  server.Serve("/news.htm", Page("资讯中心"));
  server.Serve("/firm.htm", Page("岚曜网站"));
  hollis::test::WriteFile(platform::ProgramFolder() + "/config/tab.ini",
                          platform::Utf8ToAnsi("[tab1]\nname=资讯\nurl=" + server.Address("/news.htm") +
                                               "\n[tab2]\nname=网站\nurl=" + server.Address("/firm.htm") +
                                               "\n[tab3]\nname=脚本\nurl=javascript:alert(1)\n"
                                               "[tab4]\nname=文件\nurl=file:///etc/passwd\n"));
  hollis::test::BuiltinScheme scheme;
  shell::CMainFrame frame(platform::ProgramFolder(), shell::QuoteLinkSettings{}, scheme);
  ASSERT_TRUE(frame.Create());
  std::vector<std::string> opened;
  frame.GetDesktopHooksToSet().openDocument = [&](const std::string& address) {
    opened.push_back(address);
    return true;
  };
  frame.resize(1000, 700);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  UI::CQmvUI& chrome = frame.GetChrome();
  shell::CWebTabs& tabs = *frame.GetWebTabs();

  // A script or a local file from tab.ini is refused with a word: no
  // window is made.
  {
    platform::ScriptedMessageBoxes boxes;
    for (int tab : {3, 4}) {
      ClickTab(frame, chrome, tab);
      EXPECT_EQ(tabs.GetWindow(tab), nullptr) << tab;
    }
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(chrome.GetSelectedTab(), 0);
    EXPECT_EQ(boxes.Shown()[0].text, "\"脚本\"的网址不是网页地址，不能打开:\njavascript:alert(1)");
    EXPECT_EQ(boxes.Shown()[1].text, "\"文件\"的网址不是网页地址，不能打开:\nfile:///etc/passwd");
  }

  ClickTab(frame, chrome, 1);
  CIEMdiClientView* news = tabs.GetWindow(1);
  ASSERT_NE(news, nullptr);
  EXPECT_EQ(news->GetTabName(), "资讯");
  ASSERT_TRUE(platform::WaitUntil([&] { return news->GetView()->title() == "资讯中心"; }, kWaitMs));
  auto* newsFrame = qobject_cast<QMdiSubWindow*>(news->parentWidget());
  ASSERT_NE(newsFrame, nullptr);
  EXPECT_TRUE(newsFrame->isMaximized());
  // The page fills the window below the chrome.
  const QPoint middle = news->mapTo(&frame, news->rect().center());
  QImage picture;
  EXPECT_TRUE(platform::WaitUntil([&] {
    picture = frame.grab().toImage();
    return hollis::test::PixelAt(picture, middle.x(), middle.y()) == kPageColour;
  }, kWaitMs));
  ASSERT_TRUE(hollis::test::SaveScreenshot(picture, "web_tab.png"));

  // A second tab gets a window of its own; activating the first window
  // marks its tab again.
  ClickTab(frame, chrome, 2);
  ASSERT_NE(tabs.GetWindow(2), nullptr);
  EXPECT_NE(tabs.GetWindow(2), news);
  EXPECT_EQ(chrome.GetSelectedTab(), 2);
  newsFrame->mdiArea()->setActiveSubWindow(newsFrame);
  EXPECT_EQ(chrome.GetSelectedTab(), 1);

  // The quotes tab hides the web windows; choosing the tab again shows
  // the same window.
  ClickTab(frame, chrome, 0);
  EXPECT_FALSE(newsFrame->isVisible());
  EXPECT_FALSE(tabs.GetWindow(2)->isVisible());
  EXPECT_EQ(chrome.GetSelectedTab(), 0);
  ClickTab(frame, chrome, 1);
  EXPECT_EQ(tabs.GetWindow(1), news);
  EXPECT_TRUE(newsFrame->isVisible());
  EXPECT_EQ(chrome.GetSelectedTab(), 1);
  EXPECT_TRUE(opened.empty());
}

// With no tab.ini the firm's web site has a tab; without the address the
// installation writes, a click on it says so.
TEST(WebTabs, TheFirmsTabWithoutAnAddressSaysSo) {
  std::filesystem::remove(platform::ProgramFolder() + "/config/tab.ini");
  platform::RegKey settings;
  if (settings.Open(platform::RegRoot::CurrentUser, platform::kHollisKey) == platform::kRegSuccess)
    settings.DeleteValue("FirmWebSite");
  hollis::test::BuiltinScheme scheme;
  shell::CMainFrame frame(platform::ProgramFolder(), shell::QuoteLinkSettings{}, scheme);
  ASSERT_TRUE(frame.Create());
  frame.resize(1000, 700);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  UI::CQmvUI& chrome = frame.GetChrome();
  ASSERT_EQ(chrome.GetTabs()[1].name, "岚曜网站");
  platform::ScriptedMessageBoxes boxes;
  frame.grab();  // the tabs get their places when painted
  QTest::mouseClick(&frame, Qt::LeftButton, {}, platform::ToQRect(chrome.GetTabs()[1].rect).center());
  ASSERT_TRUE(platform::WaitUntil([&] { return boxes.Shown().size() == 1; }, kWaitMs));
  EXPECT_EQ(boxes.Shown()[0].text, "没有设置\"岚曜网站\"的网址，请与证券公司联系。");
  EXPECT_EQ(frame.GetWebTabs()->GetWindow(1), nullptr);
  EXPECT_EQ(chrome.GetSelectedTab(), 0) << "the tab bar marks the window still shown";
}

}  // namespace
