/*
 * Drives the column page as a user would, by setting boxes and moving the selected item, and
 * checks the results in the page's list, the live table and the settings file. The fixture deletes
 * the file, builds seven columns and then fills the list, in that order, so a key found later was
 * stored by the test itself. One column is unsaved and absent from the list, so from there on list
 * rows and table columns have different indexes.
 */
#include "quillon/objects/TableOptDlg.h"

#include "quillon/market/settings/IniFile.h"
#include "quillon/market/settings/SharedHelpers.h"
#include "quillon/objects/Table.h"
#include "quillon/uikit/CheckDragListBox.h"
#include "testing/BuiltinScheme.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class ChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeFolderPath("\\config\\");
    std::remove(CTable::GetSettingsPath().c_str());
    table.Create(kTableHeader);
    table.AddColumn("序", 30, 0, kCellLeft, kColShown | kColMovable | kColPosNumber);
    table.AddColumn("名称", 60, 0, kCellLeft, kColShown | kColMovable);
    // Absent from the list, so 代码 after it is list row 2 but table column 3.
    table.AddColumn("固定", 50, 0, kCellLeft, kColShown | kColNotSaved);
    table.AddColumn("代码", 50, 0, kCellLeft, kColShown | kColMovable);
    table.AddColumn("现价", 50, 0, kCellRight, kColMovable);
    table.AddColumn("量", 50, 0, kCellRight, kColShown | kColMovable);
    table.AddColumn("额", 50, 0, kCellRight, kColShown);
    page.OnInitDialog();
  }

  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    for (int i = 0; i < List().count(); ++i) items.push_back(List().item(i)->text().toStdString());
    return items;
  }
  std::vector<std::string> Columns() const {
    std::vector<std::string> captions;
    for (int i = 0; i < table.GetColumnCount(); ++i) captions.push_back(table.GetColumn(i)->GetCaption());
    return captions;
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    CIniFile(CTable::GetSettingsPath()).GetKeys("Table", keys);
    return keys;
  }
  CCheckDragListBox& List() const { return *page.GetList(); }

  hollis::test::BuiltinScheme scheme;
  CTable table{nullptr, StockEntry31()};
  // Declared after the table it points to, so it is built later and destroyed first.
  CTableOptDlg page{scheme, &table, nullptr};
};

TEST_F(ChooserTest, ListsSavedColumnsWithTheirBoxesAndFixesThoseThatCannotMove) {
  EXPECT_EQ(Items(), (std::vector<std::string>{"序", "名称", "代码", "现价", "量", "额"})) << "no unsaved column";
  const bool checked[] = {true, true, true, false, true, true};
  const bool movable[] = {false, true, true, true, true, false};  // a position number never moves
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(List().GetCheck(i), checked[i]) << i;
    EXPECT_EQ(List().IsItemMovable(i), movable[i]) << i;
  }
  EXPECT_EQ(List().currentRow(), 0);
  List().setCurrentRow(5);
  page.OnUp();
  List().setCurrentRow(0);
  page.OnDown();
  List().setCurrentRow(3);
  // 现价 could trade places with 量, but it would then stand directly before the fixed 额, so row 3
  // stays where it is.
  page.OnDown();  // nothing moves before a fixed item
  EXPECT_EQ(Items(), (std::vector<std::string>{"序", "名称", "代码", "现价", "量", "额"}));
  EXPECT_TRUE(Keys().empty()) << "nothing moved, nothing stored";
}

TEST_F(ChooserTest, BoxesShowAndHideColumnsAtOnceAndAreStored) {
  List().SetCheck(1, false);
  List().SetCheck(3, true);
  EXPECT_EQ(page.OnCheckChange(), 1);
  EXPECT_FALSE(table.FindColumn("名称")->IsShown());
  EXPECT_TRUE(table.FindColumn("现价")->IsShown());
  const CIniFile ini(CTable::GetSettingsPath());
  // 2 is the movable bit alone, with the shown bit 1 cleared; the 3 expected next is both bits.
  EXPECT_EQ(ini.ReadString("名称", "Table", ""), "2");
  EXPECT_EQ(ini.ReadString("现价", "Table", ""), "3");
  // 11 = 1 shown + 2 movable + 8 position number.
  EXPECT_EQ(ini.ReadString("序", "Table", ""), "11");
  EXPECT_EQ(ini.ReadString("固定", "Table", "none"), "none");

  List().SetCheck(1, true);
  page.OnCheckChange();
  EXPECT_TRUE(table.FindColumn("名称")->IsShown());
  EXPECT_EQ(ini.ReadString("名称", "Table", ""), "3");
}

TEST_F(ChooserTest, MovesReorderTheTableAtOnceAndLeaveTheKeysInListOrder) {
  List().setCurrentRow(2);
  page.OnUp();  // 代码 above 名称
  EXPECT_EQ(Items(), (std::vector<std::string>{"序", "代码", "名称", "现价", "量", "额"}));
  // The saved columns are dealt out over places 0, 1, 3, 4, 5 and 6, which saved columns held
  // before; place 2 stays with 固定.
  EXPECT_EQ(Columns(), (std::vector<std::string>{"序", "代码", "固定", "名称", "现价", "量", "额"}))
      << "the unsaved column keeps its place";
  List().setCurrentRow(2);
  page.OnDown();  // 名称 below 现价
  EXPECT_EQ(Columns(), (std::vector<std::string>{"序", "代码", "固定", "现价", "名称", "量", "额"}));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"序", "代码", "现价", "名称", "量", "额"}));

  // A table built afresh takes the stored order.
  CTable again(nullptr, StockEntry31());
  // Added in the first order and with the live table's flags, so the order can match below just by
  // way of the stored keys.
  for (const char* caption : {"序", "名称", "固定", "代码", "现价", "量", "额"})
    again.AddColumn(caption, 40, 0, kCellLeft, table.FindColumn(caption)->GetFlags());
  again.LoadColumns(-1);
  std::vector<std::string> order;
  for (int i = 0; i < again.GetColumnCount(); ++i) order.push_back(again.GetColumn(i)->GetCaption());
  EXPECT_EQ(order, Columns());
}

}  // namespace
