// The picker over the demo market and a small user-stock file: the
// category tree, the rows each category offers, the type-ahead, and the
// chosen list with its code order, through the model and the dialog.
#include "quillon/monitor/StockSelectDlg.h"

#include "platform/MessageBox.h"
#include "quillon/market/settings/UserStocks.h"
#include "quillon/uikit/DragListBoxEx.h"
#include "testing/DemoShares.h"

#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cctype>

#include <gtest/gtest.h>

namespace {

using monitor::StockPicker;

// Adds to the demo shares a way to write user-list blocks into the context's folder, where a
// picker built on the same folder reads them back.
struct PickerContext : hollis::test::DemoShares {
  std::string Entry(int i) const { return UserListEntry(shares[static_cast<size_t>(i)]); }
  void WriteBlock(const std::string& name, const std::vector<std::string>& entries,
                  std::uint8_t kind = kUserListUserBlocks) {
    CUserStocks list(folder, directory);
    // A failed ASSERT returns from this helper alone; the calling test runs on with the block
    // unwritten.
    ASSERT_TRUE(list.Open(kind));
    ASSERT_TRUE(list.SetSectionName(name));
    list.SetEntries(entries);
    ASSERT_TRUE(list.Save());
  }
  // Counts stocks directly from the class tables, so the expected row numbers do not come from the
  // picker itself. The market must exist, as the pointer is used unchecked.
  int StocksOfMarket(int id) const {
    int count = 0;
    const MarketTable* market = directory.GetMarket(id);
    for (int c = 0; c < market->GetClassCount(); ++c) count += market->GetStockTableAt(c)->GetCount();
    return count;
  }
};

bool IsLetterRow(const std::string& row) { return std::isalpha(static_cast<unsigned char>(row.front())) != 0; }

TEST(StockPicker, TreeOffersExchangeMarketsAndUserBlocksAndEachPathItsStocks) {
  PickerContext c;
  // Share indexes make the expected counts below: this block has two known stocks and one entry
  // the directory does not hold, giving 2 * 2 = 4 rows.
  c.WriteBlock("单", {c.Entry(3), c.Entry(1), "0,999999"}, kUserListBlocks);
  c.WriteBlock("组-甲", {c.Entry(0), c.Entry(1)});
  // Share 1 is in both blocks of the group, so the group's 全部 holds shares 0, 1 and 2: three
  // stocks and 6 rows, not 8.
  c.WriteBlock("组-乙", {c.Entry(1), c.Entry(2)});
  c.WriteBlock("组-空", {"0,999999", "1,999998"});
  // A user-list pseudo-market in the directory is not an exchange market.
  c.directory.AddMarket(std::make_unique<MarketTable>(kUserListUserBlocks, "自选板块"));

  StockPicker picker(c.directory, c.folder);
  const std::vector<std::string> paths = picker.CategoryPaths();
  const std::string market0 = std::string(monitor::kAllCategory) + "/" + c.directory.GetMarket(0)->GetName();
  const std::string shareClass = c.directory.GetStockTable(0, c.first.key.classCode)->GetName();
  // No block named 全部 is written above, yet the group has to offer one; that path comes from the
  // user list's own block names.
  for (const std::string& path : {std::string("全部"), market0, market0 + "/" + shareClass,
                                  std::string("板块分类/单"), std::string("自选板块/组/甲"), std::string("自选板块/组/全部")})
    EXPECT_NE(std::find(paths.begin(), paths.end(), path), paths.end()) << path;
  EXPECT_EQ(std::find(paths.begin(), paths.end(), "全部/自选板块"), paths.end());

  const int all = c.StocksOfMarket(0) + c.StocksOfMarket(1);
  const struct {
    std::string path;
    int rows;
  } cases[] = {
      {"全部", 2 * all},
      {market0, 2 * c.StocksOfMarket(0)},
      {market0 + "/" + shareClass, 2 * static_cast<int>(c.shares.size())},
      {"全部/无此市场", 0},
      {"板块分类/单", 4},      // the unknown stock is left out
      {"自选板块/组/全部", 6},  // the group's blocks without duplicates
      {"自选板块/组/空", 0},   // none of its stocks is known
      {"行业分类/无", 0},
  };
  for (const auto& test : cases) {
    // FillRows replaces the rows, so one picker can serve all cases in turn and a path without
    // stocks must give 0 even after a full one.
    picker.FillRows(test.path);
    EXPECT_EQ(static_cast<int>(picker.GetRows().size()), test.rows) << test.path;
  }

  // Code rows come first, each stock once, then the pinyin rows.
  picker.FillRows("全部");
  const std::vector<std::string>& rows = picker.GetRows();
  const auto firstLetter = std::find_if(rows.begin(), rows.end(), IsLetterRow);
  // Each stock gives one code row and one pinyin row, so the first letter row stands at the index
  // equal to the number of stocks.
  EXPECT_EQ(firstLetter - rows.begin(), all);
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
}

TEST(StockPicker, TypeAheadFindsCodeAndPinyinRowsAndShortDigitKeysNameNothing) {
  PickerContext c;
  StockPicker picker(c.directory, c.folder);
  picker.FillRows(std::string(monitor::kAllCategory) + "/" + c.directory.GetMarket(0)->GetName());
  const std::string code(c.first.key.code, 6);
  const std::string pinyin(FixedFieldText(c.first.pinyin, sizeof c.first.pinyin));
  ASSERT_FALSE(pinyin.empty());

  const int byCode = picker.FindRow(code);
  ASSERT_GE(byCode, 0);
  EXPECT_EQ(picker.GetRows()[static_cast<size_t>(byCode)], StockPicker::RowText(code, c.first));
  // The rows hold the initials as stored; typing them in lower case checks that the search ignores
  // case.
  std::string lower = pinyin;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char ch) { return static_cast<char>(std::tolower(ch)); });
  const int byPinyin = picker.FindRow(lower);
  ASSERT_GE(byPinyin, 0);
  // Several stocks can share the same initials, so the test asks for a letter row and not for the
  // row of one particular stock.
  EXPECT_TRUE(IsLetterRow(picker.GetRows()[static_cast<size_t>(byPinyin)]));
  EXPECT_EQ(picker.FindRow("ZZZZZ"), -1);

  std::string key, name;
  int market = -1;
  ASSERT_TRUE(picker.SplitRow(byPinyin, key, name, market));
  StockEntry31 found;
  ASSERT_TRUE(picker.FindStock(key, name, market, found));
  EXPECT_NE(StockPicker::ChosenLine(found).find(name), std::string::npos) << "a pinyin row names its stock by name";
  EXPECT_FALSE(picker.FindStock("60", name, 0, found)) << "digits shorter than three name nothing";
  // A full code in its market is looked up before the name is considered, so the empty name does
  // no harm.
  ASSERT_TRUE(picker.FindStock(code, "", 0, found)) << "a code needs no name";
  EXPECT_TRUE(StockKey::IsEqual(found.key, c.first.key));
}

TEST(StockPicker, ChosenListKeepsOneLinePerStockAndCodeOrderSortsAndFreezesIt) {
  PickerContext c;
  StockPicker picker(c.directory, c.folder);
  EXPECT_TRUE(picker.AddChosen({c.shares[2], c.shares[0]}));
  EXPECT_FALSE(picker.AddChosen({c.shares[2]}));
  EXPECT_EQ(picker.GetChosen().size(), 2u);
  EXPECT_EQ(picker.GetSelectedChosen(), 0) << "a stock listed already is selected";
  EXPECT_TRUE(picker.MoveChosen(1, 0));
  EXPECT_EQ(picker.GetChosen()[0], StockPicker::ChosenLine(c.shares[0]));

  picker.SetCodeOrder(true);
  // Share 1 is appended at index 2 and then sorted between the others, so the selection has to
  // follow it to index 1. The expected order relies on shares 0, 1 and 2 having ascending codes.
  picker.AddChosen({c.shares[1]});
  const std::vector<std::string> sorted = {StockPicker::ChosenLine(c.shares[0]), StockPicker::ChosenLine(c.shares[1]),
                                           StockPicker::ChosenLine(c.shares[2])};
  EXPECT_EQ(picker.GetChosen(), sorted);
  EXPECT_EQ(picker.GetSelectedChosen(), 1);
  EXPECT_FALSE(picker.MoveChosen(2, 0)) << "code order fixes the lines";
  // Three lines have indexes 0 to 2, so 3 is the first index out of range.
  EXPECT_FALSE(picker.RemoveChosen(3));
  StockEntry31 back;
  ASSERT_TRUE(picker.StockOfLine(sorted[1], back));
  EXPECT_TRUE(StockKey::IsEqual(back.key, c.shares[1].key));
}

TEST(StockSelectDlg, AddsByCodeAndPinyinRowOnceAndAddAllTakesEachBlockStockOnce) {
  PickerContext c;
  // Three of the four entries are known, so the list shows 6 rows: codes at 0 to 2 and pinyin at 3
  // to 5.
  c.WriteBlock("单", {c.Entry(3), c.Entry(1), "0,999999", c.Entry(2)});
  platform::ScriptedMessageBoxes boxes;
  monitor::CStockSelectDlg dialog(c.directory, c.folder);
  EXPECT_EQ(dialog.GetStockList()->count(), 2 * (c.StocksOfMarket(0) + c.StocksOfMarket(1)));
  dialog.SelectCategory("自选板块/单");
  ASSERT_EQ(dialog.GetStockList()->count(), 6);

  // The same stock by its code row, then by its pinyin row.
  const std::string code(c.shares[3].key.code, 6);
  // This refers to the picker's own vector, so its contents would change with the next category;
  // none is selected after this point.
  const std::vector<std::string>& rows = dialog.GetPicker().GetRows();
  const auto RowOf = [&](std::string_view key) {
    // A row that is not found gives rows.size(), here 6, which the range checks below reject.
    return static_cast<int>(std::find(rows.begin(), rows.end(), StockPicker::RowText(key, c.shares[3])) - rows.begin());
  };
  const int codeRow = RowOf(code);
  const int pinyinRow = RowOf(FixedFieldText(c.shares[3].pinyin, sizeof c.shares[3].pinyin));
  ASSERT_LT(codeRow, 3);
  ASSERT_GE(pinyinRow, 3);
  ASSERT_LT(pinyinRow, 6);
  dialog.GetStockList()->setCurrentRow(codeRow);
  dialog.OnAdd();
  dialog.GetStockList()->setCurrentRow(pinyinRow);
  dialog.OnAdd();
  EXPECT_EQ(dialog.GetChosenList()->count(), 1);
  EXPECT_EQ(dialog.GetChosenList()->currentRow(), 0);

  dialog.OnAddAll();
  ASSERT_EQ(dialog.GetChosenList()->count(), 3);
  EXPECT_EQ(dialog.GetChosenList()->item(1)->text().toStdString(), StockPicker::ChosenLine(c.shares[1]));
  EXPECT_EQ(dialog.GetChosenList()->item(2)->text().toStdString(), StockPicker::ChosenLine(c.shares[2]));

  // Up and Down swap neighbours, the last pair as well.
  dialog.GetChosenList()->setCurrentRow(1);
  dialog.OnDown();
  EXPECT_EQ(dialog.GetPicker().GetChosen()[2], StockPicker::ChosenLine(c.shares[1]));
  EXPECT_EQ(dialog.GetChosenList()->item(2)->text().toStdString(), StockPicker::ChosenLine(c.shares[1]));
  // This relies on OnDown having left the moved line current at index 2; OnUp takes it back to 1.
  dialog.OnUp();
  EXPECT_EQ(dialog.GetPicker().GetChosen()[1], StockPicker::ChosenLine(c.shares[1]));

  // Save is hidden here: closing asks nothing and Confirm hands the lines.
  dialog.OnConfirm();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetChosenLines(), dialog.GetPicker().GetChosen());
  // The edits have left Save enabled, but the button is hidden, so OnCancel must close without a
  // message box.
  dialog.OnCancel();
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
