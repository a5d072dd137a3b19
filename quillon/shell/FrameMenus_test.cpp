// The menus the frame builds from data, and the choice of analysis view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/records/MarketRecords.h"
#include "quillon/shell/FrameMenus.h"
#include "quillon/shell/ViewKinds.h"
#include "quillon/formula/FormuEngine.h"
#include "quillon/techanalysis/DetailSideView.h"
#include "quillon/techanalysis/TechAnaView.h"
#include "testing/FakeFrame.h"
#include "testing/DemoMarket.h"
#include "testing/TestSupport.h"

namespace {

using shell::MenuItem;

// Flattens one level for comparison: a sub-popup gives its title but not its items, and a
// separator shows as "-".
std::vector<std::string> Texts(const MenuItem& popup) {
  std::vector<std::string> texts;
  for (const MenuItem& item : popup.items) texts.push_back(item.separator ? "-" : item.text);
  return texts;
}

// GoogleTest makes a new fixture for each test, so class names changed in one test do not reach
// the next.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only markets 0 and 1 are loaded. BuildNoticeMenu also asks for market 2, and the expected
    // counts below rely on it being absent.
    for (int market : {0, 1}) directory.ApplyMarketInit(demo.GetMarketInit(market).data(), demo.GetMarketInit(market).size(), folder);
  }
  std::string folder = hollis::test::MakeTempDir("menus");
  DemoMarket demo;
  MarketDirectory directory;
};

TEST_F(MenuTest, MarketMenuSplitsClassNamesAtTheFirstHyphen) {
  MarketTable* market = directory.GetMarket(0);
  ASSERT_GE(market->GetClassCount(), 4);
  // The four names cover a plain class, a name with two hyphens, a neighbour sharing its prefix,
  // and a change of prefix.
  market->GetStockTableAt(0)->SetName("指数");
  market->GetStockTableAt(1)->SetName("A股-上证-主板");
  market->GetStockTableAt(2)->SetName("A股-科创");
  market->GetStockTableAt(3)->SetName("债券-国债");
  const MenuItem menu = shell::BuildMarketMenu(directory);
  EXPECT_EQ(menu.text, "报价");
  ASSERT_EQ(menu.items.size(), 2u);
  const MenuItem& first = menu.items[0];
  EXPECT_EQ(first.text, market->GetName());
  ASSERT_GE(first.items.size(), 3u);
  EXPECT_EQ(first.items[0].text, "指数");
  EXPECT_EQ(first.items[0].id, shell::kMarketClassFirst);
  ASSERT_TRUE(first.items[1].popup);
  EXPECT_EQ(first.items[1].text, "A股");
  EXPECT_EQ(Texts(first.items[1]), (std::vector<std::string>{"上证-主板", "科创"}));
  // The sub-popup itself takes no id, so the third class has the third id, 2402.
  EXPECT_EQ(first.items[1].items[1].id, shell::kMarketClassFirst + 2);
  EXPECT_EQ(first.items[2].text, "债券");
  // The second market goes on from the ids of the first.
  const unsigned firstOfSecond = shell::kMarketClassFirst + static_cast<unsigned>(market->GetClassCount());
  // The first entry of the second market may be a sub-popup, so this goes down to the first real
  // command.
  const MenuItem* item = &menu.items[1].items[0];
  while (item->popup) item = &item->items[0];
  EXPECT_EQ(item->id, firstOfSecond);
}

// The stored category file: u16 count at 4, 34-byte records from 8.
std::vector<uint8_t> CategoryFile(int count) {
  // The zero fill pads the names, which is where InfoCategoryNames finds their end. The names
  // written below must stay within 32 bytes.
  std::vector<uint8_t> file(8 + 34 * static_cast<size_t>(count), 0);
  WriteAt(file.data(), 4, static_cast<uint16_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::string name = platform::Utf8ToAnsi("类别" + std::to_string(i));
    std::copy(name.begin(), name.end(), file.begin() + 8 + 34 * i);
  }
  return file;
}

// Eight entries are expected: two exchanges, a separator, two categories, a separator, and the two
// closing items.
TEST_F(MenuTest, NoticeMenuNumbersItsItemsFrom71AndStaysInItsRange) {
  const MenuItem menu = shell::BuildNoticeMenu(directory, CategoryFile(2));
  const std::vector<std::string> texts = Texts(menu);
  ASSERT_EQ(texts.size(), 8u);
  // The tail is 19 bytes of UTF-8: five characters of three bytes each plus the four of "(71)".
  // The market's own name in front is left unchecked.
  EXPECT_EQ(texts[0].substr(texts[0].size() - 19), "交易所公告(71)");
  EXPECT_EQ(texts[1].substr(texts[1].size() - 19), "交易所公告(72)");
  EXPECT_EQ(texts[2], "-");
  EXPECT_EQ(texts[3], "类别0(73)");
  EXPECT_EQ(texts[4], "类别1(74)");
  EXPECT_EQ(texts[5], "-");
  EXPECT_EQ(texts[6], "紧急公告(75)");
  EXPECT_EQ(texts[7], "今日提示(76)");
  // The item labelled (N) opens category N - 71.
  EXPECT_EQ(shell::NoticeCategory(menu.items[4].id), 74 - 71);

  // Categories past the range are left out; nothing takes an id past it.
  const MenuItem full = shell::BuildNoticeMenu(directory, CategoryFile(30));
  // Separators have id 0 and so cannot affect the maximum. The range holds 16 ids; the two
  // exchanges leave 14 for the 30 categories.
  unsigned last = 0;
  for (const MenuItem& item : full.items) last = std::max(last, item.id);
  EXPECT_EQ(last, shell::kNoticeLast);
  // A count beyond the bytes held reads only the records there.
  std::vector<uint8_t> cut = CategoryFile(3);
  // Only the count changes; the bytes still hold three records. The menu then has 2 + 1 + 3 + 1 +
  // 2 = 9 entries.
  WriteAt(cut.data(), 4, uint16_t{500});
  EXPECT_EQ(Texts(shell::BuildNoticeMenu(directory, cut)).size(), 9u);
}

TEST(WebMenu, SectionsBecomePopupsAndLinksKeepTheirOrder) {
  const std::string path = hollis::test::MakeTempDir("web") + "/NETMENU.INI";
  // N5 is missing on purpose of the case: reading stops there, so N6 must not appear. The address
  // of N4 contains a second caret to show that only the first one splits.
  std::string text = "[资讯(&Z)]\r\nN1=首页^http://a.example/\r\nN2=---\r\nN3=无链接\r\nN4=论坛^https://b.example/x^y\r\n"
                     "N6=不读^http://c.example/\r\n[外部]\r\nN1=外部^http://d.example/\r\n[多(&M)]\r\n";
  // The earlier sections use three of the 101 ids, so 98 of these 120 links fit.
  for (int n = 1; n <= 120; ++n) text += "N" + std::to_string(n) + "=L" + std::to_string(n) + "^http://e.example/\r\n";
  hollis::test::WriteFile(path, platform::Utf8ToAnsi(text));
  std::vector<std::string> links;
  const std::vector<MenuItem> menus = shell::BuildWebMenus(path, links);
  ASSERT_EQ(menus.size(), 3u);
  EXPECT_EQ(menus[0].text, "资讯");
  EXPECT_EQ(Texts(menus[0]), (std::vector<std::string>{"首页", "-", "-", "论坛"}));
  // The forum is the fourth entry but the second command, because the two separators before it
  // take no id.
  EXPECT_EQ(menus[0].items[3].id, shell::kWebLinkFirst + 1);
  EXPECT_EQ(menus[1].text, "") << "a section name without (& gives an empty title";
  ASSERT_GE(links.size(), 3u);
  EXPECT_EQ(links[0], "http://a.example/");
  EXPECT_EQ(links[1], "https://b.example/x^y");
  EXPECT_EQ(links[2], "http://d.example/");
  // The third popup runs out of ids: links and ids stop at the range's end.
  EXPECT_EQ(links.size(), shell::kWebLinkLast - shell::kWebLinkFirst + 1);
  EXPECT_EQ(menus[2].items.back().id, shell::kWebLinkLast);
}

TEST(AnalysisKind, SwitchesFromAnAnalysisViewAndKeepsTheLastOtherwise) {
  struct Case {
    int kind, mode;
    bool futures, index;
    int expected;
  };
  // With kind -1 the mode picks the view itself; with an analysis view on screen, the same mode
  // goes with a switch to the other one. Thus mode 0 gives intraday from elsewhere but technical
  // from intraday.
  const Case cases[] = {
      {-1, 0, false, false, kRealAnaViewStock},    // elsewhere, last used intraday
      {-1, 1, false, false, kTechAnaViewStock},    // elsewhere, last used technical
      {kRealAnaViewStock, 0, false, false, kTechAnaViewStock},  // F5 in intraday
      {kTechAnaViewStock, 1, false, false, kRealAnaViewStock},  // F5 in technical
      {-1, 0, false, true, kRealAnaViewIndex},
      {kRealAnaViewIndex, 0, false, true, kTechAnaViewIndex},
      {-1, 0, true, true, kRealAnaViewFutures},    // futures win over the index class
      {kRealAnaViewFutures, 0, true, false, kTechAnaViewFutures},
      {5, 7, false, false, 5},                            // another mode keeps the kind
  };
  // Several rows print the same kind and mode on failure; their expected kinds tell them apart.
  for (const Case& c : cases)
    EXPECT_EQ(shell::ChooseAnalysisKind(c.kind, c.mode, c.futures, c.index), c.expected) << c.kind << " " << c.mode;
  // Kinds 1 and 18 must give an empty name, not a failure.
  EXPECT_EQ(shell::ViewClassName(1), "");
  EXPECT_EQ(shell::ViewClassName(18), "");
  EXPECT_EQ(shell::ViewClassName(13), "CInfoBrowseView");
}

TEST(ViewKinds, TechnicalKindsOpenTheTechnicalViewWithAnEngine) {
  hollis::test::FakeFrame frame;
  CFormuEngine engine;
  struct Case {
    // The class to test for has to be known at compile time, so each row brings its own cast as a
    // lambda without captures.
    int kind;
    bool (*isRightClass)(CBaseView*);
  };
  const Case cases[] = {
      {kTechAnaViewStock, [](CBaseView* v) { return dynamic_cast<CTechAnaViewStock*>(v) != nullptr; }},
      {kTechAnaViewIndex, [](CBaseView* v) { return dynamic_cast<CTechAnaViewIndex*>(v) != nullptr; }},
      {kTechAnaViewFutures, [](CBaseView* v) { return dynamic_cast<CTechAnaViewFutures*>(v) != nullptr; }},
  };
  for (const Case& c : cases) {
    // Frame and engine are declared outside the loop and therefore outlive each view, which is
    // destroyed at the end of its pass.
    std::unique_ptr<CBaseView> view(
        shell::CreateView(c.kind, frame, &engine, std::make_shared<TechPanelFamily>()));
    // A cast of a null pointer gives null, so a view that was not created fails here too.
    EXPECT_TRUE(c.isRightClass(view.get())) << c.kind;
    std::unique_ptr<CBaseView> without(shell::CreateView(c.kind, frame));
    EXPECT_EQ(without, nullptr) << "no K-line view opens without the formula engine: " << c.kind;
  }
  // Unlike the technical kinds, these three must open without an engine.
  for (const int kind : {kTDetailView, kKLineTDetailView, kIndexDetailView}) {
    std::unique_ptr<CBaseView> view(shell::CreateView(kind, frame));
    EXPECT_NE(dynamic_cast<CDetailSideView*>(view.get()), nullptr) << kind;
  }
}

}  // namespace
