// The keyboard wizard's rows over the demo market: what typed text selects
// and what Enter on a row sends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "quillon/shell/KeyRows.h"
#include "testing/DemoDirectory.h"
#include "testing/TestSupport.h"

namespace {

using shell::CKeyRows;
using shell::ShortcutEntry;
using shell::WizardChoice;

std::string NameOf(const StockEntry31& stock) {
  return platform::AnsiToUtf8(FixedFieldText(stock.name, sizeof stock.name));
}

class KeyRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hollis::test::LoadDemoDirectory(directory, hollis::test::MakeTempDir("wizard"), DemoMarket(), share));
    // As the frame fills them: the fixed groups, a ranking and an
    // indicator, the indices, the server's shortcuts, the blocks, the stocks.
    std::vector<ShortcutEntry> shortcuts{shell::MakeShortcut("61", 4, "上证A股", 0, 1),
                                         shell::MakeShortcut("62", 3, "深证A股", 1, 1),
                                         shell::MakeShortcut("88", 1, NameOf(share), 0, 1)};
    for (const ShortcutEntry& page : shell::BuiltInShortcuts()) shortcuts.push_back(page);
    rows.SetShortcuts(shortcuts);
    rows.AddFixedRows();
    rows.Add(".201\t最新排名");
    rows.Add("MACD\t平滑异同平均线");
    rows.AddIndexRows();
    rows.AddShortcutRows();
    rows.UpdateBlockRows({"我的自选", "科技"});
    for (int id : {0, 1}) {
      const MarketTable* market = directory.GetMarket(id);
      for (int t = 0; t < market->GetClassCount(); ++t) rows.AddMarketRows(*market->GetStockTableAt(t));
    }
  }

  // The selected row for the typed text, empty when none.
  std::string Selected(const std::string& typed) {
    const shell::WizardMatch match = rows.Filter(typed, directory);
    if (match.selected < 0) return {};
    return rows.GetRows()[static_cast<size_t>(match.rows[static_cast<size_t>(match.selected)])];
  }

  MarketDirectory directory;
  StockEntry31 share{};  // 600001, the first A share of Shanghai
  CKeyRows rows;
};

TEST(KeyRowsCodes, ShortCodesExpandToSixCharacters) {
  struct Case {
    const char* typed;
    const char* expanded;
  };
  const Case cases[] = {
      {"601", "600001"}, {"6001", "600001"}, {"001", "000001"}, {"9012", "900012"},
      {"2X1", "2X000"},  {"2X12", "2X0012"}, {"631", ""},       {"632", ""},
      {"301", ""},       {"60", ""},         {"60001", ""},     {"A01", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CKeyRows::ExpandCode(c.typed), c.expanded) << c.typed;
}

TEST_F(KeyRowsTest, TypedTextSelectsTheBestRow) {
  struct Case {
    const char* typed;
    const char* prefix;  // of the selected row; empty: nothing selected
  };
  const Case cases[] = {
      {"601", "600001\t"},    {"6001", "600001\t"}, {"600001", "600001\t"}, {"macd", "MACD\t"},
      {"10", "10\t热键F10"},  {".2", ".201\t最新排名"}, {"61", "61\t上证A股"}, {"21", "21\t快速买进"},
      {"52", "52\t科技"},     {"m1", "M1\t"},         {"zzzz", ""},           {"", ""},
  };
  for (const Case& c : cases) {
    const std::string selected = Selected(c.typed);
    if (*c.prefix == 0) {
      EXPECT_EQ(selected, "") << c.typed;
      continue;
    }
    EXPECT_EQ(selected.rfind(c.prefix, 0), 0u) << c.typed << " selected " << selected;
  }
  // No row begins with "09" (there is no hot key for F9): the first row
  // that holds it is selected.
  const shell::WizardMatch nine = rows.Filter("09", directory);
  ASSERT_FALSE(nine.rows.empty());
  EXPECT_EQ(nine.selected, 0);
  // Pinyin initials select a stock of those initials.
  const std::string pinyin(FixedFieldText(share.pinyin, sizeof share.pinyin));
  const WizardChoice byPinyin = rows.Choose(Selected(pinyin), directory);
  ASSERT_EQ(byPinyin.kind, shell::kWizardStock);
  EXPECT_EQ(FixedFieldText(byPinyin.stock.pinyin, 4), pinyin);
}

TEST_F(KeyRowsTest, VisibleRowsHoldTheTextOrTheExpandedCodeInListOrder) {
  const shell::WizardMatch match = rows.Filter("601", directory);
  const std::vector<std::string>& all = rows.GetRows();
  ASSERT_GT(match.rows.size(), 2u);
  for (size_t n = 0; n < match.rows.size(); ++n) {
    const std::string& row = all[static_cast<size_t>(match.rows[n])];
    EXPECT_TRUE(row.find("601") != std::string::npos || row.find("600001") != std::string::npos) << row;
    if (n > 0) {
      EXPECT_LT(match.rows[n - 1], match.rows[n]);
    }
  }
}

TEST_F(KeyRowsTest, SameCodeInTwoMarketsPrefersTheStockThatIsNotAnIndex) {
  // 000001 is the Shanghai composite and a Shenzhen A share.
  const std::string selected = Selected("000001");
  ASSERT_EQ(selected.rfind("000001\t", 0), 0u);
  const WizardChoice choice = rows.Choose(selected, directory);
  ASSERT_EQ(choice.kind, shell::kWizardStock);
  EXPECT_EQ(choice.stock.key.market, 1);
  EXPECT_FALSE(directory.IsIndexStock(choice.stock));
}

TEST_F(KeyRowsTest, EnterSendsTheKindOfTheRow) {
  struct Case {
    std::string row;
    int kind;
    std::string text;
  };
  const Case cases[] = {
      {"21\t快速买进", shell::kWizardFastTrade, "21"},
      {"23\t快速卖出", shell::kWizardFastTrade, "23"},
      {"M5\t5分钟线", shell::kWizardLetterKey, "M5"},
      {"MACD\t平滑异同平均线", shell::kWizardLetterKey, "MACD"},
      {".201\t最新排名", shell::kWizardRanking, ".201\t最新排名"},
      {"0\t动态显示牌", shell::kWizardOneKey, "0"},
      {"10\t热键F10", shell::kWizardHotKey, "10"},
      {"51\t我的自选", shell::kWizardHotKey, "51"},
      {"61\t上证A股", shell::kWizardHotKey, "61"},  // shortcut of kind 4
      {"62\t深证A股", shell::kWizardOneKey, "62"},  // kind 3
      {"74\t券商信息1", shell::kWizardHotKey, "74"},  // kind 2
      {"999999\t无此股,沪", shell::kWizardNothing, ""},  // no longer in the market
      {"2X0110\t农林指数,深", shell::kWizardNothing, ""},
      {"88\t" + NameOf(share), shell::kWizardStock, ""},  // kind 1, by name
  };
  for (const Case& c : cases) {
    const WizardChoice choice = rows.Choose(c.row, directory);
    EXPECT_EQ(choice.kind, c.kind) << c.row;
    EXPECT_EQ(choice.text, c.text) << c.row;
  }
  const std::string code(FixedFieldText(share.key.code, 6));
  const WizardChoice stock = rows.Choose(code + "\t" + NameOf(share) + ",沪", directory);
  ASSERT_EQ(stock.kind, shell::kWizardStock);
  EXPECT_EQ(std::memcmp(&stock.stock.key, &share.key, sizeof share.key), 0);
  EXPECT_EQ(float{stock.quote.prevClose}, float{directory.GetQuote(share.key).prevClose});
  // A typed entry (from the trading client) never starts a quick trade.
  EXPECT_EQ(shell::SelectEntry("21", "快速买进", 255, -1, directory, false).kind, shell::kWizardHotKey);
}

TEST_F(KeyRowsTest, BlockRowsAreReplacedWhole) {
  rows.UpdateBlockRows({"新板块"});
  EXPECT_TRUE(rows.Contains("51\t新板块"));
  EXPECT_FALSE(rows.Contains("51\t我的自选"));
  EXPECT_FALSE(rows.Contains("52\t科技"));
  // Stock rows whose codes begin with 5 stay.
  EXPECT_EQ(Selected("500001").rfind("500001\t", 0), 0u);
}

}  // namespace
