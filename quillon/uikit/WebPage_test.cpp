#include "quillon/uikit/WebPage.h"

#include <gtest/gtest.h>

#include <QWebEngineProfile>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "platform/BrowserEngine.h"
#include "platform/qt/EventLoop.h"
#include "quillon/uikit/HtmlCtrl.h"
#include "testing/PageServer.h"

namespace {

TEST(WebPage, NavigationStaysOnTheHostTheProgramChose) {
  using V = NavigationVerdict;
  struct Case {
    const char* target;
    bool mainFrame;
    bool typed;
    V verdict;
  } cases[] = {
      {"http://news.example/b.htm", true, false, V::kLoad},
      {"https://NEWS.example:8443/c", true, false, V::kLoad},
      {"http://other.example/", true, false, V::kOpenOutside},
      {"http://other.example/", false, false, V::kLoad},  // a frame inside the page
      {"file:///etc/passwd", true, false, V::kRefuse},
      {"file:///etc/passwd", false, false, V::kRefuse},
      {"javascript:alert(1)", true, false, V::kRefuse},
      {"mailto:a@news.example", true, false, V::kRefuse},
      {"http://other.example/", true, true, V::kLoad},  // the program's own load
      {"data:text/html,x", true, true, V::kLoad},
      {"data:text/html,x", true, false, V::kRefuse},
      {"file:///etc/passwd", true, true, V::kRefuse},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JudgeNavigation(QUrl(c.target), "news.example", c.mainFrame, c.typed), c.verdict) << c.target;
  EXPECT_EQ(JudgeNavigation(QUrl("http://news.example/"), "", true, false), V::kOpenOutside)
      << "a page of the program's own text keeps no link";
}

void Click(CHtmlCtrl& control, const char* id) {
  control.page()->runJavaScript(QString("document.getElementById('%1').click();").arg(id));
}

// Served by a local server, the page follows a link on its own host; a link
// to another host and a new window go to the desktop; a local file is
// refused; nothing is kept on disk.
TEST(WebPage, LinksLeavingTheHostOpenInTheDesktopBrowser) {
  hollis::test::PageServer server;
  // The same server under another host name.
  const std::string away = "http://localhost:" + std::to_string(server.Port()) + "/next.htm";
  server.Serve("/home.htm", "<html><head><title>home</title></head><body>"
                            "<a id=away href='" + away + "'>away</a> <a id=file href='file:///etc/passwd'>file</a> "
                            "<a id=window target=_blank href='https://example.com/w'>window</a> "
                            "<a id=same href='/next.htm'>next</a></body></html>");
  server.Serve("/next.htm", "<html><head><title>next</title></head></html>");
  CHtmlCtrl control;
  std::vector<std::string> opened;
  control.GetWebPage().SetOpener([&](const std::string& address) {
    opened.push_back(address);
    return true;
  });
  control.resize(400, 300);
  control.show();
  EXPECT_TRUE(control.page()->profile()->isOffTheRecord());
  EXPECT_FALSE(control.GetWebPage().Navigate("file:///etc/passwd"));
  EXPECT_FALSE(control.GetWebPage().Navigate("javascript:alert(1)"));
  ASSERT_TRUE(control.GetWebPage().Navigate(server.Address("/home.htm")));
  ASSERT_TRUE(platform::WaitUntil([&] { return control.title() == "home"; }, 30000));

  Click(control, "away");
  ASSERT_TRUE(platform::WaitUntil([&] { return opened.size() == 1; }, 30000));
  EXPECT_EQ(opened[0], away);
  Click(control, "window");
  ASSERT_TRUE(platform::WaitUntil([&] { return opened.size() == 2; }, 30000));
  EXPECT_EQ(opened[1], "https://example.com/w");
  Click(control, "file");
  Click(control, "same");
  ASSERT_TRUE(platform::WaitUntil([&] { return control.title() == "next"; }, 30000));
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(std::count(server.Requests().begin(), server.Requests().end(), "/next.htm"), 1)
      << "the page left for another host was not loaded in the view";
}

// A page whose page process is killed says so instead of staying blank,
// and the next load shows the page again.
TEST(WebPage, APageWhoseProcessEndsSaysSo) {
  hollis::test::PageServer server;
  server.Serve("/home.htm", "<html><head><title>home</title></head><body>home</body></html>");
  CHtmlCtrl control;
  control.resize(400, 300);
  control.show();
  // The page's text as the engine reports it; an answer that comes after
  // the wait finds its own copy of the state.
  const auto text = [&] {
    auto shown = std::make_shared<QString>();
    control.page()->toPlainText([shown](const QString& plain) { *shown = plain.isEmpty() ? " " : plain; });
    platform::WaitUntil([&] { return !shown->isEmpty(); }, 2000);
    return *shown;
  };
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(control.GetWebPage().Navigate(server.Address("/home.htm")));
    ASSERT_TRUE(platform::WaitUntil([&] { return control.title() == "home"; }, 30000)) << round;
    const qint64 pid = control.page()->renderProcessPid();
    ASSERT_GT(pid, 0);
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    QString last;
    ASSERT_TRUE(platform::WaitUntil([&] { return (last = text()).contains(QString::fromUtf8(platform::kBrowserPageFailedText)); },
                                    30000))
        << round << " shows " << last.toStdString();
  }
}

}  // namespace
