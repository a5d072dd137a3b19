// The program against the quote peer, in this process: start-up, the link
// to the sites, the replies reaching the model, the store and the first
// view.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTabBar>
#include <QTreeWidget>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPainter>
#include <QShortcut>
#include <QUrl>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "quillon/intraday/OverlayFile.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/HqSrvRegKey.h"
#include "quillon/market/settings/ProxySrvRegKey.h"
#include "quillon/market/settings/ui/BlockPartOf.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/intraday/MulListView.h"
#include "quillon/intraday/PricePanel.h"
#include "quillon/intraday/RealAnaView.h"
#include "quillon/monitor/F10View.h"
#include "quillon/monitor/InfoBrowseView.h"
#include "quillon/monitor/InfoBrowser.h"
#include "quillon/monitor/InfoMainTable.h"
#include "quillon/monitor/InfoSubTable.h"
#include "quillon/monitor/IntSortView.h"
#include "quillon/objects/F10ListTable.h"
#include "quillon/objects/Text.h"
#include "quillon/uikit/MineDlg.h"
#include "quillon/uikit/RichEditCtrlEx.h"
#include "quillon/monitor/SumSort.h"
#include "quillon/objects/GridColProp.h"
#include "quillon/quotes/ReportTable.h"
#include "quillon/quotes/DynamicTable.h"
#include "quillon/quotes/QuotationView.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/settings/UserStocks.h"
#include "quillon/market/store/Disk.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/market/store/KLineFiles.h"
#include "quillon/monitor/AlarmSetDialog.h"
#include "quillon/monitor/ShowAlarmWnd.h"
#include "quillon/monitor/StockListDlg.h"
#include "quillon/shell/CommOptionDlg.h"
#include "quillon/shell/DataDownDlg.h"
#include "quillon/shell/DialogPrompt.h"
#include "quillon/shell/IndexStatusBar.h"
#include "quillon/shell/IndexStatusOptDlg.h"
#include "quillon/shell/InfoStatusBar.h"
#include "quillon/shell/InfomationDlg.h"
#include "quillon/shell/MainFrame.h"
#include "quillon/selection/CwsjSelStkDlg.h"
#include "quillon/selection/FormuCndSelStkDlg.h"
#include "quillon/selection/FormuParamOptimizeDlg.h"
#include "quillon/formutools/FormuKMBSSelDlg.h"
#include "quillon/formutools/FormuLDlg.h"
#include "quillon/shell/StatusBars.h"
#include "quillon/shell/ViewKinds.h"
#include "quillon/techanalysis/DrawToolBar.h"
#include "quillon/techanalysis/PDetailView.h"
#include "quillon/techanalysis/PaintFile.h"
#include "quillon/techanalysis/PaintTools.h"
#include "quillon/techanalysis/TechAnaView.h"
#include "quillon/techanalysis/TechAnalysisCurve.h"
#include "quillon/techanalysis/TechObject.h"
#include "quillon/techanalysis/TechPanel.h"
#include "quillon/shell/VrelApp.h"
#include "quillon/uikit/AboutDlg.h"
#include "quillon/uikit/ProgressDlg.h"
#include "quillon/uikit/TextProgressCtrl.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/tradegw/FastOrderDialog.h"
#include "quillon/tradegw/JYLogin.h"
#include "common/QmvStatic.h"
#include "testing/CopyDataRecorder.h"
#include "testing/DetailReplies.h"
#include "testing/DemoMarket.h"
#include "testing/QuotePeer.h"
#include "testing/ImageProbe.h"
#include "testing/Loopback.h"
#include "testing/ObjectMouse.h"
#include "testing/TestSupport.h"
#include "testing/UpdateArchives.h"
#include "platform/NamedEvent.h"
#include "platform/WholeFile.h"
#include "testing/LoaderStandIn.h"

namespace {

constexpr int kWaitMs = 15000;

struct SiteEntry {
  std::string name;
  int port;
};

// The quote-site list of the registry, as the installation writes it.
void WriteSites(const std::vector<SiteEntry>& sites, int current) {
  CHqSrvRegKey key;
  ASSERT_EQ(key.Open(false), platform::kRegSuccess);
  key.SetHqServerCount(static_cast<int>(sites.size()));
  for (size_t i = 0; i < sites.size(); ++i) {
    const int n = static_cast<int>(i);
    key.SetName(n, sites[i].name);
    key.SetIP(n, "127.0.0.1");
    key.SetPort(n, sites[i].port);
    key.SetUserName(n, "demo");
  }
  key.SetCurrentSel(current);
  key.SetAutoConnect(1);
  key.SetAutoReconnect(1);
}

std::string ProgramFile(const std::string& name) { return platform::ProgramFolder() + "/" + name; }

bool Exists(const std::string& path) { return !hollis::test::ReadFile(path).empty(); }

class QuillonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A program folder of its own, also when the cases share a process.
    setenv("HOLLIS_PROGRAM_DIR", hollis::test::MakeTempDir("program").c_str(), 1);
    platform::RegKey list;
    list.Create(platform::RegRoot::CurrentUser, "Software\\Hollis");
    sim.ServeDemo();
    ASSERT_TRUE(sim.Start());
  }

  bool Start() {
    app = std::make_unique<shell::CVrelApp>(platform::ProgramFolder(), "/opt/hollis/Quillon", resources);
    if (!app->InitInstance({"-n"})) return false;
    frame = app->GetMainFrame();
    return frame != nullptr;
  }

  CQuotationView* Home() { return static_cast<CQuotationView*>(frame->GetHomeView()); }

  // A connection after the first one is open and has logged in to quotes
  // (a slow machine may have seen refused attempts on the way, and the
  // information session may have connected after it).
  bool LoggedInAgain() const {
    for (int client = 1; client < sim.ClientCount(); ++client)
      if (sim.IsConnected(client) && sim.QuoteLoginOf(client)) return true;
    return false;
  }
  bool WaitForQuotes() {
    return platform::WaitUntil([&] { return Home() && Home()->GetPricedRows() > 0; }, kWaitMs);
  }
  // Whether the fixed file is asked and its answer still awaited.
  bool Asked(const char* name) const { return frame->GetDispatcher().GetAskedFiles().count(name) == 1; }

  void TearDown() override {
    if (app) app->ExitInstance();
    sim.Stop();
  }

  hqsim::HqSim sim;
  shell::BuiltInResources resources;
  std::unique_ptr<shell::CVrelApp> app;
  shell::CMainFrame* frame = nullptr;
};

// Pixels of the first row of the view's quote table, in the frame's
// picture, that have a price colour of the scheme (rise, fall or flat).
int PriceTextPixels(const QImage& picture, QWidget& frame, CQuotationView& view) {
  const RECT cells = view.GetTable().GetCellRect();
  const QPoint origin = view.mapTo(&frame, QPoint(0, 0));
  const RECT band{origin.x() + cells.left, origin.y() + cells.top, origin.x() + cells.right,
                  origin.y() + cells.top + view.GetTable().GetRowHeight()};
  int count = 0;
  for (COLORREF colour : {SchemeRiseColor, SchemeFallColor, SchemeFlatColor}) {
    count += hollis::test::CountPixels(picture, band, colour, hollis::test::kTextTolerance);
  }
  return count;
}

TEST_F(QuillonTest, StartsConnectsReceivesTheDemoMarketAndStoresIt) {
  WriteSites({{"demo", sim.Port()}}, 0);
  platform::RegKey broker;
  broker.Create(platform::RegRoot::CurrentUser, "Software\\Tavrin\\Hollis\\JySvr");
  broker.SetStringValue("LoginBroker", "8");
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
  EXPECT_GT(GetFontColor().GetColorCount(), 0);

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

// The value a signed cell stands for: its sign mark dropped; 0 for the
// empty mark.
double CellValue(const std::string& text) { return text.size() > 1 ? std::atof(text.c_str() + 1) : 0; }

// The quote list on the demo market: it switches to another class, sorts
// by the latest price with values from the quote server, turns its pages
// by its timer, and shows live quotes.
TEST_F(QuillonTest, QuoteListSwitchesClassSortsThroughTheServerAndTurnsPages) {
  sim.KeepBodies();
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->resize(1000, 600);
  CQuotationView* view = Home();
  ASSERT_EQ(view->SelectClass(0, 1), 1);
  const StockTable& list = view->GetStockTable();
  ASSERT_GT(list.GetCount(), 100);
  const StockKey classKey = list.GetStocks().front().key;
  CQuoteTable& table = view->GetTable();
  EXPECT_EQ(table.GetRowCount(), list.GetCount());
  EXPECT_EQ(table.FindColumn("证券只数")->IsShown(), false) << "an ordinary class hides the index figures";

  ASSERT_TRUE(table.SortByCaption("最新"));
  auto asked = [&] {
    for (const auto& body : sim.Bodies(0))
      if (body.size() == 10 && ReadAt<uint16_t>(body.data(), 2) == HQ_SORT_MARKET && body[4] == classKey.market &&
          body[5] == classKey.classCode && ReadAt<uint16_t>(body.data(), 6) == 16)
        return true;
    return false;
  };
  ASSERT_TRUE(platform::WaitUntil(asked, kWaitMs));
  // The server's prices arrive for the whole class and order the rows.
  // Realtime pushes keep moving prices by a tick or two after the sort, so
  // the order is judged with that slack: a few neighbours may have swapped
  // since, an unsorted list has about half of them the wrong way round.
  auto latest = [&](int row) { return CellValue(table.FindColumn("最新")->GetCellText(row)); };
  auto sorted = [&] {
    double highest = 0;
    for (const QuoteRecord129& quote : list.GetQuotes()) highest = std::max(highest, double{quote.last});
    if (highest <= 0 || latest(0) < highest * 0.98) return false;
    int inversions = 0;
    for (int row = 1; row < table.GetRowCount(); ++row)
      if (latest(row) > latest(row - 1)) ++inversions;
    return inversions * 20 <= table.GetRowCount();
  };
  EXPECT_TRUE(platform::WaitUntil(sorted, kWaitMs));
  // The rows on screen are subscribed and their pushes fill the other cells.
  EXPECT_TRUE(platform::WaitUntil([&] { return CellValue(table.FindColumn("今开")->GetCellText(0)) > 0; }, kWaitMs));

  const QImage picture = frame->grab().toImage();
  hollis::test::SaveScreenshot(picture, "quote_list.png");
  EXPECT_GT(PriceTextPixels(picture, *frame, *view), 0) << "the first row holds coloured prices";

  ASSERT_GT(table.GetVisibleRows(), 0);
  view->SetPageTurn(1);
  EXPECT_TRUE(platform::WaitUntil([&] { return table.GetTopRow() == table.GetVisibleRows(); }, kWaitMs));
  view->SetPageTurn(0);

  // The interval of the options is kept for the next quote list.
  EXPECT_FALSE(view->SetPageDownSeconds(5));
  EXPECT_TRUE(view->SetPageDownSeconds(15));
  EXPECT_EQ(CConfigIni(frame->GetProgramFolder()).GetQuotePageDownCount(), 15);
}

// The quote site pushes the quotes of the rows on screen after every move
// of its market: the list's cells follow with nothing asked or touched.
TEST_F(QuillonTest, TheQuoteListFollowsTheSitesPushes) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  CQuotationView* view = Home();
  ASSERT_EQ(view->SelectClass(0, 1), 1);
  CGridColProp& volume = *view->GetTable().FindColumn("总量(手)");
  ASSERT_TRUE(platform::WaitUntil([&] { return CellValue(volume.GetCellText(0)) > 0; }, kWaitMs));
  for (int step = 0; step < 3; ++step) {
    const std::string before = volume.GetCellText(0);
    sim.StepMarket();
    ASSERT_TRUE(platform::WaitUntil([&] { return volume.GetCellText(0) != before; }, kWaitMs)) << step;
  }
}

// The A-share list sorted by 涨幅% against the quote peer: the rows follow
// the change each stock had when the peer answered the sort, which a
// demo market of the same seed, moved as far as the peer's, tells. The
// peer's quotes move with time, so the subscription that follows the
// answer shows the same minute and the cells on screen read in order.
TEST_F(QuillonTest, AShareListSortedByChangeFollowsThePeersValues) {
  sim.SetDemoPace(std::chrono::hours(1));
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->resize(1000, 600);
  CQuotationView* view = Home();
  ASSERT_EQ(view->SelectClass(0, 1), 1);
  const StockTable& list = view->GetStockTable();
  CQuoteTable& table = view->GetTable();
  ASSERT_GT(list.GetCount(), 1000);
  ASSERT_TRUE(table.SortByCaption("涨幅%"));

  // The peer moved its market once, at the first subscription.
  DemoMarket peer;
  peer.Advance();
  auto change = [&](int row) {
    QuotePushEntry entry;
    const int index = table.GetStockIndex(row);
    if (index < 0 || !peer.GetPushEntry(list.GetStocks()[static_cast<size_t>(index)].key, entry)) return -1e9;
    return (double{entry.quote.last} - entry.quote.prevClose) * 100 / entry.quote.prevClose;
  };
  auto ordered = [&] {
    for (int row = 1; row < table.GetRowCount(); ++row)
      if (change(row) > change(row - 1) + 0.01) return false;  // equal cells of two decimals
    return true;
  };
  ASSERT_TRUE(platform::WaitUntil(ordered, kWaitMs));
  ASSERT_TRUE(platform::WaitUntil([&] { return CellValue(table.FindColumn("今开")->GetCellText(0)) > 0; }, kWaitMs));
  // The cells read in order, those on screen refreshed by the subscription.
  CGridColProp& column = *table.FindColumn("涨幅%");
  for (int row = 1; row < table.GetRowCount(); ++row)
    ASSERT_LE(CellValue(column.GetCellText(row)), CellValue(column.GetCellText(row - 1))) << "row " << row;
  EXPECT_GT(CellValue(column.GetCellText(0)), 0);
  EXPECT_LT(CellValue(column.GetCellText(table.GetRowCount() - 1)), 0);
  const QImage picture = frame->grab().toImage();
  hollis::test::SaveScreenshot(picture, "ashare_sorted_by_change.png");
  EXPECT_GT(PriceTextPixels(picture, *frame, *view), 0) << "the first row holds coloured prices";
}

// The demo site's industry and block lists arrive as fixed files: the
// 行业分类 and 板块分类 tabs list them and show their stocks, and their
// entries of the 报价 menu open onto them.
TEST_F(QuillonTest, TheSitesIndustriesAndBlocksFillTheirTabsAndMenus) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->KillTimer(shell::CMainFrame::kTimer1);
  for (int tick = 0; tick < 60 && !Asked("BLOCKS.INI"); ++tick) frame->OnTimer(shell::CMainFrame::kTimer1);
  ASSERT_TRUE(Asked("HANGYE.INI"));
  ASSERT_TRUE(Asked("BLOCKS.INI"));
  const MarketDirectory& directory = frame->GetMarketDirectory();
  const auto classes = [&](int id) {
    const MarketTable* market = directory.GetMarket(id);
    return market ? market->GetClassCount() : 0;
  };
  ASSERT_TRUE(platform::WaitUntil([&] { return classes(129) > 20 && classes(130) >= 5; }, kWaitMs));
  EXPECT_EQ(directory.GetMarket(130)->GetStockTableAt(0)->GetName(), "新能源");

  for (int id : {129, 130}) {
    SCOPED_TRACE(id);
    int tab = 0;
    while (tab < directory.GetMarketCount() && directory.GetMarketAt(tab)->GetMarketId() != id) ++tab;
    ASSERT_EQ(Home()->SelectClass(tab, 0), 1);
    EXPECT_GT(Home()->GetStockTable().GetCount(), 10) << "the first list's stocks";
    const std::string name = directory.GetMarket(id)->GetName();
    QMenu* quotes = frame->FindMenu("报价");
    ASSERT_NE(quotes, nullptr);
    QMenu* popup = nullptr;
    for (QAction* action : quotes->actions())
      if (action->text().toStdString() == name) popup = action->menu();
    ASSERT_NE(popup, nullptr) << name;
    EXPECT_EQ(popup->actions().size(), classes(id));
  }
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
    proxies.SetIsUseProxy(1);
    proxies.SetProxyServerCount(1);
    proxies.SetCursel(0);
    proxies.SetIp(0, "127.0.0.1");
    proxies.SetPort(0, proxy->Port());
    proxies.SetProxyType(0, type);
    proxies.SetIsUserVerify(0, 1);
    proxies.SetUserName(0, credentials.user);
    proxies.SetPassWord(0, credentials.password);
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

TEST_F(QuillonTest, BlockPartOfDialogReachesTheFrame) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->ShowBlockPartOf(Home()->GetStockTable().GetStocks().front());
  CBlockPartOf* dialog = frame->GetBlockPartOf();
  ASSERT_NE(dialog, nullptr);
  emit dialog->SelectTarget(2, 3, 4);
  EXPECT_EQ(frame->GetLastBlockTarget(), (std::vector<int>{2, 3, 4}));
  emit dialog->Closed();
  EXPECT_EQ(frame->GetBlockPartOf(), nullptr);
}

// The quote list's user-stock and block commands run the list dialog of
// their kind; a class made there shows in the home list's category.
TEST_F(QuillonTest, UserListCommandsRunTheListDialogAndShowTheCategoryAgain) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  std::vector<int> kinds;
  frame->GetDesktopHooksToSet().runDialog = [&](QDialog& dialog) {
    auto* lists = dynamic_cast<monitor::CStockListDlg*>(&dialog);
    if (!lists) return static_cast<int>(QDialog::Rejected);
    kinds.push_back(lists->m_kind);
    lists->GetStockList()->setCurrentRow(0);
    lists->OnAdd();  // the first class, 自选股1, with the first stock
    lists->OnSave();
    return static_cast<int>(QDialog::Rejected);
  };
  ASSERT_TRUE(Home()->OnCommand(ID_QUOTE_BLOCK_SETTINGS));
  ASSERT_TRUE(Home()->OnCommand(ID_USER_STOCK_SETTINGS));
  EXPECT_EQ(kinds, (std::vector<int>{130, 131}));
  for (int kind : {130, 131}) {
    const MarketTable* category = frame->GetMarketDirectory().GetMarket(kind);
    ASSERT_NE(category, nullptr) << kind;
    ASSERT_EQ(category->GetClassCount(), 1) << kind;
    EXPECT_EQ(category->GetStockTableAt(0)->GetName(), "自选股1") << kind;
  }
}

// The information server of InfoConfig.ini gets the information login with
// the account of the registry.
TEST_F(QuillonTest, LogsInToTheInformationServer) {
  WriteSites({}, 0);
  hollis::test::WriteFile(ProgramFile("InfoConfig.ini"),
                          platform::Utf8ToAnsi("[资讯服务器]\r\ninfo=127.0.0.1:" + std::to_string(sim.Port()) + "\r\n"));
  platform::RegKey login;
  login.Create(platform::RegRoot::CurrentUser, shell::kInfoLoginKey);
  login.SetStringValue("UserName", "infouser");
  platform::RegKey account;
  account.Create(platform::RegRoot::CurrentUser, "Software\\Hollis");
  account.SetStringValue("acc", "432");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(platform::WaitUntil([&] { return sim.InfoLoginOf(0).has_value(); }, kWaitMs));
  const InfoLoginRecord record = *sim.InfoLoginOf(0);
  EXPECT_STREQ(record.userName, "infouser");
  EXPECT_EQ(std::string(record.account, 3), UnscrambleAccount("432"));
}

// Timer 1 asks the fixed files one at a time, every ten connected seconds.
TEST_F(QuillonTest, TimerOneAsksTheFixedFilesInTurn) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  // The test ticks in place of the clock, from the first file on.
  frame->KillTimer(shell::CMainFrame::kTimer1);
  for (int tick = 0; tick < 10 && !Asked("SPROFIT2.BIN"); ++tick) frame->OnTimer(shell::CMainFrame::kTimer1);
  ASSERT_TRUE(Asked("SPROFIT2.BIN"));
  for (int tick = 0; tick < 9; ++tick) frame->OnTimer(shell::CMainFrame::kTimer1);
  EXPECT_FALSE(Asked("NETMENU.INI"));
  frame->OnTimer(shell::CMainFrame::kTimer1);
  EXPECT_TRUE(Asked("NETMENU.INI"));
}

// The frame's hooks answer for the user: dialogs are cancelled, menus
// closed, and pages opened are recorded instead.
void Headless(shell::CMainFrame& frame, std::vector<std::string>& opened) {
  shell::DesktopHooks& hooks = frame.GetDesktopHooksToSet();
  hooks.runDialog = [](QDialog&) { return static_cast<int>(QDialog::Rejected); };
  hooks.trackMenu = [](QMenu&, const QPoint&) { return static_cast<QAction*>(nullptr); };
  hooks.openDocument = [&opened](const std::string& address) {
    opened.push_back(address);
    return true;
  };
}

ViewRequest StockRequest(int kind, int sub, const StockEntry31& stock) {
  ViewRequest request;
  request.kind = kind;
  request.sub = sub;
  request.stocks.SetStocks({stock});
  request.pages.AddStock(stock);
  request.pages.SetCurrentStock(stock.key);
  return request;
}

// Ctrl+X shows the frame's drawing-tool bar over the technical view; its
// line button and a drag across the K-line chart leave a line that the
// stock's drawing file keeps for the next time the stock is shown. The bar
// taking the focus and the frame getting it back leave the chart as it is.
TEST_F(QuillonTest, DrawingToolBarDrawsALineThatTheStockKeeps) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  GetFontColor().LoadCurrentScheme();
  frame->resize(1100, 700);
  const StockEntry31 stock = Home()->GetStockTable().GetStocks()[2];
  const StockEntry31 other = Home()->GetStockTable().GetStocks()[3];
  auto* view = dynamic_cast<CTechAnaView*>(frame->OpenView(StockRequest(kTechAnaViewStock, -1, stock)));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(platform::WaitUntil([&] { return view->GetPanel()->GetBarTotal() > 0; }, kWaitMs));
  view->grab();  // painting lays the panes out
  CDrawToolBar* bar = frame->GetDrawToolBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isHidden());
  for (QShortcut* shortcut : frame->findChildren<QShortcut*>())
    if (shortcut->key() == QKeySequence(QStringLiteral("Ctrl+X"))) emit shortcut->activated();
  EXPECT_FALSE(bar->isHidden());
  EXPECT_TRUE(view->IsDrawToolBarVisible());
  bar->GetButton(3)->trigger();  // "线段"
  EXPECT_EQ(view->GetToolIndex(), 3);
  EXPECT_EQ(bar->GetPressed(), 3);
  // Another window takes the focus for a while; the press on the chart
  // brings it back to the frame, which leaves the chart as it is.
  {
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QCoreApplication::processEvents();
    frame->activateWindow();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(frame->GetActiveView(), view);
  EXPECT_GT(view->GetPanel()->GetBarTotal(), 0);

  const RECT plot = view->GetPaintAxis(kKLinePaneKind)->Plot();
  const POINT a{plot.left + 60, plot.top + 40}, b{plot.left + 260, plot.bottom - 40};
  hollis::test::PostMouse(view, QEvent::MouseButtonPress, a.x, a.y, Qt::LeftButton);
  hollis::test::PostMouse(view, QEvent::MouseMove, b.x, b.y);
  hollis::test::PostMouse(view, QEvent::MouseButtonRelease, b.x, b.y, Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_EQ(view->GetTools().size(), 1u);
  EXPECT_EQ(bar->GetPressed(), 0);  // back to the selection
  view->GetTools()[0]->SetSelected(false);

  // The frame with the tool bar floating over it.
  QImage picture = frame->grab().toImage();
  const QPoint barAt = view->mapTo(frame, QPoint(plot.left + 20, plot.top + 4));
  {
    QPainter painter(&picture);
    painter.drawImage(barAt, bar->grab().toImage());
  }
  ASSERT_TRUE(hollis::test::SaveScreenshot(picture, "drawing_toolbar.png"));
  const COLORREF yellow = 0x0000FFFF;
  POINT p1, p2;
  ASSERT_TRUE(view->GetTools()[0]->GetScreenPoints(p1, p2));
  const QPoint middle = view->mapTo(frame, QPoint((p1.x + p2.x) / 2, (p1.y + p2.y) / 2));
  EXPECT_GT(hollis::test::CountPixels(picture, RECT{middle.x() - 2, middle.y() - 2, middle.x() + 3, middle.y() + 3},
                                      yellow),
            0);

  // Another stock writes the line to the first stock's drawing file; the
  // stock shown again reads it back.
  const std::string file = PaintFilePath(frame->GetProgramFolder(), stock.key);
  view->ShowStock(&other);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(view->GetTools().empty());
  view->ShowStock(&stock);
  EXPECT_EQ(view->GetTools().size(), 1u);
  // Ctrl+X again hides the bar.
  frame->OnCommand(ID_DRAW_TOOLBAR);
  EXPECT_TRUE(bar->isHidden());
}

// "监视栏属性": a stock found by its code in the picker and saved joins the
// first monitor-bar row.
TEST_F(QuillonTest, MonitorBarTakesAStockAddedThroughThePicker) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const StockEntry31 stock = frame->GetMarketDirectory().GetMarketAt(0)->GetStockTableAt(1)->GetStocks()[4];
  const std::string name = platform::AnsiToUtf8(std::string_view(stock.name, strnlen(stock.name, sizeof stock.name)));
  frame->GetDesktopHooksToSet().runDialog = [&](QDialog& dialog) {
    auto* picker = dynamic_cast<shell::CIndexStatusOptDlg*>(&dialog);
    EXPECT_NE(picker, nullptr);
    if (!picker) return static_cast<int>(QDialog::Rejected);
    picker->GetInput()->setText(QString::fromLatin1(stock.key.code, 6));
    emit picker->GetInput()->textEdited(picker->GetInput()->text());
    // The other market may hold the same code: the row of the first market.
    const std::string tail = "," + FormatMarketShortName(0);
    const std::vector<std::string>& rows = picker->GetPicker().GetRows();
    for (size_t row = 0; row < rows.size(); ++row)
      if (rows[row].rfind(std::string(stock.key.code, 6), 0) == 0 && rows[row].ends_with(tail))
        picker->GetStockList()->setCurrentRow(static_cast<int>(row));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(picker, &enter);
    picker->GetSaveButton()->click();
    return static_cast<int>(QDialog::Rejected);
  };
  const auto shown = [&] {
    for (const auto& entry : frame->GetIndexBar()->GetRows().GetEntries(0))
      if (entry.GetName() == name) return true;
    return false;
  };
  EXPECT_FALSE(shown());
  frame->OnCommand(ID_MONITOR_BAR_OPTIONS);
  EXPECT_TRUE(shown());
}

TEST_F(QuillonTest, PriceDistributionViewShowsTheDaysTrades) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const StockEntry31 stock = Home()->GetStockTable().GetStocks().front();
  auto* view = dynamic_cast<CPDetailView*>(frame->OpenView(StockRequest(kPDetailView, -1, stock)));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(platform::WaitUntil([&] { return view->GetTable()->GetRowCount() > 0; }, kWaitMs));
  std::vector<std::string> row;
  view->GetTable()->GetRowText(0, row);
  ASSERT_EQ(row.size(), 2u);
  EXPECT_NE(row[0].find('.'), std::string::npos) << row[0];
  EXPECT_NE(dynamic_cast<CKLinePDetailView*>(frame->OpenView(StockRequest(kKLinePDetailView, -1, stock))),
            nullptr);
}

TEST_F(QuillonTest, OpensAndReusesEveryViewKind) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const StockEntry31 stock = Home()->GetStockTable().GetStocks().front();
  for (int kind = -1; kind <= kViewKindCount; ++kind) {
    CBaseView* view = frame->OpenView(StockRequest(kind, 3, stock));
    if (shell::ViewClassName(kind).empty()) {
      EXPECT_EQ(view, nullptr) << kind;
      continue;
    }
    ASSERT_NE(view, nullptr) << kind;
    EXPECT_EQ(view->GetPageMain(), kind);
    EXPECT_EQ(frame->OpenView(StockRequest(kind, 7, stock)), view) << "kind " << kind << " is reused";
    EXPECT_EQ(view->GetPageSub(), kind == kQuotationView ? -1 : 3) << "a reused view keeps its sub-kind";
    if (shell::AnalysisModeOf(kind) >= 0) {
      EXPECT_EQ(frame->GetAnalysisMode(), shell::AnalysisModeOf(kind));
    }
  }
  EXPECT_EQ(frame->GetViews().size(), 17u);
  // The stocks of a reused view are the new request's.
  const StockEntry31 other = Home()->GetStockTable().GetStocks()[1];
  CBaseView* intraday = frame->OpenView(StockRequest(kRealAnaViewStock, -1, other));
  EXPECT_EQ(intraday->GetStockTable().GetStocks().front().key.code[5], other.key.code[5]);
  // F5 in the intraday view: the technical view of the stock.
  int kind = kRealAnaViewStock, sub = -1;
  ASSERT_EQ(frame->ChooseAnalysisView(kind, sub, other), 1);
  const bool isIndex = frame->GetMarketDirectory().IsIndexStock(other);
  EXPECT_EQ(kind, isIndex ? kTechAnaViewIndex : kTechAnaViewStock);
  StockEntry31 unknown = other;
  unknown.key.market = 77;
  EXPECT_EQ(frame->ChooseAnalysisView(kind, sub, unknown), 0);
  // The index intraday view of F3.
  CBaseView* index = frame->OpenIndexIntraday(3);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->GetPageMain(), kRealAnaViewIndex);
}

// 多股同列 and Esc: the view goes with its window, and the quote list is
// on top again instead of an empty window.
TEST_F(QuillonTest, EscapeFromTheMultiStockViewShowsTheQuoteListAgain) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  ASSERT_TRUE(Home()->OnCommand(ID_MULTI_STOCK));
  QPointer<CBaseView> multi = frame->GetActiveView();
  ASSERT_NE(qobject_cast<CMulListView*>(multi.data()), nullptr);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(multi, &escape);
  auto* area = frame->findChild<QMdiArea*>();
  ASSERT_NE(area, nullptr);
  const auto emptyWindows = [&] {
    int empty = 0;
    for (QMdiSubWindow* window : area->subWindowList()) empty += window->widget() == nullptr;
    return empty;
  };
  ASSERT_TRUE(platform::WaitUntil([&] { return multi.isNull() && emptyWindows() == 0; }, kWaitMs))
      << emptyWindows() << " windows without a view";
  const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
  ASSERT_FALSE(stack.isEmpty());
  EXPECT_EQ(stack.back()->widget(), Home());
  EXPECT_EQ(frame->GetActiveView(), Home());
}

// The quote list's "历史分析" and "分时图" set the analysis the selected
// stock opens in, whichever was shown last.
TEST_F(QuillonTest, QuoteListAnalysisCommandsChooseTheAnalysis) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  struct Case {
    unsigned id;
    bool technical;
  };
  for (const Case c : {Case{ID_HISTORY, true}, Case{ID_INTRADAY, false}, Case{ID_HISTORY, true}}) {
    Home()->Activate();
    ASSERT_TRUE(frame->OnCommand(c.id));
    CBaseView* view = frame->GetActiveView();
    ASSERT_NE(view, Home()) << c.id;
    EXPECT_EQ(shell::IsTechnicalKind(view->GetPageMain()), c.technical) << c.id;
    EXPECT_EQ(frame->GetAnalysisMode(), c.technical ? 1 : 0) << c.id;
  }
}

TEST_F(QuillonTest, FormulaManagerCommandShowsTheProgramsFormulas) {
  platform::RegKey groups;
  groups.Create(platform::RegRoot::CurrentUser, "Software\\Hollis\\formuGroup\\技术指标");
  groups.SetStringValue("1", "趋向指标");
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  std::vector<std::string> opened;
  Headless(*frame, opened);
  int tabs = 0;
  std::string group;
  int formulas = 0;
  frame->GetDesktopHooksToSet().runDialog = [&](QDialog& dialog) {
    if (auto* manager = qobject_cast<Formuate::CFormuLDlg*>(&dialog)) {
      tabs = manager->GetTabs()->count();
      QTreeWidgetItem* first = manager->GetTree()->topLevelItem(0);
      group = first ? first->text(0).toStdString() : "";
      formulas = first ? first->childCount() : 0;
    }
    return static_cast<int>(QDialog::Rejected);
  };
  EXPECT_TRUE(frame->OnCommand(32914));
  EXPECT_EQ(tabs, 4);
  EXPECT_EQ(group, "趋向指标");
  EXPECT_GT(formulas, 0);
}

// A formula deleted in the manager, opened with its key, leaves the
// keyboard wizard's rows when the manager closes.
TEST_F(QuillonTest, TheWizardsFormulaRowsFollowTheFormulaManager) {
  platform::RegKey groups;
  groups.Create(platform::RegRoot::CurrentUser, "Software\\Hollis\\formuGroup\\技术指标");
  groups.SetStringValue("1", "趋向指标");
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  std::vector<std::string> opened;
  Headless(*frame, opened);
  frame->show();
  const std::vector<std::string> before = frame->GetWizardFormulaRows();
  ASSERT_FALSE(before.empty());
  auto wizardHas = [&](const std::string& row) {
    const std::vector<std::string>& rows = frame->GetKeyDlg().GetRows().GetRows();
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  };
  platform::ScriptedMessageBoxes boxes({platform::IDOK});
  bool managerRan = false;
  frame->GetDesktopHooksToSet().runDialog = [&](QDialog& dialog) {
    auto* manager = qobject_cast<Formuate::CFormuLDlg*>(&dialog);
    if (!manager) return static_cast<int>(QDialog::Rejected);
    managerRan = true;
    manager->show();
    if (!QTest::qWaitForWindowExposed(manager)) return static_cast<int>(QDialog::Rejected);
    QTreeWidget* tree = manager->GetTree();
    tree->expandAll();
    QTreeWidgetItem* formula = nullptr;
    for (int g = 0; g < tree->topLevelItemCount() && !formula; ++g)
      if (tree->topLevelItem(g)->childCount() > 0) formula = tree->topLevelItem(g)->child(0);
    if (!formula) return static_cast<int>(QDialog::Rejected);
    tree->scrollToItem(formula);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(formula).center());
    auto* remove = platform::FindControlAs<QPushButton>(manager, Formuate::CFormuLDlg::IDC_DELETE);
    if (remove) QTest::mouseClick(remove, Qt::LeftButton);
    return static_cast<int>(QDialog::Rejected);
  };
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QTest::keyClick(frame, Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);
  ASSERT_TRUE(managerRan);
  const std::vector<std::string> after = frame->GetWizardFormulaRows();
  ASSERT_EQ(after.size() + 1, before.size());
  std::string deleted;
  for (const std::string& row : before)
    if (std::find(after.begin(), after.end(), row) == after.end()) deleted = row;
  EXPECT_FALSE(wizardHas(deleted)) << deleted;
  EXPECT_TRUE(wizardHas(after.front()));
}

TEST_F(QuillonTest, RunsTheCommandTable) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  std::vector<std::string> opened;
  Headless(*frame, opened);
  platform::RegKey settings;
  settings.Create(platform::RegRoot::CurrentUser, "Software\\Hollis");
  settings.SetStringValue("FeedbackMail", "help@example.com");
  settings.SetStringValue("ForumPage", "javascript:alert(1)");
  platform::ScriptedMessageBoxes boxes({platform::IDCANCEL, platform::IDCANCEL});
  for (unsigned id : frame->GetFrameCommands()) {
    if (id == 57665 || id == 32804) continue;  // closing and disconnecting are run last
    EXPECT_TRUE(frame->OnCommand(id)) << id;
  }
  // The modeless selection tools are made once and shown again while
  // their windows are open.
  selection::CSelectionTools& tools = frame->GetSelectionTools();
  const std::vector<QDialog*> toolWindows{tools.GetConditionSelection(), tools.GetFinanceSelection(),
                                          tools.GetParamOptimize()};
  for (QDialog* tool : toolWindows) ASSERT_NE(tool, nullptr);
  for (unsigned id : {32915u, 32916u, 32917u}) frame->OnCommand(id);
  EXPECT_EQ(toolWindows, (std::vector<QDialog*>{tools.GetConditionSelection(), tools.GetFinanceSelection(),
                                                tools.GetParamOptimize()}));
  EXPECT_TRUE(toolWindows[0]->isVisible());
  // A closed tool is forgotten.
  toolWindows[1]->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(tools.GetFinanceSelection(), nullptr);
  // The scheme chooser is made once and shown again while it is open.
  CStyleDlg* style = frame->GetStyleDialog();
  ASSERT_NE(style, nullptr);
  frame->OnCommand(32822);
  EXPECT_EQ(frame->GetStyleDialog(), style);
  EXPECT_TRUE(style->isVisible());
  // The help and the feedback mail went out; a forum page that is not a
  // web page did not.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], ProgramFile("Quillhelp.chm"));
  EXPECT_EQ(opened[1].rfind("mailto:help@example.com?subject=", 0), 0u);
  EXPECT_EQ(boxes.Shown().size(), 2u) << "the download and restore questions, both cancelled";
  EXPECT_FALSE(frame->IsRestoringDefaults());
  // 32817 again: out of full screen.
  EXPECT_TRUE(frame->IsFullScreen());
  frame->OnCommand(32817);
  EXPECT_FALSE(frame->IsFullScreen());
  // 32872 opened the information browser on category 32872 - 2323; a
  // notice command reuses it, and it keeps that category.
  frame->OnCommand(shell::kNoticeFirst + 4);
  EXPECT_EQ(frame->GetActiveView()->GetPageMain(), kInfoBrowseView);
  EXPECT_EQ(frame->GetActiveView()->GetPageSub(), 30549);
  // The market range selects the class in the quote list.
  frame->OnCommand(shell::kMarketClassFirst + 1);
  EXPECT_EQ(Home()->GetStockTable().GetStocks().front().key.classCode,
            frame->GetMarketDirectory().GetMarketAt(0)->GetStockTableAt(1)->GetClassCode());
  // The menus of the markets and notices were built from the directory.
  ASSERT_NE(frame->FindMenu("报价"), nullptr);
  EXPECT_EQ(frame->FindMenu("报价")->actions().size(), frame->GetMarketDirectory().GetMarketCount());
  ASSERT_NE(frame->FindMenu("公告"), nullptr);
  EXPECT_FALSE(frame->OnCommand(60000)) << "no one has this command";
  // Ctrl+Tab in a view is swallowed; Tab alone is not.
  QKeyEvent ctrlTab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  EXPECT_TRUE(frame->eventFilter(Home(), &ctrlTab));
  EXPECT_FALSE(frame->eventFilter(Home(), &tab));
  frame->OnCommand(32804);
  EXPECT_FALSE(frame->GetLink().IsConnected());
}

// A broadcast reaching the frame's dispatcher shows in the prompt; the
// about and options commands open their dialogs over the program's files
// and site list.
TEST_F(QuillonTest, BroadcastAboutAndOptionsReachTheirDialogs) {
  WriteSites({{"demo", sim.Port()}}, 0);
  hollis::test::WriteFile(ProgramFile("version.ini"), "[Version]\nversion=20100105\n");
  ASSERT_TRUE(Start());
  std::vector<std::string> opened;
  Headless(*frame, opened);

  const std::string message = platform::Utf8ToAnsi("详见 http://news.example/a");
  std::vector<uint8_t> reply(109 + message.size(), 0);
  WriteAt(reply.data(), kPacketTypeOffset, uint16_t{HQ_BROADCAST});
  const std::string line1 = platform::Utf8ToAnsi("即时播报"), line2 = platform::Utf8ToAnsi("收盘提示");
  std::copy(line1.begin(), line1.end(), reply.begin() + 4);
  std::copy(line2.begin(), line2.end(), reply.begin() + 36);
  WriteAt(reply.data(), 105, static_cast<int32_t>(message.size()));
  std::copy(message.begin(), message.end(), reply.begin() + 109);
  frame->GetDispatcher().OnResponse(reply.data(), reply.size(), 0);
  shell::CDialogPrompt* prompt = frame->GetPrompt();
  ASSERT_TRUE(prompt->isVisible());
  EXPECT_EQ(platform::FindControlAs<QLabel>(prompt, shell::CDialogPrompt::IDC_LINE1)->text().toStdString(), "即时播报");
  EXPECT_EQ(platform::FindControlAs<QLabel>(prompt, shell::CDialogPrompt::IDC_LINE2)->text().toStdString(), "收盘提示");
  EXPECT_EQ(prompt->frameGeometry().bottomRight(), frame->frameGeometry().bottomRight());
  prompt->OnLinkClicked(QUrl("#0"));
  EXPECT_EQ(opened, std::vector<std::string>{"http://news.example/a"});

  std::vector<std::string> shown;
  frame->GetDesktopHooksToSet().runDialog = [&](QDialog& dialog) {
    if (auto* about = qobject_cast<CAboutDlg*>(&dialog))
      shown.push_back(platform::FindControlAs<QLabel>(about, CAboutDlg::IDC_VERSION)->text().toStdString());
    if (auto* options = qobject_cast<shell::CCommOptionDlg*>(&dialog))
      shown.push_back(platform::FindControlAs<QComboBox>(options, shell::CCommOptionDlg::IDC_SITES)->itemText(0).toStdString());
    return static_cast<int>(QDialog::Rejected);
  };
  frame->OnCommand(57664);
  frame->OnCommand(32814);
  EXPECT_EQ(shown, (std::vector<std::string>{"20100105 (" + std::to_string(shell::kProgramVersion) + ")",
                                             "[demo]127.0.0.1:" + std::to_string(sim.Port())}));
}

// A VIP customer whose VIP site list has no current site is told so and
// given the communication options over that list while the frame is made.
TEST_F(QuillonTest, AVipCustomerWithoutACurrentSiteIsAskedToChooseOne) {
  WriteSites({{"demo", sim.Port()}}, 0);
  platform::RegKey sites, vipSites;
  ASSERT_EQ(sites.Create(platform::RegRoot::CurrentUser, "Software\\Hollis\\HqSvr"), platform::kRegSuccess);
  ASSERT_EQ(vipSites.Create(platform::RegRoot::CurrentUser, "Software\\Hollis\\VIPSvr"), platform::kRegSuccess);
  sites.SetDWORDValue("ReadVipList", 1);
  sites.SetStringValue("CUST_CLS", "V");
  vipSites.SetStringValue("VIPSET", "V");
  vipSites.SetDWORDValue("CurrentSel", 0xFFFFFFFF);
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
  sites.SetDWORDValue("ReadVipList", 0);
  ASSERT_TRUE(started);
  ASSERT_GE(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "您已经升级为VIP用户，请在VIP站点列表中选择一个站点");
  EXPECT_EQ(boxes.Shown()[0].caption, "提示");
  EXPECT_EQ(shownTitle, "通讯设置");
}

TEST_F(QuillonTest, RestoreDefaultsKeepsTheUserBlocksAndAsksForARestart) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  hollis::test::WriteFile(ProgramFile("config/formu.dat"), "changed");
  hollis::test::WriteFile(ProgramFile("config/tech.ini"), "[x]\r\n");
  hollis::test::WriteFile(ProgramFile("config/UserDef.ini"), "[mine]\r\nkey_temp=0,600000;\r\n");
  platform::ScriptedMessageBoxes boxes({platform::IDOK});
  frame->OnCommand(32958);
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].caption, "警告");
  EXPECT_EQ(boxes.Shown()[1].text, "请重新运行程序");
  EXPECT_NE(hollis::test::ReadFile(ProgramFile("config/formu.dat")), "changed");
  EXPECT_FALSE(Exists(ProgramFile("config/tech.ini")));
  EXPECT_TRUE(Exists(ProgramFile("config/UserDef.ini")));
  frame->close();
  EXPECT_FALSE(Exists(ProgramFile("config/config.ini"))) << "closing writes no settings back";
}

// NETMENU.INI from the quote server: fetched whole, then answered
// "current" by its stamp; the web menu follows it, and its links open
// only when they are web pages.
TEST_F(QuillonTest, FetchesFixedFilesByStampAndDetectsANewerVersion) {
  const std::string menu = platform::Utf8ToAnsi(
      "[资讯(&Z)]\r\nN1=首页^http://www.example.com/\r\nN2=本地^file:///etc/passwd\r\n[帮助(&H)]\r\nN1=论坛^https://forum.example.com/\r\n");
  sim.ServeFile("NETMENU.INI", std::vector<uint8_t>(menu.begin(), menu.end()));
  const std::string version = "[Version]\r\nversion=9\r\n[UpFile]\r\nLANYAO.LZH=1\r\n";
  sim.ServeFile("UP\\VERSION.INI", std::vector<uint8_t>(version.begin(), version.end()));
  const std::string news = platform::Utf8ToAnsi("<p>今日要闻</p>");
  sim.ServeFile("SCROLL.HTM", std::vector<uint8_t>(news.begin(), news.end()));
  hollis::test::WriteFile(ProgramFile("VERSION.INI"), "[Version]\r\nversion=3\r\n");
  sim.KeepBodies();
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  // The newer version is found and offered in the upgrade dialog.
  ASSERT_TRUE(platform::WaitUntil([&] { return frame->GetUpgradeDialog() != nullptr; }, kWaitMs));
  EXPECT_EQ(frame->GetFixedFiles().GetInfomation().GetNewVersion(), 9);
  EXPECT_EQ(frame->GetFixedFiles().GetInfomation().GetFiles().size(), 1u);
  // The news page arrived after the login and the news pane shows it.
  EXPECT_TRUE(platform::WaitUntil([&] { return frame->GetInfoBar()->GetNewsLoads() >= 2; }, kWaitMs));
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("config/SCROLL.HTM")), news);

  frame->GetDispatcher().AskFixedFile("NETMENU.INI");
  ASSERT_TRUE(platform::WaitUntil([&] { return frame->GetNetMenuCount() == 2; }, kWaitMs));
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("config/NETMENU.INI")), menu);
  std::vector<std::string> opened;
  Headless(*frame, opened);
  for (unsigned id = shell::kWebLinkFirst; id < shell::kWebLinkFirst + 3; ++id) frame->OnCommand(id);
  EXPECT_EQ(opened, (std::vector<std::string>{"http://www.example.com/", "https://forum.example.com/"}));

  // Asked again, the request carries the local copy's stamp.
  frame->GetDispatcher().AskFixedFile("NETMENU.INI");
  const int32_t stamp = ByteChecksum(reinterpret_cast<const uint8_t*>(menu.data()), menu.size());
  auto stamped = [&] {
    for (const auto& body : sim.Bodies(0))
      if (body.size() > 8 && ReadAt<uint16_t>(body.data(), 2) == HQ_FILE && ReadAt<int32_t>(body.data(), 4) == stamp)
        return true;
    return false;
  };
  EXPECT_TRUE(platform::WaitUntil(stamped, kWaitMs));
  EXPECT_TRUE(platform::WaitUntil([&] { return frame->GetDispatcher().GetAskedFiles().empty(); }, kWaitMs));
  EXPECT_EQ(frame->GetNetMenuCount(), 2) << "an unchanged file rebuilds the same menu";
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
                                      GetSchemeColor(shell::CIndexStatusBar::kNameColor), hollis::test::kTextTolerance),
            0) << "an index name in the monitor bar";

  // Disconnected, the lamp goes out.
  frame->OnCommand(32804);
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
  EXPECT_EQ(boxes.Shown()[0].text, "解出资源中的公式相关文件出错!");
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

// The trading client reports to the frame's bridge that a customer is
// logged in, from this process and with the recorder as its window.
void LogInTradingClient(shell::CMainFrame& frame, const hollis::test::CopyDataRecorder& client) {
  frame.GetTradeBridge().SetClientProcess(getpid());
  const bridge::BridgeStateRecord state{bridge::JY_STATE, bridge::kTradeLoggedIn, client.Handle()};
  frame.GetTradeBridge().OnCopyData({getpid(), getuid(), 0, bridge::BridgeBytes(state)});
}

TEST_F(QuillonTest, TradeCommandStartsTheTradingClientThroughTheBridge) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  // A stand-in trading client that writes down its command line.
  const std::string program = ProgramFile("client"), arguments = ProgramFile("client.args");
  hollis::test::WriteFile(program, "#!/bin/sh\necho \"$@\" >> \"" + arguments + "\"\n");
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  const std::string expected = "-h" + std::to_string(frame->GetTradeBridge().GetHandle()) + "\n";

  EXPECT_TRUE(frame->OnCommand(32819));
  ASSERT_TRUE(platform::WaitUntil([&] { return hollis::test::ReadFile(arguments) == expected; }, kWaitMs));
  // Before the client reported, the wizard's fast trade starts it too.
  frame->OnWizardResult(6, "22");
  ASSERT_TRUE(platform::WaitUntil([&] { return hollis::test::ReadFile(arguments) == expected + expected; }, kWaitMs));
  EXPECT_EQ(frame->StartFastTrade("99"), 0);

  // Its login reaches the status bar; then "22" shows its window.
  hollis::test::CopyDataRecorder client;
  LogInTradingClient(*frame, client);
  EXPECT_EQ(frame->GetInfoBar()->GetTradeState(), " 交易已登录 ");
  EXPECT_EQ(frame->GetTradeClientState(), bridge::kTradeLoggedIn);
  frame->OnWizardResult(6, "22");
  EXPECT_EQ(client.Types(), std::vector<int32_t>{bridge::JY_SHOW});

  // The client asks to show a stock: outside the quote list it opens in
  // the analysis used last; a market the client does not know finds
  // nothing.
  ViewRequest ranking;
  ranking.kind = kIntSortView;
  ASSERT_NE(frame->OpenView(ranking), nullptr);
  const StockEntry31 stock = frame->GetMarketDirectory().GetMarketAt(0)->GetStockTableAt(0)->GetStocks().front();
  const auto showStock = [&](char market) {
    bridge::BridgeStockRecord record{bridge::JY_SHOW_STOCK, market, {}, 0};
    std::memcpy(record.securityCode, stock.key.code, sizeof record.securityCode);
    frame->GetTradeBridge().OnCopyData({getpid(), getuid(), 0, bridge::BridgeBytes(record)});
  };
  const size_t views = frame->GetViews().size();
  showStock('5');
  EXPECT_EQ(frame->GetViews().size(), views);
  showStock('1');
  CBaseView* shown = frame->GetActiveView();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shell::IsIntradayKind(shown->GetPageMain()));
  EXPECT_EQ(std::memcmp(shown->GetStockTable().GetStocks().front().key.code, stock.key.code, 6), 0);
}

// F6 in a view of one stock brings the quote list up on the user stocks;
// the quote board of the intraday view's price panel places quick orders.
TEST_F(QuillonTest, F6ShowsTheUserStocksAndTheViewsBoardOpensTheQuickDialogs) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const MarketDirectory& directory = frame->GetMarketDirectory();
  StockEntry31 stock{};
  const MarketTable* shanghai = directory.GetMarketAt(0);
  for (int t = 0; shanghai && t < shanghai->GetClassCount() && !IsStockSet(&stock); ++t)
    for (const StockEntry31& entry : shanghai->GetStockTableAt(t)->GetStocks())
      if (!directory.IsIndexStock(entry)) {
        stock = entry;
        break;
      }
  ASSERT_TRUE(IsStockSet(&stock));
  // The user keeps a list of own stocks; the quote list shows a market.
  frame->GetDesktopHooksToSet().runDialog = [](QDialog& dialog) {
    if (auto* lists = dynamic_cast<monitor::CStockListDlg*>(&dialog)) {
      lists->GetStockList()->setCurrentRow(0);
      lists->OnAdd();
      lists->OnSave();
    }
    return static_cast<int>(QDialog::Rejected);
  };
  ASSERT_TRUE(Home()->OnCommand(ID_USER_STOCK_SETTINGS));
  ASSERT_NE(directory.GetMarket(131), nullptr);
  ASSERT_EQ(Home()->SelectClass(0, 0), 1);
  auto* intraday = dynamic_cast<CRealAnaView*>(frame->OpenView(StockRequest(kRealAnaViewStock, -1, stock)));
  ASSERT_NE(intraday, nullptr);
  ASSERT_NE(Home()->GetTable().GetSelectedMarket(), 131);

  QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
  QCoreApplication::sendEvent(intraday, &f6);
  EXPECT_EQ(frame->GetActiveView(), Home());
  EXPECT_EQ(Home()->GetTable().GetSelectedMarket(), 131) << "the user stocks";

  intraday->Activate();
  ASSERT_NE(intraday->GetPricePanel(), nullptr);
  auto* board = dynamic_cast<CDynamicTableStock*>(intraday->GetPricePanel()->GetBoard());
  ASSERT_NE(board, nullptr) << "a stock gets the stock board";
  constexpr int kAsk1 = 5;
  ASSERT_TRUE(platform::WaitUntil([&] { return board->GetItem(kAsk1).m_strValue != kEmptyCellMark; }, kWaitMs))
      << "the board shows the stock's pushed quote";
  intraday->resize(900, 600);
  const QImage picture = intraday->grab().toImage();
  hollis::test::SaveScreenshot(picture, "intraday_quote_board.png");
  RECT caption, value;
  board->GetItemRects(caption, value, kAsk1);
  int priced = 0;
  for (COLORREF colour : {SchemeRiseColor, SchemeFallColor, SchemeFlatColor})
    priced += hollis::test::CountPixels(picture, value, colour, hollis::test::kTextTolerance);
  EXPECT_GT(priced, 5) << "the ask price is drawn in a price colour";

  // With the trading client logged in, a double click on the ask price
  // opens the quick buy dialog at that price; it asks the client for the
  // accounts through the frame's bridge.
  hollis::test::CopyDataRecorder client;
  LogInTradingClient(*frame, client);
  std::string price, code;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    if (auto* field = qobject_cast<QLineEdit*>(platform::FindControl(dialog, 1178))) price = field->text().toStdString();
    if (auto* field = qobject_cast<QLineEdit*>(platform::FindControl(dialog, 1176))) code = field->text().toStdString();
    static_cast<QDialog*>(dialog)->reject();
  });
  // The price at the click: pushes may change the cell while the dialog is
  // open.
  std::string shown = board->GetItem(kAsk1).m_strValue;
  if (!shown.empty() && (shown[0] == '+' || shown[0] == '-' || shown[0] == '=')) shown.erase(0, 1);
  board->OnLButtonDblClk(0, (value.left + value.right) / 2, (value.top + value.bottom) / 2);
  EXPECT_EQ(price, shown);
  EXPECT_EQ(code, std::string(stock.key.code, 6));
  EXPECT_EQ(client.Types(), std::vector<int32_t>{bridge::JY_ACCOUNTS});
}

// The messaging tab's login runs over the server list the program read.
TEST_F(QuillonTest, TradeLoginOpensOverTheProgramsSitesAndBranches) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_FALSE(app->GetBranches().empty());
  int branches = -1;
  frame->GetDesktopHooksToSet().runDialog = [&](QDialog& dialog) {
    EXPECT_NE(dynamic_cast<tradegw::CJYLogin*>(&dialog), nullptr);
    if (auto* combo = qobject_cast<QComboBox*>(platform::FindControl(&dialog, 1003))) branches = combo->count();
    return static_cast<int>(QDialog::Rejected);
  };
  platform::ScriptedMessageBoxes boxes;
  frame->OpenTradeLogin();
  EXPECT_EQ(branches, static_cast<int>(app->GetBranches().size()));
  EXPECT_EQ(frame->GetTradeLoginContext().tradeEntries.size(), app->GetTradeEntries().size());
  EXPECT_FALSE(frame->GetTradeLoginContext().currentSession);
}

// The trading login opened from the frame: a refused login's reason is
// drawn in the skinned status line on the skin's grey, inside the skin's
// rounded outline.
TEST_F(QuillonTest, TheTradeLoginsTextsAndOutlineAreSkinned) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  QImage picture;
  QRect status;
  std::string statusText;
  frame->GetDesktopHooksToSet().runDialog = [&](QDialog& dialog) {
    dialog.resize(360, 260);
    dialog.show();
    if (auto* login = platform::FindControlAs<QPushButton>(&dialog, 1)) QTest::mouseClick(login, Qt::LeftButton);
    auto* line = dynamic_cast<UI::CQmvStatic*>(platform::FindControl(&dialog, 1191));
    if (line) {
      statusText = line->text().toStdString();
      status = QRect(line->mapTo(&dialog, QPoint(0, 0)), line->size());
    }
    picture = dialog.grab().toImage();
    return static_cast<int>(QDialog::Rejected);
  };
  platform::ScriptedMessageBoxes boxes;
  frame->OpenTradeLogin();
  EXPECT_EQ(statusText, "请选择营业部");
  ASSERT_FALSE(picture.isNull());
  hollis::test::SaveScreenshot(picture, "quillon_trade_login.png");
  EXPECT_EQ(QColor(picture.pixel(status.right() - 1, status.bottom() - 1)), QColor(194, 194, 194));
  EXPECT_GT(hollis::test::CountPixels(picture, RECT{status.left(), status.top(), status.right(), status.bottom()},
                                      RGB(0, 0, 0), hollis::test::kTextTolerance),
            0)
      << "the status text is drawn";
  // The frame's left side, half-way down the fill, in the frame's grey.
  EXPECT_EQ(QColor(picture.pixel(0, picture.height() / 2)), QColor(100, 100, 100));
}

// Ctrl+Z in the quote list sends the frame to the tray: the mini window
// shows the selected stock topmost, asks for its quotes and takes the
// server's pushes; a double click on it brings the frame back.
TEST_F(QuillonTest, CtrlZHidesTheFrameBehindTheMiniWindowUntilADoubleClick) {
  sim.KeepBodies();
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  ASSERT_TRUE(frame->isVisible());
  StockEntry31 selected;
  ASSERT_TRUE(Home()->GetTable().GetSelectedStock(selected));

  QKeyEvent ctrlZ(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
  QCoreApplication::sendEvent(Home(), &ctrlZ);
  shell::CMiniWindow& mini = frame->GetMiniWindow();
  EXPECT_FALSE(frame->isVisible());
  EXPECT_TRUE(mini.isVisible());
  EXPECT_TRUE(mini.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(frame->GetTrayIcon()->isVisible());
  EXPECT_TRUE(StockKey::IsEqual(mini.GetQuotes().GetStock().key, selected.key));
  EXPECT_TRUE(platform::WaitUntil(
      [&] {
        for (const auto& body : sim.Bodies(0))
          if (body.size() == shell::CMiniQuotes::kRequestSize && ReadAt<uint16_t>(body.data(), 2) == HQ_REALTIME &&
              std::memcmp(body.data() + 6, &selected.key, sizeof(StockKey)) == 0)
            return true;
        return false;
      },
      kWaitMs))
      << "the mini window asked for its three quotes";

  // A push of the stock reaches the mini window through the dispatcher.
  ASSERT_TRUE(sim.SendBody(0, detail_test::Push(selected.key, detail_test::Quote(12.34f, 100, 1234), 0)));
  EXPECT_TRUE(platform::WaitUntil([&] { return mini.GetQuotes().GetQuote().last == 12.34f; }, kWaitMs));

  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(mini.mapToGlobal(QPoint(2, 2))),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&mini, &doubleClick);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_FALSE(mini.isVisible());
  EXPECT_FALSE(frame->GetTrayIcon()->isVisible());

  // Auto-hide hides the mini window while the cursor is off the tray icon;
  // a double click on the icon brings the frame back.
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
  QCoreApplication::sendEvent(Home(), &again);
  ASSERT_TRUE(mini.isVisible());
  EXPECT_TRUE(frame->OnCommand(32955));
  EXPECT_TRUE(platform::WaitUntil([&] { return !mini.isVisible(); }, kWaitMs));
  emit frame->GetTrayIcon()->activated(QSystemTrayIcon::DoubleClick);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_FALSE(frame->GetTrayIcon()->isVisible());
}

// The stock intraday view subscribes to its stock and the stocks drawn
// over its chart.
TEST_F(QuillonTest, TheIntradayViewsOverlaysJoinTheSubscription) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const std::vector<StockEntry31>& shares = Home()->GetStockTable().GetStocks();
  ASSERT_GE(shares.size(), 2u);
  const StockEntry31 stock = shares[0], other = shares[1];
  ASSERT_TRUE(OverlayFile(platform::ProgramFolder())
                  .Write(stock.key.code, {{other.key.market, std::string(other.key.code, 6)}}));
  CBaseView* intraday = frame->OpenView(StockRequest(kRealAnaViewStock, -1, stock));
  ASSERT_NE(intraday, nullptr);
  intraday->Refresh();
  const std::vector<StockEntry31>& subscribed = frame->GetDispatcher().GetSubscribedStocks().GetStocks();
  const auto has = [&](const StockEntry31& wanted) {
    return std::any_of(subscribed.begin(), subscribed.end(),
                       [&](const StockEntry31& entry) { return StockKey::IsEqual(entry.key, wanted.key); });
  };
  EXPECT_TRUE(has(stock));
  EXPECT_TRUE(has(other));
}

// Keys typed as the user types them: the first in the quote list, which
// opens the keyboard wizard, the rest in the wizard's edit, which then has
// the focus; Enter chooses the selected row.
void TypeIntoWizard(QWidget& first, shell::CKeyDlg& wizard, const std::string& keys) {
  for (size_t n = 0; n < keys.size(); ++n) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (keys[n] - '0'), Qt::NoModifier, QString(QChar(keys[n])));
    QApplication::sendEvent(n == 0 ? &first : static_cast<QWidget*>(wizard.GetEdit()), &press);
  }
}

void PressEnter(shell::CKeyDlg& wizard) {
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(wizard.GetEdit(), &enter);
}

std::string SelectedWizardRow(shell::CKeyDlg& wizard) {
  const QListWidgetItem* item = wizard.GetList()->currentItem();
  return item ? item->text().toStdString() : std::string();
}

TEST_F(QuillonTest, TypingInTheQuoteListPicksAStockThroughTheKeyboardWizard) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  shell::CKeyDlg& wizard = frame->GetKeyDlg();
  // The markets' stocks and the quote list's rankings are among the rows.
  EXPECT_TRUE(platform::WaitUntil([&] { return wizard.GetRows().Contains("000016\t上证50,沪"); }, kWaitMs));
  const std::vector<std::string>& rows = wizard.GetRows().GetRows();
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string& row) { return row.rfind(".2", 0) == 0; }));
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string& row) { return row.rfind("MACD\t", 0) == 0; }));
  EXPECT_FALSE(wizard.isVisible());
  ASSERT_EQ(Home()->SelectClass(0, 0), 1);  // the Shanghai indices

  // "016" stands for 000016, which the quote list shows: it selects it.
  TypeIntoWizard(*Home(), wizard, "016");
  EXPECT_TRUE(wizard.isVisible());
  EXPECT_EQ(wizard.GetEdit()->text(), "016");
  EXPECT_EQ(SelectedWizardRow(wizard), "000016\t上证50,沪");
  // Shown the first time, it sits in the frame's bottom right corner; two
  // raised bands cross its top.
  const QPoint corner = frame->mapToGlobal(frame->rect().bottomRight());
  EXPECT_EQ(wizard.frameGeometry().bottomRight(), corner - QPoint(5, 5));
  const QImage picture = wizard.grab().toImage();
  hollis::test::SaveScreenshot(picture, "keyboard_wizard.png");
  const QColor light = wizard.palette().color(QPalette::Light), dark = wizard.palette().color(QPalette::Dark);
  for (int y : {3, 6}) EXPECT_EQ(picture.pixel(picture.width() / 2, y), light.rgb()) << y;
  for (int y : {5, 8}) EXPECT_EQ(picture.pixel(picture.width() / 2, y), dark.rgb()) << y;
  const size_t views = frame->GetViews().size();
  PressEnter(wizard);
  EXPECT_FALSE(wizard.isVisible());
  StockEntry31 selected{};
  ASSERT_TRUE(Home()->GetTable().GetSelectedStock(selected));
  EXPECT_EQ(std::string(selected.key.code, 6), "000016");
  EXPECT_EQ(frame->GetViews().size(), views);

  // "601" stands for 600001, an A share: its analysis view opens.
  TypeIntoWizard(*Home(), wizard, "601");
  EXPECT_EQ(wizard.GetEdit()->text(), "601") << "the input starts afresh";
  EXPECT_EQ(SelectedWizardRow(wizard).rfind("600001\t", 0), 0u);
  PressEnter(wizard);
  CBaseView* shown = frame->GetActiveView();
  ASSERT_NE(shown, Home());
  EXPECT_TRUE(shell::IsIntradayKind(shown->GetPageMain()) || shell::IsTechnicalKind(shown->GetPageMain()));
  EXPECT_EQ(std::string(shown->GetStockTable().GetStocks().front().key.code, 6), "600001");

  // Enter on an empty list only hides the wizard.
  wizard.TypeText("ZZZZ");
  EXPECT_TRUE(wizard.isVisible());
  EXPECT_EQ(wizard.GetList()->count(), 0);
  PressEnter(wizard);
  EXPECT_FALSE(wizard.isVisible());
  EXPECT_TRUE(wizard.GetEdit()->text().isEmpty());
  EXPECT_EQ(frame->GetActiveView(), shown);
}

TEST_F(QuillonTest, KeyboardWizardSortsByARankingAndOpensTheServersShortcuts) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  shell::CKeyDlg& wizard = frame->GetKeyDlg();

  // "." has no key code of its own in the views, yet it opens the wizard;
  // a ranking row sorts the quote list by its column.
  QKeyEvent dot(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, ".");
  QApplication::sendEvent(Home(), &dot);
  ASSERT_TRUE(wizard.isVisible());
  TypeIntoWizard(*wizard.GetEdit(), wizard, "201");
  const std::string ranking = SelectedWizardRow(wizard);
  ASSERT_EQ(ranking.rfind(".201\t", 0), 0u) << ranking;
  PressEnter(wizard);
  const auto sortedBy = [&] {
    const CGridColProp* column = Home()->GetTable().GetSortColumn();
    return column && ".201\t" + column->GetCaption() + "排名" == ranking;
  };
  EXPECT_TRUE(platform::WaitUntil(sortedBy, kWaitMs));

  // The server's shortcuts, as its list arrives: a class by change, a
  // class ranking, and the notice pages every list ends with.
  std::vector<uint8_t> list(6, 0);
  WriteAt(list.data(), kPacketTypeOffset, uint16_t{HQ_SHORTCUT_LIST});
  WriteAt(list.data(), 4, uint16_t{2});
  for (const shell::ShortcutEntry& record :
       {shell::MakeShortcut("61", 4, "深证A股", 1, 1), shell::MakeShortcut("65", 5, "深A排名", 1, 1)})
    list.insert(list.end(), record.bytes, record.bytes + sizeof record.bytes);
  frame->GetDispatcher().OnResponse(list.data(), list.size(), 1);
  ASSERT_TRUE(wizard.GetRows().Contains("61\t深证A股"));
  ASSERT_TRUE(wizard.GetRows().Contains("77\t今日提示"));

  frame->OnWizardResult(shell::kWizardHotKey, "61");
  EXPECT_EQ(frame->GetActiveView(), Home());
  EXPECT_EQ(Home()->GetStockTable().GetStocks().front().key.market, 1);
  EXPECT_EQ(Home()->GetStockTable().GetStocks().front().key.classCode, 1);
  frame->OnWizardResult(shell::kWizardHotKey, "65");
  EXPECT_EQ(frame->GetActiveView()->GetPageMain(), kIntSortView);
  frame->OnWizardResult(shell::kWizardHotKey, "77");
  EXPECT_EQ(frame->GetActiveView()->GetPageMain(), kInfoBrowseView);
  EXPECT_EQ(frame->GetActiveView()->GetPageSub(), 6);
}

// The batch download through the frame's request path: the dialog of
// command 32913 with its date range on the demo market's last days.
shell::CDataDownDlg* OpenDataDownload(shell::CMainFrame& frame, const std::vector<StockEntry31>& stocks) {
  frame.OnCommand(32913);
  shell::CDataDownDlg* dialog = frame.GetDataDownDialog();
  if (!dialog) return nullptr;
  std::vector<std::string> rows;
  for (const StockEntry31& stock : stocks) rows.push_back(shell::CDataDownload::StockRowText(stock));
  dialog->AddStocks(rows);
  platform::FindControlAs<QDateEdit>(dialog, 1106)->setDate(QDate(2009, 12, 1));
  platform::FindControlAs<QDateEdit>(dialog, 1107)->setDate(QDate(2009, 12, 18));
  platform::FindControlAs<QCheckBox>(dialog, 1045)->setChecked(true);
  return dialog;
}

std::vector<StockEntry31> AShares(const MarketDirectory& directory, size_t count) {
  std::vector<StockEntry31> stocks;
  for (int market : {0, 1}) {
    const StockTable* table = directory.GetStockTable(market, 1);
    if (!table) continue;
    for (const StockEntry31& stock : table->GetStocks())
      if (stocks.size() < count) stocks.push_back(stock);
  }
  return stocks;
}

// Day bars of the range, in time order, one a day.
bool IsWholeDayFile(const std::vector<KLineBar>& bars) {
  for (size_t i = 0; i < bars.size(); ++i) {
    if (bars[i].time < 20091201 || bars[i].time > 20091218) return false;
    if (i > 0 && bars[i].time <= bars[i - 1].time) return false;
  }
  return true;
}

TEST_F(QuillonTest, DataDownloadStoresTheDayBarsOfDemoStocks) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const std::vector<StockEntry31> stocks = AShares(frame->GetMarketDirectory(), 3);
  ASSERT_EQ(stocks.size(), 3u);
  shell::CDataDownDlg* dialog = OpenDataDownload(*frame, stocks);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(platform::FindControlAs<QLabel>(dialog, 1109)->text().toStdString(), "股票总数: 3");
  dialog->OnStartStop();
  ASSERT_TRUE(platform::WaitUntil([&] { return dialog->GetDownload().IsFinished(); }, kWaitMs));
  EXPECT_EQ(dialog->windowTitle().toStdString(), "数据下载 -- 下载完成");
  for (const StockEntry31& stock : stocks) {
    const std::vector<KLineBar> bars = ReadKLineFile(platform::ProgramFolder(), stock.key, 1);
    EXPECT_GE(bars.size(), 13u) << "the weekdays from December 1st on";
    EXPECT_TRUE(IsWholeDayFile(bars));
  }
  // Closing forgets the dialog; the command makes a new one.
  dialog->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frame->GetDataDownDialog(), nullptr);
}

TEST_F(QuillonTest, DataDownloadEndsWithAMessageWhenTheLinkIsCut) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const std::vector<StockEntry31> stocks = AShares(frame->GetMarketDirectory(), 40);
  shell::CDataDownDlg* dialog = OpenDataDownload(*frame, stocks);
  ASSERT_NE(dialog, nullptr);
  dialog->OnStartStop();
  ASSERT_TRUE(dialog->GetDownload().IsRunning());
  ASSERT_TRUE(platform::WaitUntil([&] { return dialog->GetDownload().GetCurrentRow() >= 2; }, kWaitMs));
  sim.CloseClient(0);
  ASSERT_TRUE(platform::WaitUntil([&] { return !dialog->GetDownload().IsRunning(); }, kWaitMs));
  EXPECT_EQ(platform::FindControlAs<CTextProgressCtrl>(dialog, 1105)->GetText(), "网络断开...请重新连接服务器");
  EXPECT_EQ(dialog->windowTitle().toStdString(), "数据下载 - 网络断开");
  EXPECT_TRUE(platform::FindControl(dialog, 1002)->isEnabled());
  // What was stored is whole: each file holds the range's bars or none.
  size_t stored = 0;
  for (const StockEntry31& stock : stocks) {
    const std::vector<KLineBar> bars = ReadKLineFile(platform::ProgramFolder(), stock.key, 1);
    EXPECT_TRUE(bars.empty() || bars.size() >= 13u);
    EXPECT_TRUE(IsWholeDayFile(bars));
    stored += bars.empty() ? 0 : 1;
  }
  EXPECT_GE(stored, 2u);
  EXPECT_LT(stored, stocks.size());
}

TEST_F(QuillonTest, RankingViewFillsFromTheServerAndEnterOpensTheStock) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->OpenRankingForKey(0, 1);
  auto* view = dynamic_cast<CIntSortView*>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  CReportTable* risers = view->GetSumSort()->GetList(0);
  ASSERT_TRUE(platform::WaitUntil([&] { return risers->GetRowCount() > 0; }, kWaitMs));
  const std::string name = view->GetSumSort()->GetSelectedName();
  ASSERT_FALSE(name.empty());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(view, &enter);
  CBaseView* opened = frame->GetActiveView();
  ASSERT_NE(opened, view);
  EXPECT_TRUE(shell::IsIntradayKind(opened->GetPageMain()) || shell::IsTechnicalKind(opened->GetPageMain()));
  StockEntry31 stock{};
  opened->GetCurStock(&stock);
  if (!IsStockSet(&stock)) stock = opened->GetStockTable().GetStocks().front();
  EXPECT_EQ(platform::AnsiToUtf8(std::string_view(stock.name, strnlen(stock.name, sizeof(stock.name)))), name);
}

}  // namespace

// An alarm set before the start: the stock is watched once its market is
// known, a push that crosses the condition shows one line in the pop-up,
// the same push again adds none, and a push back below closes it. The
// alarm command runs the settings dialog over the same file.
TEST_F(QuillonTest, AQuotePushCrossingAnAlarmShowsOneLineInThePopUp) {
  DemoMarket demo;
  StockEntry31 stock{};
  for (const StockEntry31& entry : demo.GetStocks().GetStocks())
    if (entry.key.market == 0 && entry.key.classCode == 1) {
      stock = entry;
      break;
    }
  const std::string section =
      std::string(stock.key.code, 6) + platform::AnsiToUtf8(FixedFieldText(stock.name, sizeof stock.name));
  std::filesystem::create_directories(ProgramFile("config"));
  ASSERT_TRUE(platform::WritePrivateProfileString(section, "最新价高于", "1000.00", ProgramFile("config/alarm.ini")));
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  shell::CFrameAlarms& alarms = frame->GetAlarms();
  ASSERT_TRUE(alarms.GetWatchList().IsInAlarmList(stock.key));
  const std::vector<StockEntry31>& subscribed = frame->GetDispatcher().GetSubscribedStocks().GetStocks();
  EXPECT_TRUE(std::any_of(subscribed.begin(), subscribed.end(),
                          [&](const StockEntry31& entry) { return StockKey::IsEqual(entry.key, stock.key); }));

  monitor::CShowAlarmWnd& popup = *alarms.GetPopup();
  const auto push = [&](float last) {
    QuoteRecord129 quote = detail_test::Quote(last, 100, 100 * last);
    quote.prevClose = 900;
    const std::vector<uint8_t> reply = detail_test::Push(stock.key, quote, 0);
    frame->GetDispatcher().OnResponse(reply.data(), reply.size(), 0);
  };
  push(1234.5f);
  ASSERT_EQ(popup.GetLines().size(), 1u);
  EXPECT_NE(popup.GetLines()[0].find(section + " 的最新价 = 1234.50 , 高于报警值[1000.00]"), std::string::npos);
  EXPECT_TRUE(popup.isVisible());
  EXPECT_NE(QApplication::activeWindow(), &popup);
  const std::string first = popup.GetLines()[0];
  push(1234.5f);
  ASSERT_EQ(popup.GetLines().size(), 1u);
  EXPECT_EQ(popup.GetLines()[0], first);
  push(999.0f);
  EXPECT_TRUE(popup.GetLines().empty());
  EXPECT_FALSE(popup.isVisible());

  int rows = -1;
  frame->GetDesktopHooksToSet().runDialog = [&rows](QDialog& dialog) {
    if (auto* settings = dynamic_cast<monitor::CAlarmSetDialog*>(&dialog))
      rows = settings->GetAlarmList()->topLevelItemCount();
    return static_cast<int>(QDialog::Rejected);
  };
  EXPECT_TRUE(frame->OnCommand(32941));
  EXPECT_EQ(rows, 1);
}

namespace {

// The HQ_INFO_TEXT requests the quote site received for an item.
int TextRequestsFor(const hqsim::HqSim& sim, int32_t id) {
  int count = 0;
  for (int client = 0; client < sim.ClientCount(); ++client)
    for (const auto& body : sim.Bodies(client))
      if (body.size() == 22 && ReadAt<uint16_t>(body.data(), 2) == HQ_INFO_TEXT && ReadAt<int32_t>(body.data(), 14) == id)
        ++count;
  return count;
}

bool Shows(CText* pane, const std::string& text) {
  return pane && pane->GetWindow() && pane->GetWindow()->toPlainText().contains(QString::fromStdString(text));
}

// Information from the server: the tips of the day pop up after the login,
// F10 of a demo stock lists its sections with their texts, and a text
// asked again is answered from the store without asking the server.
TEST_F(QuillonTest, TipsPopUpAndF10ShowsTheSectionsOfAStock) {
  sim.KeepBodies();
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->resize(1000, 640);
  ASSERT_TRUE(platform::WaitUntil(
      [&] {
        CMineDlg* tips = frame->GetNoticeDialog();
        return tips && tips->GetTitleList()->count() == 5 &&
               tips->GetTextControl()->toPlainText().contains(QStringLiteral("演示资讯正文"));
      },
      kWaitMs));
  EXPECT_EQ(frame->GetNoticeDialog()->windowTitle(), "今日提示");
  // The offscreen platform activates every window it shows, so the pop-up's
  // promise to leave the keyboard alone is read from its attribute.
  EXPECT_TRUE(frame->GetNoticeDialog()->testAttribute(Qt::WA_ShowWithoutActivating));

  // F10 on the quote list's selected stock.
  StockEntry31 selected;
  ASSERT_TRUE(Home()->GetTable().GetSelectedStock(selected));
  Home()->HandleKeyDown(VK_F10, 0);
  auto* f10 = qobject_cast<CF10View*>(frame->GetActiveView());
  ASSERT_NE(f10, nullptr);
  EXPECT_EQ(f10->GetSubKind(), 1);
  CInfoBrowser& browser = *f10->GetBrowser();
  ASSERT_TRUE(platform::WaitUntil(
      [&] { return browser.GetList()->GetRowCount() == 5 && Shows(browser.GetTextPane(), "演示资讯正文"); }, kWaitMs));
  std::vector<std::string> row;
  browser.GetList()->GetRowText(0, row);
  const std::string code(selected.key.code, 6);
  EXPECT_EQ(row[0], "公司概况 " + code);
  EXPECT_EQ(browser.GetList()->GetCodeText(), code);

  const QImage picture = frame->grab().toImage();
  hollis::test::SaveScreenshot(picture, "f10_view.png");
  const QPoint origin = f10->mapTo(frame, QPoint(0, 0));
  const RECT text = browser.GetTextPane()->GetRect();
  const RECT textBand{origin.x() + text.left, origin.y() + text.top, origin.x() + text.right, origin.y() + text.top + 40};
  EXPECT_GT(hollis::test::CountPixels(picture, textBand, GetSchemeColor(49), hollis::test::kTextTolerance), 0)
      << "the text in the scheme's information text colour";
  const RECT title = browser.GetList()->GetTitleRect();
  const RECT titleBand{origin.x() + title.left, origin.y() + title.top, origin.x() + title.right, origin.y() + title.bottom};
  EXPECT_GT(hollis::test::CountPixels(picture, titleBand, GetSchemeColor(CF10ListTable::kCodeColour),
                                      hollis::test::kTextTolerance),
            0)
      << "the stock's code in the title band";

  // The first section again: its stored text is shown and not asked for.
  const int32_t firstId = ReadAt<int32_t>(browser.GetPendingRequest().data(), 14);
  ASSERT_TRUE(platform::WaitUntil([&] { return TextRequestsFor(sim, firstId) == 1; }, kWaitMs));
  browser.SelectEntry(1);
  const int32_t secondId = ReadAt<int32_t>(browser.GetPendingRequest().data(), 14);
  ASSERT_TRUE(platform::WaitUntil([&] { return Shows(browser.GetTextPane(), std::to_string(secondId)); }, kWaitMs));
  browser.SelectEntry(0);
  EXPECT_TRUE(Shows(browser.GetTextPane(), std::to_string(firstId))) << "answered at once from the store";
  browser.SelectEntry(2);  // a text the store lacks goes out behind any earlier request
  const int32_t thirdId = ReadAt<int32_t>(browser.GetPendingRequest().data(), 14);
  ASSERT_TRUE(platform::WaitUntil([&] { return TextRequestsFor(sim, thirdId) == 1; }, kWaitMs));
  EXPECT_EQ(TextRequestsFor(sim, firstId), 1);
}

// The notice menu opens the information browser on an exchange's
// announcements; Ctrl+M on an intraday chart with an information mark
// shows the mark's text.
TEST_F(QuillonTest, NoticeMenuFillsTheBrowserAndCtrlMShowsAMark) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->resize(1000, 640);
  ASSERT_TRUE(frame->OnCommand(shell::kNoticeFirst));
  auto* browser = qobject_cast<CInfoBrowseView*>(frame->GetActiveView());
  ASSERT_NE(browser, nullptr);
  ASSERT_TRUE(platform::WaitUntil(
      [&] { return browser->GetSubTable()->GetRowCount() == 5 && Shows(browser->GetTextPane(), "演示资讯正文"); },
      kWaitMs));
  EXPECT_EQ(browser->GetMainTable()->GetKind(), CInfoMainTable::kExchangeKind);
  const QImage picture = frame->grab().toImage();
  hollis::test::SaveScreenshot(picture, "info_browser.png");
  const QPoint origin = browser->mapTo(frame, QPoint(0, 0));
  const RECT categories = browser->GetMainTable()->GetCellRect();
  const RECT band{origin.x() + categories.left, origin.y() + categories.top, origin.x() + categories.right,
                  origin.y() + categories.bottom};
  EXPECT_GT(hollis::test::CountPixels(picture, band, GetSchemeColor(56), hollis::test::kTextTolerance), 0)
      << "the category names";
  const RECT text = browser->GetTextPane()->GetRect();
  const RECT textBand{origin.x() + text.left, origin.y() + text.top, origin.x() + text.right, origin.y() + text.top + 40};
  EXPECT_GT(hollis::test::CountPixels(picture, textBand, GetSchemeColor(49), hollis::test::kTextTolerance), 0);

  // The intraday chart of a share: its mark arrives, Ctrl+M shows its text.
  StockEntry31 stock;
  ASSERT_TRUE(Home()->GetTable().GetSelectedStock(stock));
  auto* intraday = qobject_cast<CRealAnaView*>(frame->OpenView(StockRequest(kRealAnaViewStock, -1, stock)));
  ASSERT_NE(intraday, nullptr);
  ASSERT_TRUE(platform::WaitUntil([&] { return intraday->GetChart().IsIconShown() != 0; }, kWaitMs));
  CMineDlg* marks = intraday->GetMineDialog();
  ASSERT_NE(marks, nullptr);
  EXPECT_FALSE(marks->isVisible());
  intraday->HandleKeyDown('M', kKeyControl);
  EXPECT_TRUE(marks->isVisible());
  EXPECT_EQ(marks->GetTitleList()->count(), 5);
  EXPECT_TRUE(platform::WaitUntil(
      [&] { return marks->GetTextControl()->toPlainText().contains(QStringLiteral("演示资讯正文")); }, kWaitMs));
}

// Counts the close events a window receives.
struct CloseCounter : QObject {
  int closes = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) ++closes;
    return false;
  }
};

std::vector<uint8_t> AnsiBytes(const std::string& text) {
  const std::string ansi = platform::Utf8ToAnsi(text);
  return std::vector<uint8_t>(ansi.begin(), ansi.end());
}

}  // namespace

// A newer version from the quote server: offered with the frame hidden,
// fetched file by file (the archive first, unpacked only after the last
// file), unpacked into Up while the dialog counts the entries, the marker
// written and the program closed; the loader then puts the files in place
// and starts the new program, which keeps the old one's permission to run.
TEST_F(QuillonTest, UpgradesThroughTheDialogThenTheLoaderStartsTheNewProgram) {
  std::vector<uint8_t> newProgram;
  ASSERT_TRUE(platform::ReadWholeFile(STANDIN_QUILLON, newProgram));
  hollis::test::WriteFile(ProgramFile("Quillon"), "#!/bin/sh\nexit 3\n");
  ASSERT_EQ(chmod(ProgramFile("Quillon").c_str(), 0755), 0);
  hollis::test::WriteFile(ProgramFile("VERSION.INI"), "[Version]\r\nversion=3\r\n");
  sim.ServeFile("UP\\VERSION.INI", AnsiBytes("[Version]\r\nversion=9\r\n[UpFile]\r\nLANYAO.LZH=\r\nNOTES.TXT=config\r\n"
                                            "Quillon=\r\n[UpInfo]\r\ni1=新的行情程序\r\n"));
  sim.ServeFile("UP\\LANYAO.LZH", sim::BuildUpdateArchive({{true, "lanyao", {}},
                                                          {false, "lanyao\\说明.txt", AnsiBytes("新版本")},
                                                          {false, "Quillon", newProgram}}));
  sim.ServeFile("UP\\NOTES.TXT", AnsiBytes("notes"));
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  shell::CInfomationDlg* dialog = nullptr;
  ASSERT_TRUE(platform::WaitUntil([&] { return (dialog = frame->GetUpgradeDialog()) && dialog->isVisible(); }, kWaitMs));
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(platform::FindControlAs<QLineEdit>(dialog, shell::CInfomationDlg::IDC_OLD_VERSION)->text(), "3");
  EXPECT_EQ(platform::FindControlAs<QLineEdit>(dialog, shell::CInfomationDlg::IDC_NEW_VERSION)->text(), "9");
  QTreeWidget* files = dialog->GetFileList();
  ASSERT_EQ(files->topLevelItemCount(), 3);
  EXPECT_EQ(files->topLevelItem(2)->text(0), "QUILLON");

  // The closing message: the dialog is pictured as it stands then.
  std::vector<std::string> boxes;
  QImage picture;
  const platform::MessageBoxPresenter previous = platform::SetMessageBoxPresenter([&](const platform::MessageBoxRequest& box) {
    boxes.push_back(box.caption + ":" + box.text);
    picture = dialog->grab().toImage();
    return platform::IDOK;
  });
  CloseCounter closes;
  frame->installEventFilter(&closes);
  platform::FindControlAs<QPushButton>(dialog, shell::CInfomationDlg::IDC_START)->click();
  EXPECT_TRUE(platform::WaitUntil([&] { return closes.closes > 0; }, kWaitMs));
  platform::SetMessageBoxPresenter(previous);
  EXPECT_EQ(boxes, (std::vector<std::string>{"提示:请重新运行软件以完成升级..."}));
  ASSERT_EQ(dialog->GetArchiveRow(), 3);
  QTreeWidgetItem* unpack = files->topLevelItem(3);
  EXPECT_EQ(unpack->text(0), "解压 Lanyao.LZH");
  EXPECT_EQ(unpack->text(1), "解压:***");
  EXPECT_EQ(files->topLevelItem(1)->text(1).left(4), "总长度:") << "each file's row shows its download";
  hollis::test::SaveScreenshot(picture, "upgrade_unpack.png");
  const QRect cell = files->visualItemRect(unpack).translated(files->viewport()->mapTo(dialog, QPoint(0, 0)));
  const int statusLeft = cell.left() + files->columnWidth(0);
  EXPECT_GT(hollis::test::CountPixels(picture, RECT{statusLeft, cell.top(), cell.right(), cell.bottom()}, RGB(0, 0, 0),
                                      hollis::test::kTextTolerance),
            0)
      << "the unpack status is drawn";

  const std::string marker = ProgramFile("Up/ok.dat");
  EXPECT_EQ(hollis::test::ReadFile(marker), marker);
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("Up/lanyao/说明.txt")), platform::Utf8ToAnsi("新版本"));

  // The next start goes through the loader.
  const std::string program = platform::ProgramFolder();
  auto started = platform::NamedEvent::OpenOrCreate(StandInStartedEvent(program));
  ASSERT_TRUE(started);
  EXPECT_EQ(platform::RunProgram(LOAD_PROGRAM, {}), 0);
  EXPECT_TRUE(started->Wait(kWaitMs));
  platform::NamedEvent::Remove(StandInStartedEvent(program));
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile(kStandInArgsFile)), "-n\n");
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("Quillon")), std::string(newProgram.begin(), newProgram.end()));
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("config/NOTES.TXT")), "notes");
  EXPECT_FALSE(Exists(marker));
}

// "退出" while the files are fetched closes the program without the
// marker, so the loader applies nothing.
TEST_F(QuillonTest, QuittingTheUpgradeWritesNoMarker) {
  hollis::test::WriteFile(ProgramFile("VERSION.INI"), "[Version]\r\nversion=3\r\n");
  sim.ServeFile("UP\\VERSION.INI", AnsiBytes("[Version]\r\nversion=4\r\n[UpFile]\r\nA.DLL=\r\nB.DLL=\r\n"));
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  shell::CInfomationDlg* dialog = nullptr;
  ASSERT_TRUE(platform::WaitUntil([&] { return (dialog = frame->GetUpgradeDialog()) && dialog->isVisible(); }, kWaitMs));
  CloseCounter closes;
  frame->installEventFilter(&closes);
  platform::FindControlAs<QPushButton>(dialog, shell::CInfomationDlg::IDC_START)->click();
  EXPECT_TRUE(frame->GetFixedFiles().GetInfomation().IsDownloading());
  platform::FindControlAs<QPushButton>(dialog, shell::CInfomationDlg::IDC_QUIT)->click();
  EXPECT_TRUE(platform::WaitUntil([&] { return closes.closes > 0; }, kWaitMs));
  EXPECT_FALSE(Exists(ProgramFile("Up/ok.dat")));
}

// The loader and the registry text of an upgrade the user started are
// applied as they arrive: the loader replaces the program folder's, and
// the registry tool imports the registry text.
TEST_F(QuillonTest, AStartedUpgradeReplacesTheLoaderAndImportsTheRegistryText) {
  std::vector<uint8_t> tool;
  ASSERT_TRUE(platform::ReadWholeFile(BREVANE_PROGRAM, tool));
  hollis::test::WriteFile(ProgramFile("Brevane"), std::string(tool.begin(), tool.end()));
  ASSERT_EQ(chmod(ProgramFile("Brevane").c_str(), 0755), 0);
  hollis::test::WriteFile(ProgramFile("LOAD"), "old loader");
  ASSERT_EQ(chmod(ProgramFile("LOAD").c_str(), 0755), 0);
  hollis::test::WriteFile(ProgramFile("VERSION.INI"), "[Version]\r\nversion=3\r\n");
  sim.ServeFile("UP\\VERSION.INI", AnsiBytes("[Version]\r\nversion=4\r\n[UpFile]\r\nLOAD.EXE=\r\nREG.INI=\r\n"));
  sim.ServeFile("UP\\LOAD.EXE", AnsiBytes("new loader"));
  sim.ServeFile("UP\\REG.INI", AnsiBytes("REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Hollis\\Upgraded]\r\n"
                                        "\"版本\"=\"4\"\r\n"));
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  shell::CInfomationDlg* dialog = nullptr;
  ASSERT_TRUE(platform::WaitUntil([&] { return (dialog = frame->GetUpgradeDialog()) && dialog->isVisible(); }, kWaitMs));
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("LOAD")), "old loader") << "nothing is applied before the start";
  platform::ScriptedMessageBoxes boxes({platform::IDOK});
  CloseCounter closes;
  frame->installEventFilter(&closes);
  auto* start = platform::FindControlAs<QPushButton>(dialog, shell::CInfomationDlg::IDC_START);
  ASSERT_NE(start, nullptr);
  QTest::mouseClick(start, Qt::LeftButton);
  EXPECT_TRUE(platform::WaitUntil([&] { return closes.closes > 0; }, kWaitMs));
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("LOAD")), "new loader");
  struct stat loader {};
  ASSERT_EQ(stat(ProgramFile("LOAD").c_str(), &loader), 0);
  EXPECT_EQ(loader.st_mode & 0777, 0755u);
  EXPECT_FALSE(Exists(ProgramFile("Up/LOAD.EXE")));
  std::string value;
  EXPECT_TRUE(platform::WaitUntil(
      [&] {
        platform::RegKey key;
        return key.Open(platform::RegRoot::CurrentUser, "Software\\Hollis\\Upgraded") == platform::kRegSuccess &&
               key.QueryStringValue("版本", value) == platform::kRegSuccess;
      },
      kWaitMs));
  EXPECT_EQ(value, "4");
}

// ---- the charts' context menus, through a right click on the view ----

namespace {

// What a context menu offered and how its chosen item was shown.
struct MenuPick {
  std::vector<unsigned> offered;  // every command, popups walked in order
  std::vector<unsigned> checked;  // the commands showing a check mark
  bool found = false;
};

void CollectMenu(const QMenu& menu, MenuPick& pick) {
  for (QAction* action : menu.actions()) {
    if (action->menu()) {
      CollectMenu(*action->menu(), pick);
    } else if (!action->isSeparator()) {
      pick.offered.push_back(action->data().toUInt());
      if (action->isChecked()) pick.checked.push_back(action->data().toUInt());
    }
  }
}

// The actions from the menu down to the item of the command.
bool PathTo(const QMenu& menu, unsigned id, std::vector<QAction*>& path) {
  for (QAction* action : menu.actions()) {
    path.push_back(action);
    if (action->menu() ? PathTo(*action->menu(), id, path) : !action->isSeparator() && action->data().toUInt() == id)
      return true;
    path.pop_back();
  }
  return false;
}

// Runs act on the first window that test(window) accepts once it is up
// (polled on the event loop, for at most kWaitMs); a test that fails to
// find it then gives up rather than hangs.
void WhenUp(QObject* owner, std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
  auto* timer = new QTimer(owner);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  QObject::connect(timer, &QTimer::timeout, [timer, find, act, deadline] {
    QWidget* window = find();
    if (!window && std::chrono::steady_clock::now() < deadline) return;
    timer->stop();
    timer->deleteLater();
    if (window) act(window);
  });
  timer->start(10);
}

// A right click at the point of the view, then the item of the command
// chosen with the keys a user presses: Down to each popup on its way and
// Right into it, Down to the item and Enter. `then` runs after the menu
// closes, on the modal dialog the command opens (when one is given).
template <typename Dialog = QDialog>
MenuPick RightClickAndPick(QWidget& view, QPoint at, unsigned id, std::function<void(Dialog&)> then = {}) {
  MenuPick pick;
  WhenUp(
      &view, [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
      [&pick, id, then](QWidget* window) {
        auto* menu = static_cast<QMenu*>(window);
        CollectMenu(*menu, pick);
        std::vector<QAction*> path;
        pick.found = PathTo(*menu, id, path);
        if (!pick.found) {
          menu->close();
          return;
        }
        if (then) {
          WhenUp(
              qApp, [] { return qobject_cast<Dialog*>(QApplication::activeModalWidget()); },
              [then](QWidget* dialog) { then(*static_cast<Dialog*>(dialog)); });
        }
        QMenu* level = menu;
        for (QAction* step : path) {
          for (int presses = 0; level->activeAction() != step && presses < 64; ++presses)
            QTest::keyClick(level, Qt::Key_Down);
          if (!step->menu()) {
            QTest::keyClick(level, Qt::Key_Return);
            break;
          }
          QTest::keyClick(level, Qt::Key_Right);
          level = step->menu();
        }
      });
  QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, at);
  QCoreApplication::processEvents();
  return pick;
}

std::vector<unsigned> Sorted(std::vector<unsigned> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Commands 40000 up: one a user block.
std::vector<unsigned> UserBlockCommands(const std::string& folder, const MarketDirectory& directory) {
  CUserStocks list(folder, directory);
  std::vector<std::string> blocks;
  if (!list.Open(131) || !list.GetBlockNames(blocks)) return {};
  std::vector<unsigned> ids;
  for (unsigned i = 0; i < blocks.size(); ++i) ids.push_back(ID_ADD_USER_STOCK_FIRST + i);
  return ids;
}

bool Has(const std::vector<unsigned>& ids, unsigned id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

QPoint Middle(const RECT& rect) { return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2); }

}  // namespace

// The stock and index intraday charts: a right click opens the popup of
// the chart's kind, and its items reach the view's commands.
TEST_F(QuillonTest, TheIntradayChartsMenusReachTheirViewsCommands) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->resize(1100, 700);
  const std::vector<unsigned> blocks = UserBlockCommands(frame->GetProgramFolder(), frame->GetDirectory());
  // Commands every intraday menu offers: the user stocks, 返回, 调入首页,
  // 转到 (历史分析, F10, 综合排名, 多股同列, the two indexes, the quote
  // list), the axes, 买卖力道, all indicators, 信息地雷, the days, full
  // screen, 所属板块, 属性 and 设为首页.
  std::vector<unsigned> common = {32800, 32931, 32932, 32851, 32850, 32833, 32834, 32852, 32853, 32854, 32846,
                                  32847, 32844, 32836, 32838, 32856, 32857, 32817, 32923, 32807, 32927};
  for (unsigned id = 32858; id <= 32868; ++id) common.push_back(id);
  common.insert(common.end(), blocks.begin(), blocks.end());

  const StockEntry31 stock = Home()->GetStockTable().GetStocks()[0];
  auto* view = qobject_cast<CRealAnaView*>(frame->OpenView(StockRequest(kRealAnaViewStock, -1, stock)));
  ASSERT_NE(view, nullptr);
  view->grab();  // painting lays the chart out
  CChartTrend& chart = view->GetChart();
  const QPoint at = Middle(chart.GetPricePane()->GetRect());
  std::vector<unsigned> stockMenu = common;
  // 报价显示牌, 量比指标, 筹码去向 and the overlay stocks.
  for (unsigned id : {32843u, 32835u, 32873u, 32963u, 32964u, 32965u}) stockMenu.push_back(id);

  MenuPick pick = RightClickAndPick(*view, at, 32860);  // 三日走势
  EXPECT_EQ(Sorted(pick.offered), Sorted(stockMenu));
  EXPECT_EQ(chart.GetDayCount(), 3);
  struct Step {
    const char* what;
    unsigned id;
    std::function<bool()> done;
  };
  const bool panelShown = view->IsPanelShown();
  const Step stockSteps[] = {
      {"增加一天", 32856, [&] { return chart.GetDayCount() == 4; }},
      {"当日走势", 32858, [&] { return chart.GetDayCount() == 1; }},
      {"百分比坐标", 32846, [&] { return chart.GetPricePane()->GetAxisType() == 1; }},
      {"普通坐标", 32847, [&] { return chart.GetPricePane()->GetAxisType() == 0; }},
      {"所有指标", 32836, [&] { return chart.GetIndicatorState() == 4; }},
      {"量比指标", 32835, [&] { return chart.GetIndicatorState() == 2; }},
      {"报价显示牌", 32843, [&] { return view->IsPanelShown() != panelShown; }},
      {"报价显示牌 again", 32843, [&] { return view->IsPanelShown() == panelShown; }},
  };
  for (const Step& step : stockSteps) {
    EXPECT_TRUE(RightClickAndPick(*view, at, step.id).found) << step.what;
    EXPECT_TRUE(step.done()) << step.what;
  }

  // The overlay stocks: every list goes after the question.
  const OverlayFile overlays(frame->GetProgramFolder());
  const StockEntry31 other = Home()->GetStockTable().GetStocks()[1];
  ASSERT_TRUE(overlays.Write(stock.key.code, {{other.key.market, std::string(other.key.code, 6)}}));
  {
    platform::ScriptedMessageBoxes boxes({platform::IDOK});
    EXPECT_TRUE(RightClickAndPick(*view, at, 32965).found);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "是否清除所有股票的叠加?");
    EXPECT_FALSE(std::filesystem::exists(overlays.GetPath()));
  }

  // 属性: the chart's settings sheet.
  EXPECT_TRUE(RightClickAndPick(*view, at, 32807).found);
  ASSERT_NE(view->GetOptionSheet(), nullptr);
  EXPECT_EQ(view->GetOptionSheet()->windowTitle().toStdString(), "分时走势画面设置");
  view->GetOptionSheet()->close();

  // The index chart: ADL and 多空 in place of the stock's indicators, no
  // quote-board switch and no overlays.
  auto* index = qobject_cast<CRealAnaView*>(frame->OpenIndexIntraday(3));
  ASSERT_NE(index, nullptr);
  index->grab();
  CChartTrend& indexChart = index->GetChart();
  const QPoint indexAt = Middle(indexChart.GetPricePane()->GetRect());
  std::vector<unsigned> indexMenu = common;
  indexMenu.push_back(32869);
  indexMenu.push_back(32870);
  pick = RightClickAndPick(*index, indexAt, 32869);  // ADL指标
  EXPECT_EQ(Sorted(pick.offered), Sorted(indexMenu));
  EXPECT_EQ(indexChart.GetIndicatorState(), 1);
  EXPECT_TRUE(RightClickAndPick(*index, indexAt, 32870).found);  // 多空指标
  EXPECT_EQ(indexChart.GetIndicatorState(), 2);
  EXPECT_TRUE(RightClickAndPick(*index, indexAt, 32807).found);
  ASSERT_NE(index->GetOptionSheet(), nullptr);
  EXPECT_EQ(index->GetOptionSheet()->windowTitle().toStdString(), "分时走势画面设置");
  index->GetOptionSheet()->close();
  // 历史分析 opens the index's K-line view.
  EXPECT_TRUE(RightClickAndPick(*index, indexAt, 32851).found);
  EXPECT_NE(qobject_cast<CTechAnaView*>(frame->GetActiveView()), nullptr);
}

// The K-line chart: a right click opens the technical-analysis popup, whose
// items choose the period, the ex-rights mode, the expert indications, the
// volume and the information marks (each shown checked while it holds),
// open the settings sheet and the drawing-tool bar; the bar opens clear of
// the menu bar and goes and comes back with its view. Ctrl+Z and Ctrl+F11
// hide the frame behind the mini window.
TEST_F(QuillonTest, TheKLineChartsMenuReachesTheViewsCommands) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->resize(1100, 700);
  // The chart asks for its information marks once the vendor list is in.
  ASSERT_TRUE(platform::WaitUntil([&] { return !LoadInfoVendorFile(frame->GetProgramFolder()).empty(); }, kWaitMs));
  const StockEntry31 stock = Home()->GetStockTable().GetStocks()[2];
  auto* view = qobject_cast<CTechAnaView*>(frame->OpenView(StockRequest(kTechAnaViewStock, -1, stock)));
  ASSERT_NE(view, nullptr);
  CTechPanel& panel = *view->GetPanel();
  ASSERT_TRUE(platform::WaitUntil([&] { return panel.GetBarTotal() > 0; }, kWaitMs));
  view->grab();
  const QPoint at = Middle(panel.GetPane(0)->Axis().GetPlotRect());

  // The user stocks, 返回, 调入首页, the nine periods, 分时/日线, the three
  // ex-rights modes, 画线工具, the indicator popup, the expert
  // indications, volume or amount, the information marks, 个股资料,
  // 所属板块, 属性 and 设为首页.
  std::vector<unsigned> expected = {32800, 32931, 32932, 32832, 32825, 32826, 32967, 32827, 32828, 32829, 32830,
                                    32831, 32910, 32934, 32935, 32936, 32877, 150000, 32903, 32925, 32926, 32933,
                                    32937, 32918, 32919, 32920, 42941, 42942, 32943, 32944, 32850, 32923, 32807,
                                    32927};
  const std::vector<unsigned> blocks = UserBlockCommands(frame->GetProgramFolder(), frame->GetDirectory());
  expected.insert(expected.end(), blocks.begin(), blocks.end());
  MenuPick pick = RightClickAndPick(*view, at, 32825);  // 周
  EXPECT_EQ(Sorted(pick.offered), Sorted(expected));
  EXPECT_EQ(panel.GetPeriod(), 2);
  EXPECT_TRUE(RightClickAndPick(*view, at, 32832).found);  // 日
  EXPECT_EQ(panel.GetPeriod(), 1);

  // A check mark shows the mode that holds.
  EXPECT_TRUE(RightClickAndPick(*view, at, 32934).found);  // 向前复权
  EXPECT_EQ(CTechPanel::GetAdjustModeSetting(), 1);
  EXPECT_TRUE(RightClickAndPick(*view, at, 42942).found);  // 以成交金额绘图
  EXPECT_EQ(view->GetVolumeMode(), 2);
  pick = RightClickAndPick(*view, at, 32936);  // 还原
  for (const auto& [id, checked] : std::vector<std::pair<unsigned, bool>>{
           {32934, true}, {32935, false}, {32936, false}, {42941, false}, {42942, true}, {32943, true}, {32944, false}})
    EXPECT_EQ(Has(pick.checked, id), checked) << id;
  EXPECT_EQ(CTechPanel::GetAdjustModeSetting(), 0);

  // The information marks follow the program's switch.
  const auto markedBar = [&] {
    const std::uint8_t* flags = panel.GetSeries().GetBarFlags();
    for (int i = panel.GetEndBar() - 1; i >= panel.GetFirstBar() && flags; --i)
      if (flags[i] & KLineBarSeries::kFlagInfo) return i;
    return -1;
  };
  ASSERT_TRUE(platform::WaitUntil([&] { return markedBar() >= 0; }, kWaitMs)) << "the demo's information marks a day";
  const int infoBar = markedBar();
  CTechObject& kline = *panel.GetPane(0);
  const int markX = kline.Layer().GetBarXAt(infoBar), markY = kline.Axis().GetPlotRect().top + 8;
  int kind = 0;
  EXPECT_NE(kline.HitTestMarker(markX, markY, kind), 0u);
  EXPECT_TRUE(RightClickAndPick(*view, at, 32944).found);  // 隐藏 信息地雷
  EXPECT_FALSE(frame->GetShowInfoTips());
  EXPECT_EQ(kline.HitTestMarker(markX, markY, kind), 0u);
  pick = RightClickAndPick(*view, at, 32943);  // 显示 信息地雷
  EXPECT_TRUE(Has(pick.checked, 32944));
  EXPECT_TRUE(frame->GetShowInfoTips());
  EXPECT_NE(kline.HitTestMarker(markX, markY, kind), 0u);

  // The expert indications: the formula chosen in the dialog marks the
  // bars until they are cancelled.
  std::string chosen;
  pick = RightClickAndPick<CFormuKMBSSelDlg>(*view, at, 32918, [&chosen](CFormuKMBSSelDlg& dialog) {
    EXPECT_EQ(dialog.windowTitle().toStdString(), "K线模式指示/智能买卖系统指示");
    if (QListWidgetItem* item = dialog.GetList()->currentItem())
      chosen = item->text().section(QLatin1Char(','), 0, 0).toStdString();
    dialog.accept();
  });
  EXPECT_TRUE(pick.found);
  ASSERT_FALSE(chosen.empty()) << "the program's formulas hold colour K-line patterns";
  EXPECT_EQ(panel.GetCurve(0)->GetColorFormula(), chosen);
  EXPECT_TRUE(RightClickAndPick(*view, at, 32920).found);  // 取消专家指示
  EXPECT_EQ(panel.GetCurve(0)->GetColorFormula(), "");

  // 属性: the sheet of the display, indicator line and layout pages.
  EXPECT_TRUE(RightClickAndPick(*view, at, 32807).found);
  ASSERT_NE(view->GetOptionSheet(), nullptr);
  EXPECT_EQ(view->GetOptionSheet()->windowTitle().toStdString(), "历史分析画面设置");
  auto* pages = view->GetOptionSheet()->findChild<QTabWidget*>();
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->count(), 3);
  EXPECT_EQ(pages->tabText(0).toStdString(), "画面设置");
  EXPECT_EQ(pages->tabText(1).toStdString(), "指标画线设置");
  EXPECT_EQ(pages->tabText(2).toStdString(), "布局设置");
  view->GetOptionSheet()->close();

  // 画线工具: the bar opens below the menu bar, leaves with its view and
  // comes back to the same place.
  CDrawToolBar* bar = frame->GetDrawToolBar();
  EXPECT_TRUE(RightClickAndPick(*view, at, 32877).found);
  ASSERT_TRUE(bar->isVisible());
  const int menuBottom = frame->menuBar()->mapToGlobal(QPoint(0, frame->menuBar()->height())).y();
  EXPECT_GE(bar->frameGeometry().top(), menuBottom);
  const QPoint place = bar->pos();
  Home()->Activate();
  QCoreApplication::processEvents();
  EXPECT_FALSE(bar->isVisible());
  view->Activate();
  QCoreApplication::processEvents();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->pos(), place);
  pick = RightClickAndPick(*view, at, 32877);
  EXPECT_TRUE(Has(pick.checked, 32877));
  EXPECT_FALSE(bar->isVisible());

  // Ctrl+Z and Ctrl+F11: the mini window shows the stock.
  for (Qt::Key key : {Qt::Key_Z, Qt::Key_F11}) {
    QTest::keyClick(view, key, Qt::ControlModifier);
    shell::CMiniWindow& mini = frame->GetMiniWindow();
    EXPECT_FALSE(frame->isVisible()) << key;
    ASSERT_TRUE(mini.isVisible()) << key;
    EXPECT_TRUE(StockKey::IsEqual(mini.GetQuotes().GetStock().key, stock.key)) << key;
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(mini.mapToGlobal(QPoint(2, 2))),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&mini, &doubleClick);
    ASSERT_TRUE(frame->isVisible()) << key;
  }

  // 个股资料: the stock's F10 pages.
  EXPECT_TRUE(RightClickAndPick(*view, at, 32850).found);
  EXPECT_NE(qobject_cast<CF10View*>(frame->GetActiveView()), nullptr);
  view->Activate();

  // 分时/日线: the stock's intraday view.
  EXPECT_TRUE(RightClickAndPick(*view, at, 32910).found);
  EXPECT_TRUE(platform::WaitUntil([&] { return qobject_cast<CRealAnaView*>(frame->GetActiveView()) != nullptr; }, kWaitMs));
}
