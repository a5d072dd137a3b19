#include "quillon/quotes/QuoteTable.h"

#include "quillon/market/settings/IniFile.h"
#include "quillon/market/settings/SharedHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class QuoteTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeFolderPath("\\config\\");
    std::remove(CTable::GetSettingsPath().c_str());
  }
};

StockEntry31 Stock(const char* code, std::uint8_t market) {
  StockEntry31 stock;
  stock.key.market = market;
  std::memcpy(stock.key.code, code, 6);
  std::memcpy(stock.name, "NAME", 4);
  return stock;
}

QuoteRecord129 Quote(float last) {
  QuoteRecord129 q{};
  q.prevClose = 10;
  q.last = last;
  return q;
}

const std::string& Cell(const CQuoteTable& table, const char* caption, int row) {
  return table.FindColumn(caption)->GetCellText(row);
}

TEST_F(QuoteTableTest, CatalogueKeysAndSections) {
  CQuoteTable table(nullptr, 2026);
  ASSERT_EQ(table.GetColumnCount(), 53);
  EXPECT_EQ(table.GetColumn(0)->GetCaption(), "index");
  EXPECT_EQ(table.GetColumn(38)->GetCaption(), "每股收益(2024年)");
  EXPECT_EQ(table.GetColumn(43)->GetCaption(), "2026三季收益");
  EXPECT_EQ(table.GetColumn(52)->GetCaption(), "净资产收益率%");
  EXPECT_EQ(table.FindColumn("index")->GetFlags(), 0x24u);
  EXPECT_EQ(table.FindColumn("序")->GetFlags(), 0x9u);
  EXPECT_EQ(table.FindColumn("MarketID")->GetFlags(), 0x20u);
  EXPECT_EQ(table.FindColumn("证券只数")->GetFlags(), 0x2u);
  EXPECT_EQ(table.FindColumn("涨幅%")->m_nNumberFormat, 5);
  EXPECT_EQ(table.FindColumn("涨幅%")->m_nFormat, kCellRight);
  EXPECT_EQ(table.GetChangeColumn(), table.FindColumn("涨幅%"));

  table.SetListType(2);
  ASSERT_TRUE(table.SaveColumns());
  CIniFile ini(CTable::GetSettingsPath());
  EXPECT_EQ(ini.ReadString("名字", "QuoteTable2", ""), "1");
  EXPECT_EQ(ini.ReadString("MarketID", "QuoteTable2", "none"), "none");
}

TEST_F(QuoteTableTest, RowsFollowTheDataOrderWhateverTheDisplayOrder) {
  {
    CIniFile ini(CTable::GetSettingsPath());
    for (const char* key : {"最新", "名字", "代码"}) ini.WriteString("3", key, "QuoteTable");
  }
  CQuoteTable table(nullptr, 2026);
  ASSERT_EQ(table.GetColumn(1)->GetCaption(), "最新");
  table.AddOneRow(Stock("600000", 0), Quote(10.5f), true, -1, false);
  table.AddOneRow(Stock("000001", 1), Quote(9.5f), true, -1, false);
  ASSERT_EQ(table.GetRowCount(), 2);
  EXPECT_EQ(Cell(table, "代码", 1), "000001");
  EXPECT_EQ(Cell(table, "MarketID", 1), "1");
  EXPECT_EQ(Cell(table, "名字", 0), "NAME");
  EXPECT_EQ(Cell(table, "最新", 0), "+10.50");
  EXPECT_EQ(Cell(table, "序", 1), "2");
  EXPECT_EQ(table.FindRow("000001", "1"), 1);

  // A push finds its row by code and market and marks changed cells.
  table.AddOneRow(Stock("000001", 1), Quote(9.8f), false, -1, false);
  EXPECT_EQ(Cell(table, "最新", 1), "-9.80");
  EXPECT_TRUE(table.FindColumn("最新")->m_Cells[1].changed);
  EXPECT_FALSE(table.FindColumn("昨收")->m_Cells[1].changed);
  table.AddOneRow(Stock("600000", 0), Quote(10.7f), false, 0, true);
  EXPECT_EQ(Cell(table, "最新", 0), "+10.70");
  EXPECT_FALSE(table.FindColumn("最新")->m_Cells[0].changed);

  // Unknown stocks and rows change nothing; one key alone finds no row.
  table.AddOneRow(Stock("000001", 0), Quote(1), false, -1, false);
  table.AddOneRow(Stock("000001", 1), Quote(1), false, 2, false);
  EXPECT_EQ(Cell(table, "最新", 1), "-9.80");
  EXPECT_EQ(table.GetRowCount(), 2);
  EXPECT_EQ(table.SetRowByKey("000001", {"x"}), -1);
}

}  // namespace
