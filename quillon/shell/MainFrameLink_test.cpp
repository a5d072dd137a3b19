// The program's start-up and its link to the quote sites, against the quote
// peer: the first start and its files, the sites raced and reached through a
// proxy, the reconnects, the information login and the foot of the frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/WriteFault.h"
#include "platform/qt/FindControl.h"
#include "quillon/market/settings/ProxySrvRegKey.h"
#include "quillon/market/settings/UserStocks.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/shell/IndexStatusBar.h"
#include "quillon/shell/InfoStatusBar.h"
#include "quillon/shell/StatusBars.h"
#include "quillon/uikit/ProgressDlg.h"
#include "quillon/uikit/TextProgressCtrl.h"
#include "testing/DemoMarket.h"
#include "testing/Loopback.h"
#include "testing/MainFrameFixture.h"
#include "testing/RefusingDisk.h"
#include "testing/WaitStretch.h"

using namespace frametest;

TEST_F(QuillonTest, StartsConnectsReceivesTheDemoMarketAndStoresIt) {
  WriteSites({{"demo", sim.Port()}}, 0);
  platform::RegKey broker;
  broker.Create(platform::RegRoot::CurrentUser, "Software\\Tavrin\\Hollis\\JySvr");
  ASSERT_EQ(broker.SetStringValue("LoginBroker", "8"), platform::kRegSuccess);
  ASSERT_TRUE(Start());

  // Start-up wrote its install record and files, loaded the formula store
  // and the scheme.
  platform::RegKey list;
  ASSERT_EQ(list.Open(platform::RegRoot::CurrentUser, "Software\\Hollis"), platform::kRegSuccess);
  std::string name, path;
  list.QueryStringValue("name1", name);
  list.QueryStringValue("path1", path);
  EXPECT_EQ(name, "岚曜版行情");
  EXPECT_EQ(path, "/opt/hollis/Quillon");
  EXPECT_TRUE(Exists(ProgramFile("服务器.dat")));
  EXPECT_TRUE(Exists(ProgramFile("uires/maintitle")));
  EXPECT_TRUE(Exists(ProgramFile("config/formu.dat")));
  EXPECT_TRUE(app->FormulasLoaded());
  EXPECT_GT(frame->GetScheme().GetColorCount(), 0);

  // Logged in, received the markets and quotes, and stored them.
  ASSERT_TRUE(WaitForQuotes());
  EXPECT_EQ(frame->GetConnectionText(), "在线:demo");
  ASSERT_TRUE(sim.QuoteLoginOf(0));
  EXPECT_EQ(sim.QuoteLoginOf(0)->user, "demo");
  EXPECT_EQ(sim.QuoteLoginOf(0)->flags, 1);  // the trading login's broker is known
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("Quillon.run")), "BUILD=20050201\n");
  EXPECT_GE(frame->GetMarketDirectory().GetMarketCount(), 2);
  EXPECT_TRUE(Exists(ProgramFile("Data/login.dat")));
  EXPECT_TRUE(Exists(ProgramFile("Data/00/market.dat")));
  EXPECT_TRUE(Exists(ProgramFile("Data/01/market.dat")));
  EXPECT_TRUE(platform::WaitUntil([&] { return Exists(ProgramFile("Data/00/now.dat")); }, kWaitMs));
  // The quotes the view shows are those of the model.
  const StockEntry31 first = Home()->GetStockTable().GetStocks().front();
  EXPECT_GT(frame->GetMarketDirectory().GetQuote(first.key).last, 0.0f);

  frame->resize(900, 400);
  const QImage picture = frame->grab().toImage();
  hollis::test::SaveScreenshot(picture, "quillon_main_frame.png");
  EXPECT_GT(PriceTextPixels(picture, *frame, *Home()), 0) << "the first row holds coloured prices";

  frame->close();
  app->ExitInstance();
  app.reset();
  EXPECT_TRUE(Exists(ProgramFile("config/formu.dat")));
  EXPECT_NE(hollis::test::ReadFile(ProgramFile("config/config.ini")).find("SHOWINFOTIPS=1"), std::string::npos);
}

namespace {

// Every progress window a market initialisation shows: its caption and
// its status line when it appears.
struct ProgressWatch : QObject {
  std::vector<std::string> shown;
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* dialog = qobject_cast<CProgressDlg*>(object);
    if (dialog && event->type() == QEvent::Show) {
      auto* status = platform::FindControlAs<QLabel>(dialog, CProgressDlg::IDC_STATUS);
      shown.push_back(dialog->windowTitle().toStdString() + " " + (status ? status->text().toStdString() : ""));
    }
    return false;
  }
};

}  // namespace

// A market whose stored files are of another day is initialised anew
// behind the progress window; the next start finds them current and shows
// none.
TEST_F(QuillonTest, AChangedMarketInitialisationShowsItsProgress) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ProgressWatch watch;
  qApp->installEventFilter(&watch);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  EXPECT_NE(std::find(watch.shown.begin(), watch.shown.end(), "正在初始化... 正在初始化上海分时文件..."),
            watch.shown.end());
  EXPECT_TRUE(platform::WaitUntil([&] { return Exists(ProgramFile("Data/01/market.dat")); }, kWaitMs));

  app->ExitInstance();
  app.reset();
  watch.shown.clear();
  ASSERT_TRUE(Start());
  ASSERT_TRUE(platform::WaitUntil([&] { return LoggedInAgain() && frame->GetConnectionText() == "在线:demo"; }, kWaitMs));
  ASSERT_TRUE(WaitForQuotes());
  EXPECT_TRUE(watch.shown.empty());
  qApp->removeEventFilter(&watch);
}

// A now.dat of an older layout that the disk keeps at start-up: going
// online leaves the old data stamp, so the next start deletes the file
// before anything reads it, and only then is the stamp renewed.
TEST_F(QuillonTest, AnOldFileThatStartUpCannotDeleteKeepsTheOldDataStamp) {
  WriteSites({{"demo", sim.Port()}}, 0);
  const std::string stale(139, 'x');
  hollis::test::WriteFile(ProgramFile("Quillon.run"), "BUILD=20030601\n");
  hollis::test::WriteFile(ProgramFile("Data/00/now.dat"), stale);
  {
    const platform::WriteFault fault(ProgramFile("Data/00/now.dat"));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForQuotes());
  }
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("Quillon.run")), "BUILD=20030601\n");

  app->ExitInstance();
  app.reset();
  ASSERT_TRUE(Start());
  ASSERT_TRUE(platform::WaitUntil([&] { return LoggedInAgain() && frame->GetConnectionText() == "在线:demo"; }, kWaitMs));
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("Data/00/now.dat")).find('x'), std::string::npos)
      << "no byte of the old file is left";
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("Quillon.run")), "BUILD=20050201\n");
}

TEST_F(QuillonTest, RaceFindsAnotherSiteWhenTheFirstIsRefused) {
  WriteSites({{"refused", hollis::test::FreeLoopbackPort()}, {"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(platform::WaitUntil([&] { return frame->GetLink().IsConnected(); }, kWaitMs));
  EXPECT_EQ(frame->GetLink().GetCurSession(), 1);
  EXPECT_TRUE(WaitForQuotes());
}

// The quote link goes through the proxy of the registry's proxy list,
// HTTP or SOCKS5 with the user's name and password, up to the first quotes;
// when the proxy goes, so does the link.
TEST_F(QuillonTest, TheQuoteLinkGoesThroughTheConfiguredProxy) {
  const hqsim::test::ProxyCredentials credentials{"hq", "s3cret-pw"};
  WriteSites({{"demo", sim.Port()}}, 0);
  for (const int type : {kProxyTypeHttp, kProxyTypeSocks5}) {
    std::unique_ptr<hqsim::test::ProxyProcess> proxy =
        type == kProxyTypeHttp ? hqsim::test::ProxyProcess::StartTinyproxy(sim.Port(), &credentials)
                               : hqsim::test::ProxyProcess::StartMicrosocks(&credentials);
    ASSERT_TRUE(proxy) << type;
    CProxySrvRegKey proxies;
    ASSERT_EQ(proxies.Open(), platform::kRegSuccess);
    ASSERT_TRUE(proxies.SetIsUseProxy(1));
    ASSERT_TRUE(proxies.SetProxyServerCount(1));
    ASSERT_TRUE(proxies.SetCursel(0));
    ASSERT_TRUE(proxies.SetIp(0, "127.0.0.1"));
    ASSERT_TRUE(proxies.SetPort(0, proxy->Port()));
    ASSERT_TRUE(proxies.SetProxyType(0, type));
    ASSERT_TRUE(proxies.SetIsUserVerify(0, 1));
    ASSERT_TRUE(proxies.SetUserName(0, credentials.user));
    ASSERT_TRUE(proxies.SetPassWord(0, credentials.password));
    ASSERT_TRUE(Start()) << type;
    ASSERT_TRUE(platform::WaitUntil([&] { return frame->GetConnectionText() == "在线:demo"; }, kWaitMs)) << type;
    ASSERT_TRUE(WaitForQuotes()) << type;
    proxy.reset();
    EXPECT_TRUE(platform::WaitUntil([&] { return frame->GetConnectionText() != "在线:demo"; }, kWaitMs))
        << "the link ran through the proxy " << type;
    app->ExitInstance();
    app.reset();
  }
}

TEST_F(QuillonTest, ReconnectsAfterACutLink) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  sim.CloseClient(0);
  EXPECT_TRUE(platform::WaitUntil(
      [&] { return frame->GetLink().IsConnected() && LoggedInAgain(); },
      kWaitMs));
}

// 51 seconds without traffic close the link; with AutoReconnect the site
// is connected again 6 seconds later.
TEST_F(QuillonTest, ReconnectsAfterInactivity) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->KillTimer(shell::CMainFrame::kTimer1);
  // The test ticks in place of the clock; no traffic is read meanwhile.
  while (frame->GetLink().IsConnected()) frame->OnTimer(shell::CMainFrame::kTimer1);
  EXPECT_EQ(frame->GetLink().GetIdle(), 45);
  EXPECT_EQ(frame->GetConnectionText(), "离线");
  for (int tick = 0; tick < 6; ++tick) frame->OnTimer(shell::CMainFrame::kTimer1);
  EXPECT_EQ(frame->GetLink().GetIdle(), 20);
  EXPECT_TRUE(platform::WaitUntil(
      [&] { return frame->GetLink().IsConnected() && LoggedInAgain(); },
      kWaitMs));
}

// A lost link forgets the slots the packed quotes of the old one named.
TEST_F(QuillonTest, LostLinkEmptiesTheQuoteSlots) {
  sim.SetPackedReplies(HQ_REALTIME, true);
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  ASSERT_GT(frame->GetDispatcher().GetExpander().GetQuoteRefTable().GetCount(), 0);
  frame->OnLinkLost();
  EXPECT_EQ(frame->GetDispatcher().GetExpander().GetQuoteRefTable().GetCount(), 0);
}

namespace {

// The link's owner as a test sees it: what it was told, in order.
struct LinkProbe : shell::QuoteLinkOwner {
  virtual ~LinkProbe() = default;
  std::vector<std::string> events;
  void OnLinkBody(const uint8_t*, size_t) override {}
  void OnLinkState(const std::string& text) override { events.push_back(text); }
  void OnLinkOnline() override { events.push_back("online"); }
  void OnLinkLost() override { events.push_back("lost"); }
  void OnViewTimers(uint32_t) override {}
  void OnLinkProgress(int32_t, int32_t) override {}
  int Count(const std::string& event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }
};

}  // namespace

TEST_F(QuillonTest, EveryClosedLinkIsReportedLost) {
  WriteSites({{"demo", sim.Port()}}, 0);
  LinkProbe probe;
  shell::CQuoteLink link(probe, shell::QuoteLinkSettings{});
  link.OnConnect();
  // The peer closes once it has read the login (a close with unread bytes
  // would reset the link, which counts as a failure, not a close).
  ASSERT_TRUE(platform::WaitUntil([&] { return probe.Count("online") == 1 && sim.QuoteLoginOf(0); }, kWaitMs));
  // A link that lived is reconnected at once when its peer closes it.
  for (int i = 0; i < shell::CQuoteLink::kYoungLinkTicks; ++i) link.OnTimerTail(1);
  sim.CloseClient(0);  // closed by the peer: reconnects
  ASSERT_TRUE(platform::WaitUntil([&] { return probe.Count("online") == 2; }, kWaitMs));
  EXPECT_EQ(probe.Count("lost"), 1);
  link.CloseSession();  // closed here: stays offline
  EXPECT_EQ(probe.Count("lost"), 2);
  EXPECT_EQ(probe.events.back(), "离线");
}

// The information server of InfoConfig.ini gets the information login with
// the account of the registry.
TEST_F(QuillonTest, LogsInToTheInformationServer) {
  WriteSites({}, 0);
  hollis::test::WriteFile(ProgramFile("InfoConfig.ini"),
                          platform::Utf8ToAnsi("[资讯服务器]\r\ninfo=127.0.0.1:" + std::to_string(sim.Port()) + "\r\n"));
  platform::RegKey login;
  login.Create(platform::RegRoot::CurrentUser, shell::kInfoLoginKey);
  ASSERT_EQ(login.SetStringValue("UserName", "infouser"), platform::kRegSuccess);
  platform::RegKey account;
  account.Create(platform::RegRoot::CurrentUser, "Software\\Hollis");
  ASSERT_EQ(account.SetStringValue("acc", "432"), platform::kRegSuccess);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(platform::WaitUntil([&] { return sim.InfoLoginOf(0).has_value(); }, kWaitMs));
  const InfoLoginRecord record = *sim.InfoLoginOf(0);
  EXPECT_STREQ(record.userName, "infouser");
  EXPECT_EQ(std::string(record.account, 3), UnscrambleAccount("432"));
}

// A VIP customer whose VIP site list has no current site is told so and
// given the communication options over that list while the frame is made.
TEST_F(QuillonTest, AVipCustomerWithoutACurrentSiteIsAskedToChooseOne) {
  WriteSites({{"demo", sim.Port()}}, 0);
  platform::RegKey sites, vipSites;
  ASSERT_EQ(sites.Create(platform::RegRoot::CurrentUser, "Software\\Hollis\\HqSvr"), platform::kRegSuccess);
  ASSERT_EQ(vipSites.Create(platform::RegRoot::CurrentUser, "Software\\Hollis\\VIPSvr"), platform::kRegSuccess);
  ASSERT_EQ(sites.SetDWORDValue("ReadVipList", 1), platform::kRegSuccess);
  ASSERT_EQ(sites.SetStringValue("CUST_CLS", "V"), platform::kRegSuccess);
  ASSERT_EQ(vipSites.SetStringValue("VIPSET", "V"), platform::kRegSuccess);
  ASSERT_EQ(vipSites.SetDWORDValue("CurrentSel", 0xFFFFFFFF), platform::kRegSuccess);
  // The options dialog runs modally inside the start: close it once up.
  std::string shownTitle;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    shownTitle = dialog->windowTitle().toStdString();
    dialog->reject();
    closer.stop();
  });
  closer.start(20);
  platform::ScriptedMessageBoxes boxes;
  const bool started = Start();
  ASSERT_EQ(sites.SetDWORDValue("ReadVipList", 0), platform::kRegSuccess);
  ASSERT_TRUE(started);
  ASSERT_GE(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "您已经升级为VIP用户，请在VIP站点列表中选择一个站点");
  EXPECT_EQ(boxes.Shown()[0].caption, "提示");
  EXPECT_EQ(shownTitle, "通讯设置");
}

// The foot of the frame: the link's state, a reply's progress, the clock,
// and the monitor bar's rolling rows with quotes from the peer.
TEST_F(QuillonTest, StatusBarsShowLinkProgressClockAndRollingIndexes) {
  DemoMarket demo;
  std::string row;
  int added = 0;
  for (const StockEntry31& stock : demo.GetStocks().GetStocks()) {
    if (stock.key.market != 0 || added == 5) continue;
    row += UserListEntry(stock) + ";";
    ++added;
  }
  hollis::test::WriteFile(ProgramFile("config/config.ini"), platform::Utf8ToAnsi("[第1栏]\r\nkey_temp=" + row + "\r\n"));
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  shell::CInfoStatusBar& info = *frame->GetInfoBar();
  shell::CIndexStatusBar& index = *frame->GetIndexBar();
  EXPECT_TRUE(info.IsConnected());
  EXPECT_EQ(info.GetProgress()->GetText(), "在线:demo") << "the progress pane tells the link's state";
  // Row 0: the market's own entry and at most four stocks of the block.
  const std::vector<StockEntry31>& bar = frame->GetStatusBars().GetBarList(0);
  EXPECT_GE(bar.size(), 4u);
  EXPECT_LE(bar.size(), 5u);
  EXPECT_TRUE(index.GetRows().IsRolling(0));
  // The bar's stocks are subscribed; the peer's quotes fill their texts.
  auto priced = [&] {
    for (const shell::IndexEntry& entry : index.GetRows().GetEntries(0))
      if (entry.texts[1].size() > 1 && (entry.texts[1][0] == '+' || entry.texts[1][0] == '-' || entry.texts[1][0] == '='))
        return true;
    return false;
  };
  EXPECT_TRUE(platform::WaitUntil(priced, kWaitMs));
  info.SetProgressRange(0, 100);
  info.SetProgressPos(60);
  info.SetProgressText("正在接收数据");
  info.SetTradeState(" 交易已登录 ");
  info.UpdateClock();
  EXPECT_EQ(info.GetPaneText(shell::CInfoStatusBar::kClockPane).size(), 8u);

  frame->resize(1000, 600);
  QImage picture = frame->grab().toImage();
  hollis::test::SaveScreenshot(picture, "status_bars.png");
  const QPoint infoAt = info.mapTo(frame, QPoint(0, 0));
  const QRect icon = info.GetItemRect(shell::CInfoStatusBar::kIconPane).translated(infoAt);
  EXPECT_EQ(hollis::test::PixelAt(picture, icon.center().x(), icon.center().y()), RGB(0, 176, 0)) << "online lamp";
  const QRect clock = info.GetItemRect(shell::CInfoStatusBar::kClockPane).translated(infoAt);
  EXPECT_GT(hollis::test::CountPixels(picture, RECT{clock.left(), clock.top(), clock.right(), clock.bottom()},
                                      info.GetTextColor(), hollis::test::kTextTolerance), 0) << "the clock";
  const QRect progress = info.GetItemRect(shell::CInfoStatusBar::kProgressPane).translated(infoAt);
  EXPECT_GT(progress.width(), 20) << "the progress pane is as wide as its text";
  // A long site name fits the control as it draws it, cut at neither end.
  info.SetProgressText("在线:本地演示行情主站一号");
  frame->grab();
  CTextProgressCtrl& control = *info.GetProgress();
  EXPECT_GE(control.width(), control.TextWidthAt(control.GetText(), control.height()));
  const QRect pane = index.GetItemRect(0).translated(index.mapTo(frame, QPoint(0, 0)));
  EXPECT_GT(hollis::test::CountPixels(picture, RECT{pane.left(), pane.top(), pane.right(), pane.bottom()},
                                      frame->GetScheme().GetColor(shell::CIndexStatusBar::kNameColor), hollis::test::kTextTolerance),
            0) << "an index name in the monitor bar";

  // Disconnected, the lamp goes out.
  frame->OnCommand(ID_DISCONNECT);
  EXPECT_FALSE(info.IsConnected());
  picture = frame->grab().toImage();
  EXPECT_NE(hollis::test::PixelAt(picture, icon.center().x(), icon.center().y()), RGB(0, 176, 0));
}

// A formula file that cannot be written ends the start-up with its message.
TEST_F(QuillonTest, UnwritableFormulaFileEndsTheStart) {
  hollis::test::WriteFile(ProgramFile("config"), "a file where the folder belongs");
  platform::ScriptedMessageBoxes boxes;
  EXPECT_FALSE(Start());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "解出资源中的公式相关文件出错!\n程序无法启动!");
  EXPECT_TRUE(app->StartFailed());
}

// A first start that every write of the program folder fails (a full
// disk), with the store on that disk too or elsewhere: the refusal is told
// once, by the box of the step that ends the start.
TEST_F(QuillonTest, AFirstStartOnAFullDiskSaysOnceThatItCannotStart) {
  for (const bool storeToo : {true, false}) {
    SCOPED_TRACE(storeToo ? "the store on the full disk too" : "the store elsewhere");
    setenv("HOLLIS_PROGRAM_DIR", hollis::test::MakeTempDir("program").c_str(), 1);
    const std::string shared = platform::RegistryFilePath();
    // A first start indeed: no store yet.
    if (storeToo) setenv("HOLLIS_REGISTRY", (hollis::test::MakeTempDir("store") + "/registry.sqlite").c_str(), 1);
    platform::ScriptedMessageBoxes boxes;
    {
      const platform::WriteFault full(storeToo ? std::string() : platform::ProgramFolder());
      EXPECT_FALSE(Start());
    }
    setenv("HOLLIS_REGISTRY", shared.c_str(), 1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, storeToo ? "读取注册表失败!\n程序无法启动!" : "解出资源中的公式相关文件出错!\n程序无法启动!");
    EXPECT_TRUE(app->StartFailed());
    EXPECT_FALSE(Exists(ProgramFile("服务器.dat")));
    app.reset();
  }
}

// The program itself: any command line but "-n" or "/n" ends it at once,
// after its install record, files and lists were written.
TEST(QuillonProgram, OtherCommandLinesEndAtOnce) {
  platform::RegKey list;
  list.Create(platform::RegRoot::CurrentUser, "Software\\Hollis");
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{}, {"-N"}, {"-n", "x"}, {" -n"}}) {
    const std::optional<int> result = platform::RunProgram(HOLLIS_QUILLON_PROGRAM, arguments);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, 0);
  }
  EXPECT_TRUE(Exists(ProgramFile("服务器.dat")));
  EXPECT_TRUE(Exists(ProgramFile("uires/login")));
  EXPECT_FALSE(Exists(ProgramFile("config/formu.dat")));
  std::string name;
  list.QueryStringValue("name1", name);
  EXPECT_EQ(name, "岚曜版行情");
}

constexpr char kSitePort[] = "HOLLIS_TEST_SITE_PORT";

// A later start with the user's quote site on a disk that no longer takes
// writes reads it, says nothing and reaches the site's quotes; a store it
// cannot read at all ends the start with one box.
TEST_F(QuillonTest, AStartOnAStoreThatTakesNoWriteKeepsTheUsersQuoteSite) {
  const hollis::test::StoreDisk* disk = hollis::test::OnStoreDisk();
  if (!disk) {
    // The site is the peer's port; the run on the disk serves it.
    const int port = sim.Port();
    sim.Stop();
    setenv(kSitePort, std::to_string(port).c_str(), 1);
    hollis::test::RunThisTestOnStoreDisks([&] { WriteSites({{"用户站点", port}}, 0); });
    unsetenv(kSitePort);
    return;
  }
  SCOPED_TRACE(disk->name);
  sim.Stop();
  ASSERT_TRUE(sim.Start(std::atoi(std::getenv(kSitePort))));
  platform::ScriptedMessageBoxes boxes;
  if (!disk->Readable()) {
    EXPECT_FALSE(Start());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "读取注册表失败!\n程序无法启动!");
    return;
  }
  ASSERT_TRUE(Start());
  EXPECT_TRUE(WaitForQuotes());
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
}

// The texts of the boxes a program run offscreen traced, in order.
std::vector<std::string> TracedBoxes(const std::string& trace) {
  static const std::string kBox = "[hollis] message box without presenter: ";
  std::vector<std::string> boxes;
  for (size_t at = trace.find(kBox); at != std::string::npos;) {
    const size_t start = at + kBox.size();
    at = trace.find(kBox, start);
    // A box's text runs over its lines up to the next trace.
    size_t end = trace.find("\n[", start);
    if (end == std::string::npos) end = trace.find_last_not_of('\n') + 1;
    boxes.push_back(trace.substr(start, end - start));
  }
  return boxes;
}

// A run of the program offscreen: its exit code and its traces.
struct ProgramRun {
  int exitCode = -1;
  std::string trace;
};

// The program's first start (-n) with its program folder on `disk`, made
// over the fresh folder `folder` in a mount namespace of the test's own,
// and its registry store at `store`; nothing where no such disk can be
// made here.
std::optional<ProgramRun> RunFirstStartOnDisk(const hollis::test::RefusingDisk& disk, const std::string& folder,
                                              const std::string& store) {
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOLLIS_PROGRAM_DIR", QString::fromStdString(folder));
  environment.insert("HOLLIS_REGISTRY", QString::fromStdString(store));
  environment.insert("HOLLIS_TRACE", "1");
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::MergedChannels);
  const std::string script = std::string(disk.mount) + " || exit 77; exec \"$2\" -n";
  const std::string nothing = hollis::test::MakeTempDir("nothing");
  program.start("unshare", {"-Urm", "sh", "-c", QString::fromStdString(script), QString::fromStdString(folder),
                            QString::fromStdString(nothing), HOLLIS_QUILLON_PROGRAM});
  if (!program.waitForFinished(kWaitMs * hollis::test::kWaitStretch)) {
    ADD_FAILURE() << "the program runs on";
    program.kill();
    program.waitForFinished();
  }
  ProgramRun run{program.exitCode(), program.readAll().toStdString()};
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << run.trace;
  if (run.exitCode == 77) return std::nullopt;
  return run;
}

// The first start in a program folder on a disk that takes no write (a
// 512 KiB tmpfs filled up, a folder bound over itself read-only), with the
// user's store elsewhere and with no store yet on that disk: the disk's
// refusal is one failure, told once, by the box that says the program
// cannot start (that of the step that ended the start: the store that
// cannot be made there, else the formula file); the files it could not
// write are only traced. The program ends with a failure status, and the
// user's store keeps what it held.
TEST(QuillonProgram, AFirstStartOnADiskThatTakesNoWriteSaysOnceThatItCannotStart) {
  if (platform::RunProgram("unshare", {"-Urm", "true"}) != 0) GTEST_SKIP() << "no mount namespace of our own";
  platform::RegKey list;
  ASSERT_EQ(list.Create(platform::RegRoot::CurrentUser, "Software\\Hollis"), platform::kRegSuccess);
  ASSERT_EQ(list.SetStringValue("Kept", "stored"), platform::kRegSuccess);
  for (const hollis::test::RefusingDisk* disk : {&hollis::test::kFullDisk, &hollis::test::kReadOnlyDisk}) {
    for (const bool storeOnDisk : {false, true}) {
      SCOPED_TRACE(std::string(disk->name) + (storeOnDisk ? ", no store yet, on that disk" : ", the store elsewhere"));
      const std::string folder = hollis::test::MakeTempDir(disk->name);
      const std::string store = storeOnDisk ? folder + "/registry.sqlite" : platform::RegistryFilePath();
      const std::optional<ProgramRun> run = RunFirstStartOnDisk(*disk, folder, store);
      if (!run) GTEST_SKIP() << "no " << disk->name << " disk of our own";
      EXPECT_EQ(run->exitCode, 1) << run->trace;
      EXPECT_EQ(TracedBoxes(run->trace),
                std::vector<std::string>{storeOnDisk ? "读取注册表失败!\n程序无法启动!"
                                                     : "解出资源中的公式相关文件出错!\n程序无法启动!"})
          << run->trace;
      EXPECT_NE(run->trace.find("无法写入文件:" + folder + "/uires/login!"), std::string::npos) << run->trace;
      EXPECT_NE(run->trace.find("无法写入文件:" + folder + "/服务器.dat!"), std::string::npos) << run->trace;
      EXPECT_TRUE(hollis::test::FolderEntries(folder).empty()) << "nothing left beside the disk";
      std::string kept;
      EXPECT_EQ(list.QueryStringValue("Kept", kept), platform::kRegSuccess);
      EXPECT_EQ(kept, "stored");
    }
  }
}
