// The monitor bar's rows and texts, the information bar's settings and
// news, and the two bar dialogs.
#include <gtest/gtest.h>

#include <QSlider>

#include <cstring>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/UserStocks.h"
#include "quillon/shell/IndexStatusBar.h"
#include "quillon/shell/IndexStatusOptDlg.h"
#include "quillon/shell/InfoStatusBar.h"
#include "quillon/shell/StatusOptionDlg.h"
#include "quillon/uikit/HtmlCtrl.h"
#include "testing/BuiltinScheme.h"
#include "testing/DemoMarket.h"
#include "testing/PageServer.h"
#include "testing/TestSupport.h"

namespace {

shell::IndexEntry Entry(const std::string& name) {
  shell::IndexEntry entry;
  entry.texts[0] = name;
  return entry;
}

TEST(IndexRows, RowsTakeEachNameOnceAndRollFromTwoEntries) {
  shell::CIndexRows rows;
  EXPECT_TRUE(rows.AddEntry(0, Entry("上证")));
  EXPECT_FALSE(rows.IsRolling(0));
  EXPECT_FALSE(rows.AddEntry(0, Entry("上证")));
  EXPECT_EQ(rows.GetEntries(0).size(), 1u);
  EXPECT_FALSE(rows.IsRolling(0)) << "a refused entry leaves the rolling flag";
  EXPECT_TRUE(rows.AddEntry(0, Entry("深证")));
  EXPECT_TRUE(rows.IsRolling(0));
  EXPECT_FALSE(rows.AddEntry(2, Entry("x")));
  EXPECT_FALSE(rows.SetEntry(-1, 0, Entry("x")));
  EXPECT_TRUE(rows.SetEntry(0, 5, Entry("x"))) << "an index outside the row changes nothing";
  EXPECT_EQ(rows.GetShown(0)->GetName(), "上证");
  rows.Clear();
  EXPECT_EQ(rows.GetShown(0), nullptr);
}

// Row height 16: the entry takes 17 ticks to leave and 16 until the next
// one rests in place.
TEST(IndexRows, AnEntryLeavesIn17TicksAndTheNextRestsAfter16) {
  shell::CIndexRows rows;
  for (const char* name : {"a", "b"}) rows.AddEntry(0, Entry(name));
  rows.AddEntry(1, Entry("c"));
  int ticks = 0;
  while (rows.GetCurrent(0) == 0) {
    EXPECT_FALSE(rows.Tick(16));
    ++ticks;
  }
  EXPECT_EQ(ticks, 17);
  EXPECT_EQ(rows.GetOffset(0), -16);
  ticks = 1;
  while (!rows.Tick(16)) ++ticks;
  EXPECT_EQ(ticks, 16);
  EXPECT_EQ(rows.GetOffset(0), 0);
  EXPECT_EQ(rows.GetShown(0)->GetName(), "b");
  EXPECT_EQ(rows.GetShown(1)->GetName(), "c") << "a row of one counts along and stays";
}

class IndexTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int market : {0, 1}) directory.ApplyMarketInit(demo.GetMarketInit(market).data(), demo.GetMarketInit(market).size(), folder);
  }
  // The first stock of market 0 in an index class, or in another class.
  StockEntry31 Stock(bool index) const {
    const MarketTable* market = directory.GetMarket(0);
    for (int t = 0; t < market->GetClassCount(); ++t) {
      const StockTable* table = market->GetStockTableAt(t);
      if (table->GetCount() > 0 && market->IsIndexClass(table->GetClassCode()) == index) return table->GetStocks()[0];
    }
    return StockEntry31();
  }
  std::string folder = hollis::test::MakeTempDir("program");
  DemoMarket demo;
  MarketDirectory directory;
};

TEST_F(IndexTextTest, TextsOfIndexAndPlainStocks) {
  struct Case {
    bool index;
    float close, last, amount, volume;
    std::vector<std::string> texts;  // price, change, percent, amount, volume
  };
  StockEntry31 plain = Stock(false);
  plain.volumeUnit = 100;
  const Case cases[] = {
      {true, 10, 11, 123456789.0f, 250000000.0f, {"+11.00", "+1.00", "+10.00%", "1.23亿", "2.50亿股"}},
      // The sign mark goes before the value's own minus, as in the quote list.
      {false, 10, 9, 2500000.0f, 5000, {"-9.00", "--1.00", "--10.00%", "250", "50"}},
      {false, 10, 10, 999999.0f, 0, {"=10.00", "  －  ", "  －  %", "100.00", "0"}},
      {false, 0, 10, 0, 0, {"+10.00", "+10.00", "  －  ", "0.00", "0"}},  // no previous close: no "%"
      {true, 13428.3f, 0, 0, 0, {"  －  ", "  －  ", "  －  ", "0.00亿", "0.00亿股"}},  // no trade yet: no change
  };
  for (const Case& c : cases) {
    QuoteRecord129 quote{};
    quote.prevClose = c.close;
    quote.last = c.last;
    quote.amount = c.amount;
    quote.volume = c.volume;
    const StockEntry31 stock = c.index ? Stock(true) : plain;
    const shell::IndexEntry entry = shell::BuildIndexEntry(directory, stock, quote);
    EXPECT_EQ(entry.GetName(), platform::AnsiToUtf8(std::string_view(stock.name, strnlen(stock.name, 8))));
    EXPECT_EQ(std::vector<std::string>(entry.texts.begin() + 1, entry.texts.end()), c.texts) << c.amount;
  }
}

struct FakeOwner : shell::StatusBarOwner {
  virtual ~FakeOwner() = default;
  std::vector<unsigned> commands;
  int saved = 0;
  shell::DesktopHooks hooks;
  hollis::test::BuiltinScheme scheme;
  void OnBarCommand(unsigned id) override { commands.push_back(id); }
  void OnToggleConnect(bool) override {}
  void OnBarOptionsSaved() override { ++saved; }
  const shell::DesktopHooks& GetDesktopHooks() const override { return hooks; }
  CFontColor& GetScheme() override { return scheme; }
};

TEST_F(IndexTextTest, SecondEntryStartsTheRollOnce) {
  FakeOwner owner;
  shell::CIndexStatusBar bar(owner, folder, directory, nullptr);
  EXPECT_TRUE(bar.AddEntry(0, Entry("a")));
  EXPECT_FALSE(bar.IsRollTimerRunning());
  EXPECT_TRUE(bar.AddEntry(0, Entry("b")));
  EXPECT_TRUE(bar.IsRollTimerRunning());
  EXPECT_TRUE(bar.AddEntry(1, Entry("c")));
  EXPECT_TRUE(bar.AddEntry(1, Entry("d")));
  EXPECT_TRUE(bar.IsRollTimerRunning());
}

TEST(StatusOptions, SliderAndSpeedConvert) {
  EXPECT_EQ(shell::SliderFromSpeed(3.0, 0, 15), 5);
  EXPECT_EQ(shell::SliderFromSpeed(0, 0, 15), 1);
  EXPECT_EQ(shell::SpeedFromSlider(0, 0, 15), 0);
  EXPECT_EQ(shell::SpeedFromSlider(5, 0, 15), 3);
}

TEST_F(IndexTextTest, SliderAtZeroStoresSpeedZeroAndStopsTheSpeedTimer) {
  FakeOwner owner;
  owner.hooks.runDialog = [](QDialog& dialog) {
    platform::FindControlAs<QSlider>(&dialog, 1016)->setValue(0);
    dialog.accept();
    return dialog.result();
  };
  hollis::test::WriteFile(folder + "/config/config.ini", "");
  shell::CInfoStatusBar bar(owner, folder, nullptr);
  ASSERT_TRUE(bar.Create());
  EXPECT_DOUBLE_EQ(bar.GetScrollSpeed(), 3.0);
  EXPECT_TRUE(bar.IsSpeedTimerRunning());
  bar.OnStatusBarOptions();
  EXPECT_EQ(CConfigIni(folder).GetStatusBarSpeed(), 0);
  EXPECT_FALSE(bar.IsSpeedTimerRunning());
  EXPECT_EQ(owner.saved, 1);
}

TEST_F(IndexTextTest, NewsFollowsTheMenuFileAndReloadsOnlyAChangedAddress) {
  FakeOwner owner;
  shell::CInfoStatusBar bar(owner, folder, nullptr);
  ASSERT_TRUE(bar.Create());
  // No news yet: no web view, so the web engine is not started.
  EXPECT_EQ(bar.GetNewsControl(), nullptr);
  hollis::test::WriteFile(folder + "/config/SCROLL.HTM", platform::Utf8ToAnsi("<p>新闻</p>"));
  bar.LoadScrollNews();
  ASSERT_NE(bar.GetNewsControl(), nullptr);
  EXPECT_EQ(platform::GetControlId(bar.GetNewsControl()), shell::CInfoStatusBar::kNewsId);
  EXPECT_EQ(bar.GetNewsLocation().substr(0, 7), "file://");
  const auto menu = [&](const std::string& address) {
    hollis::test::WriteFile(folder + "/config/NETMENU.INI",
                            platform::Utf8ToAnsi("[资讯(&Z)]\r\n滚动新闻=" + address + "\r\n"));
  };
  menu("http://news.example/scroll.htm");
  bar.LoadScrollNews();
  EXPECT_EQ(bar.GetNewsLocation(), "http://news.example/scroll.htm");
  const int loads = bar.GetNewsLoads();
  menu("HTTP://NEWS.EXAMPLE/scroll.htm");
  bar.LoadScrollNews();
  EXPECT_EQ(bar.GetNewsLoads(), loads) << "the same address is not loaded again";
  menu("file:///etc/passwd");  // not a web page: the local news instead
  bar.LoadScrollNews();
  EXPECT_EQ(bar.GetNewsLocation().substr(0, 7), "file://");
  EXPECT_NE(bar.GetNewsLocation(), "file:///etc/passwd");
}

// The news pane shows the page NETMENU.INI names and sends its links to
// the desktop's browser.
TEST_F(IndexTextTest, NewsPaneShowsTheServedPage) {
  hollis::test::PageServer server;
  server.Serve("/scroll.htm", "<html><head><title>滚动新闻</title></head>"
                              "<body><a id=more href='https://news.example/more'>更多</a></body></html>");
  hollis::test::WriteFile(folder + "/config/NETMENU.INI",
                          platform::Utf8ToAnsi("[资讯(&Z)]\r\n滚动新闻=" + server.Address("/scroll.htm") + "\r\n"));
  FakeOwner owner;
  std::vector<std::string> opened;
  owner.hooks.openDocument = [&](const std::string& address) {
    opened.push_back(address);
    return true;
  };
  shell::CInfoStatusBar bar(owner, folder, nullptr);
  ASSERT_TRUE(bar.Create());
  bar.InitPanes();
  bar.resize(900, 24);
  bar.show();
  CHtmlCtrl* news = bar.GetNewsControl();
  ASSERT_NE(news, nullptr);
  EXPECT_EQ(platform::GetControlId(news), shell::CInfoStatusBar::kNewsId);
  ASSERT_TRUE(platform::WaitUntil([&] { return news->title() == "滚动新闻"; }, 30000));
  news->page()->runJavaScript("document.getElementById('more').click();");
  ASSERT_TRUE(platform::WaitUntil([&] { return !opened.empty(); }, 30000));
  EXPECT_EQ(opened, std::vector<std::string>{"https://news.example/more"});
}

TEST_F(IndexTextTest, MonitorDialogSavesAtMostThreeStocks) {
  shell::CIndexStatusOptDlg dialog(folder, directory);
  ASSERT_EQ(dialog.GetChosenItems().size(), 1u) << "the market's own entry leads the row";
  const StockTable* table = directory.GetMarket(0)->GetStockTableAt(1);
  for (int i = 0; i < 3; ++i) dialog.AddChosenStock(table->GetStocks()[static_cast<size_t>(i)]);
  platform::ScriptedMessageBoxes boxes;
  dialog.Save();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, shell::CIndexStatusOptDlg::kTooMany);
  EXPECT_TRUE(dialog.GetSaved());
  CUserStocks block(folder, directory);
  ASSERT_TRUE(block.SetFile("\\config\\", "config.ini"));
  ASSERT_TRUE(block.LoadSection("第1栏"));
  ASSERT_EQ(block.GetCount(), 3);
  EXPECT_EQ(block.GetEntries()[1], UserListEntry(table->GetStocks()[0]));
  // Reopened, the row lists the market's entry and the saved stocks; the
  // market's entry, saved with the row, is listed once.
  shell::CIndexStatusOptDlg again(folder, directory);
  EXPECT_EQ(again.GetChosenItems().size(), 3u);
}

}  // namespace
