/*
 * Tests the web control at two levels: the navigation verdict as a plain function, and the control
 * itself running real pages in the browser engine. Page loads, scripts and hover reports finish
 * asynchronously, so the tests start an action and then wait for a visible result, mostly the page
 * title, before the next step. Web pages come from a local test server, while the program's own
 * pages are handed over as text.
 */
#include "client/services/HtmlCtrl.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "client/services/RiskFormCtrl.h"
#include "platform/BrowserEngine.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "testing/PageServer.h"

namespace services {
namespace {

// Upper limit in milliseconds for one wait; a wait ends as soon as its condition holds.
constexpr int kWaitMs = 30000;

TEST(HtmlCtrl, JudgesNavigationsByAddressAndByWhoAsks) {
  using H = HtmlNavigation;
  using O = NavigationOrigin;
  // The form rows depend on the order inside JudgeHtmlNavigation: the pseudo-addresses are looked
  // for first. Judged by address alone, a page's request for program.invalid would be refused and
  // no form would get through.
  struct Case {
    const char* target;
    bool ownPage;
    O origin;
    H verdict;
  } cases[] = {
      {"http://program.invalid/ToDialog?item1=2", true, O::kPage, H::kFormPost},
      {"http://program.invalid/ToDialog?javascript:window.close()", true, O::kPage, H::kFormPostAndBack},
      {"javascript:window.close()", true, O::kPage, H::kBack},
      // A page of the web reaches neither pseudo-address.
      {"http://firm.example/ToDialog?a=1", false, O::kPage, H::kLoad},
      {"javascript:window.close()", false, O::kPage, H::kRefuse},
      {"https://firm.example/x.jsp", false, O::kPage, H::kLoad},
      {"file:///etc/passwd", false, O::kPage, H::kRefuse},
      {"file:///etc/passwd", true, O::kProgram, H::kRefuse},
      {"ftp://firm.example/", false, O::kPage, H::kRefuse},
      {"mailto:a@firm.example", true, O::kPage, H::kRefuse},
      // Only the program and the history reach the program's own pages.
      {"data:text/html,x", false, O::kPage, H::kRefuse},
      {"http://program.invalid/", false, O::kPage, H::kRefuse},
      {"data:text/html,x", false, O::kProgram, H::kLoad},
      {"http://program.invalid/", false, O::kHistory, H::kLoad},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JudgeHtmlNavigation(QUrl(c.target), c.ownPage, c.origin), c.verdict) << c.target << " own " << c.ownPage;
}

TEST(HtmlCtrl, TakesThePlaceOfItsPlaceholder) {
  QWidget parent;
  auto* placeholder = new QLabel("测试内容", &parent);
  placeholder->setGeometry(10, 20, 300, 200);
  platform::SetControlId(placeholder, 1183);
  CHtmlCtrl missing;
  // The parent has no control 1184, so the call fails before anything is deleted and placeholder
  // 1183 is still there for the next call.
  EXPECT_FALSE(missing.CreateFromControl(1184, &parent));
  // Allocated with new because a successful CreateFromControl makes it a child of the parent,
  // which then deletes it.
  auto* control = new CHtmlCtrl;
  ASSERT_TRUE(control->CreateFromControl(1183, &parent));
  // The id now finds the control itself, since the placeholder was deleted and its id passed on.
  EXPECT_EQ(platform::FindControl(&parent, 1183), control);
  EXPECT_EQ(control->geometry(), QRect(10, 20, 300, 200));
  EXPECT_EQ(control->parentWidget(), &parent);
  EXPECT_FALSE(control->Navigate("file:///etc/passwd"));
  // This is a well-formed http address, so it is the separate test for the program's own host that
  // turns it down.
  EXPECT_FALSE(control->Navigate("http://program.invalid/ToDialog"));
}

void RunScript(CHtmlCtrl& control, const QString& script) { control.page()->runJavaScript(script); }

// The program's own form reaches the holder once, with its fields, and
// nothing is loaded; the close address steps back to the page before.
TEST(HtmlCtrl, OwnPageFormReachesTheHolderAndCloseStepsBack) {
  CRiskFormCtrl control;
  std::vector<std::string> posted;
  QObject::connect(&control, &CRiskFormCtrl::FormText, [&](const std::string& text) { posted.push_back(text); });
  control.resize(400, 300);
  control.show();
  control.ShowProgramPage("<html><head><title>first</title></head><body>first</body></html>");
  // The first page must be loaded before the second is shown, or the history would hold nothing
  // for the close link to step back to.
  ASSERT_TRUE(platform::WaitUntil([&] { return control.title() == "first"; }, kWaitMs));
  control.ShowProgramPage(
      "<html><head><title>form</title></head><body><form name=frm method=get action=ToDialog>"
      "<input name=item1 type=radio value=1><input id=c12 name=item1 type=radio value=2>"
      "<input id=c21 name=item2 type=radio value=1><input id=go type=submit></form>"
      "<a id=close href='javascript:window.close()'>close</a></body></html>");
  ASSERT_TRUE(platform::WaitUntil([&] { return control.title() == "form"; }, kWaitMs));
  EXPECT_TRUE(control.ShowsProgramPage());
  RunScript(control, "document.getElementById('c12').checked = true; document.getElementById('c21').checked = true;"
                     "document.getElementById('go').click();");
  ASSERT_TRUE(platform::WaitUntil([&] { return !posted.empty(); }, kWaitMs));
  // The checked radio values become the query of the form address, which is the text handed over.
  // The submit button has no name and so adds nothing.
  EXPECT_EQ(posted, std::vector<std::string>{"item1=2&item2=1"});
  // The form navigation was refused after the hand-over, so the page is still the same.
  EXPECT_EQ(control.title(), "form");

  // ShowHtml replaces window.close with a jump to "close?javascript:window.close()", which is
  // judged as kBack. The step back then counts as history, which may load the program's own page
  // where a page's own request may not.
  RunScript(control, "document.getElementById('close').click();");
  ASSERT_TRUE(platform::WaitUntil([&] { return control.title() == "first"; }, kWaitMs));
}

// A page of the web: its "ToDialog" form goes to its server, not to the
// program, and a link meant for a new window opens in place.
TEST(HtmlCtrl, WebPageReachesNoPseudoAddressAndOpensNewWindowsInPlace) {
  hollis::test::PageServer server;
  server.Serve("/home.htm", "<html><head><title>home</title></head><body>"
                            "<a id=win target=_blank href='/next.htm'>next</a>"
                            "<form method=get action=ToDialog><input name=a value=1><input id=go type=submit></form>"
                            "</body></html>");
  server.Serve("/next.htm", "<html><head><title>next</title></head></html>");
  // The relative form action resolves against the server's address here, so the submitted form
  // asks for this path.
  server.Serve("/ToDialog?a=1", "<html><head><title>server</title></head></html>");
  CRiskFormCtrl control;
  int posts = 0;
  QObject::connect(&control, &CRiskFormCtrl::FormText, [&](const std::string&) { ++posts; });
  control.resize(400, 300);
  control.show();
  ASSERT_TRUE(control.Navigate(server.Address("/home.htm")));
  ASSERT_TRUE(platform::WaitUntil([&] { return control.title() == "home"; }, kWaitMs));
  EXPECT_FALSE(control.ShowsProgramPage());

  // The mouse over the link shows its address; the new window opens here.
  QPoint link;
  // The script's answer arrives later through the callback. Adding 3 puts the point inside the
  // link and keeps it from being (0, 0), which isNull() in the wait below would take for no answer
  // yet.
  control.page()->runJavaScript("var r = document.getElementById('win').getBoundingClientRect(); [r.x + 3, r.y + 3];",
                                [&](const QVariant& at) {
                                  const QVariantList xy = at.toList();
                                  if (xy.size() == 2) link = QPoint(xy[0].toInt(), xy[1].toInt());
                                });
  ASSERT_TRUE(platform::WaitUntil([&] { return !link.isNull(); }, kWaitMs));
  ASSERT_TRUE(platform::WaitUntil([&] {
    // Moved again on each poll, because a single move may come before the page is ready to report
    // the hover. Mouse events go to the focus proxy, the view's inner widget that takes the input.
    QTest::mouseMove(control.focusProxy(), link);
    return !control.StatusText().empty();
  }, kWaitMs));
  // OnNewWindow loads the address kept from the hover, not one from the request, so it must be
  // right before the click.
  EXPECT_EQ(control.StatusText(), server.Address("/next.htm"));
  QTest::mouseClick(control.focusProxy(), Qt::LeftButton, {}, link);
  ASSERT_TRUE(platform::WaitUntil([&] { return control.title() == "next"; }, kWaitMs)) << control.StatusText();
  ASSERT_TRUE(control.Navigate(server.Address("/home.htm")));
  ASSERT_TRUE(platform::WaitUntil([&] { return control.title() == "home"; }, kWaitMs));
  RunScript(control, "document.getElementById('go').click();");
  ASSERT_TRUE(platform::WaitUntil([&] { return control.title() == "server"; }, kWaitMs));
  // Checked after the server's page has appeared, by which time the form's navigation has been
  // judged.
  EXPECT_EQ(posts, 0);
}

// A page whose page process is killed says so instead of staying blank,
// and the next load shows the page again.
TEST(HtmlCtrl, APageWhoseProcessEndsSaysSo) {
  hollis::test::PageServer server;
  server.Serve("/home.htm", "<html><head><title>home</title></head><body>home</body></html>");
  CHtmlCtrl control;
  control.resize(400, 300);
  control.show();
  // The page's text as the engine reports it; an answer that comes after
  // the wait finds its own copy of the state.
  const auto text = [&] {
    auto shown = std::make_shared<QString>();
    // An empty page is stored as a blank, so that an empty string keeps meaning that no answer has
    // come yet.
    control.page()->toPlainText([shown](const QString& plain) { *shown = plain.isEmpty() ? " " : plain; });
    // The short limit matters when the page process is gone and may not answer; the lambda then
    // returns an empty text and the caller asks again.
    platform::WaitUntil([&] { return !shown->isEmpty(); }, 2000);
    return *shown;
  };
  // The second round shows that Navigate resets failureShown_. If it stayed set, the second end of
  // the process would be ignored and the failure text would not appear.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(control.Navigate(server.Address("/home.htm")));
    ASSERT_TRUE(platform::WaitUntil([&] { return control.title() == "home"; }, kWaitMs)) << round;
    const qint64 pid = control.page()->renderProcessPid();
    // Guards the kill below: a pid of 0 would send the signal to the test's own process group.
    ASSERT_GT(pid, 0);
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    QString last;
    // Asks for the text anew on each poll, since the failure page is loaded only after the engine
    // reports the end of the process. The last text is kept for the failure output.
    ASSERT_TRUE(platform::WaitUntil([&] { return (last = text()).contains(QString::fromUtf8(platform::kBrowserPageFailedText)); },
                                    kWaitMs))
        << round << " shows " << last.toStdString();
  }
}

}  // namespace
}  // namespace services
