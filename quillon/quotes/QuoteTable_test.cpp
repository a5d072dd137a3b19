#include "quillon/quotes/QuoteTable.h"

#include "platform/qt/Gdi.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/objects/ScrollObj.h"
#include "quillon/objects/TabObj.h"
#include "testing/RecordingHost.h"

#include <QImage>
#include <QPainter>

#include "quillon/market/model/StockTable.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/market/settings/SharedHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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
    for (const char* key : {"最新", "名字", "代码"}) EXPECT_TRUE(ini.WriteString("3", key, "QuoteTable"));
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

// The view's side of the table: a list of three stocks of market 0 class 1,
// the requests sent and the subscriptions renewed.
class ListOwner final : public CQuoteTableOwner {
 public:
  ListOwner() {
    for (const char* code : {"600000", "600001", "600002"}) {
      StockEntry31 stock = Stock(code, 0);
      stock.key.classCode = 1;
      stocks.AddStock(stock);
    }
  }
  StockTable& GetListStocks() override { return stocks; }
  void SendQuoteRequest(std::vector<std::uint8_t>& body) override { sent.push_back(body); }
  void RenewSubscription() override { ++renewals; }
  bool IsReplayingReply() const override { return false; }

  StockTable stocks;
  std::vector<std::vector<std::uint8_t>> sent;
  int renewals = 0;
};

std::vector<std::string> Codes(const CQuoteTable& table) {
  std::vector<std::string> codes;
  for (int row = 0; row < table.GetRowCount(); ++row) codes.push_back(Cell(table, "代码", row));
  return codes;
}

TEST_F(QuoteTableTest, HeaderClicksAskTheServerAndItsValuesSortTheList) {
  ListOwner owner;
  CQuoteTable table(nullptr, 2026);
  table.SetListOwner(&owner);
  table.SetSelectedMarket(0);
  table.LoadAllRows();
  ASSERT_EQ(table.GetRowCount(), 3);

  EXPECT_FALSE(table.SortByCaption("均价"));
  EXPECT_TRUE(owner.sent.empty());
  EXPECT_EQ(table.GetSortColumn(), nullptr);

  EXPECT_TRUE(table.SortByCaption("涨幅%"));
  ASSERT_EQ(owner.sent.size(), 1u);
  EXPECT_EQ(owner.sent[0], (std::vector<std::uint8_t>{0, 0, 0x01, 0x04, 0, 1, 16, 0, 4, 0}));
  EXPECT_TRUE(table.IsSortDescending());

  // The server's latest prices arrive: the rows show them, sorted by change.
  std::vector<std::uint8_t> reply = owner.sent[0];
  for (float last : {10.5f, 9.5f, 11.0f}) AppendValue(reply, last);
  for (int i = 0; i < 3; ++i) {
    QuoteRecord129 quote{};
    quote.prevClose = 10;
    owner.stocks.SetStockAt(nullptr, &quote, i);
  }
  table.OnReply(reply.data(), reply.size());
  EXPECT_EQ(Codes(table), (std::vector<std::string>{"600002", "600000", "600001"}));
  EXPECT_EQ(Cell(table, "最新", 0), "+11.00");
  EXPECT_EQ(table.GetStockIndex(0), 2);
  EXPECT_EQ(owner.renewals, 1);

  // A reply for another class changes nothing.
  std::vector<std::uint8_t> other = {0, 0, 0x01, 0x04, 1, 2, 16, 0, 4, 0};
  for (float last : {1.0f, 2.0f, 3.0f}) AppendValue(other, last);
  table.OnReply(other.data(), other.size());
  EXPECT_EQ(Cell(table, "最新", 0), "+11.00");

  EXPECT_TRUE(table.SortByCaption("涨幅%"));
  EXPECT_FALSE(table.IsSortDescending());
  EXPECT_EQ(owner.sent.size(), 2u);
  EXPECT_FALSE(table.SortByCaption("涨幅%"));
  EXPECT_EQ(owner.sent.size(), 2u) << "the third click removes the sort and asks nothing";

  // A block list sorts by its keys.
  table.SetSelectedMarket(0x83);
  EXPECT_TRUE(table.SortByCaption("总量(手)"));
  ASSERT_EQ(owner.sent.size(), 3u);
  EXPECT_EQ(owner.sent[2].size(), 34u);
  EXPECT_EQ(ReadAt<std::uint16_t>(owner.sent[2].data(), 2), HQ_SORT_LIST);
  EXPECT_EQ(ReadAt<std::uint16_t>(owner.sent[2].data(), 4), 20);

  // A caption without a field only renews the subscription.
  EXPECT_TRUE(table.SortByCaption("名字"));
  EXPECT_EQ(owner.sent.size(), 3u);
  EXPECT_EQ(owner.renewals, 2);
}

// A table of the three stocks drawn into a picture, in a window that keeps
// the areas the table marks for painting again.
struct DrawnTable {
  explicit DrawnTable(ListOwner& owner) : table(&host, 2026), image(900, 300, QImage::Format_RGB32) {
    image.fill(Qt::black);
    table.Create(~unsigned{kTableTitle | kTableOutline});
    table.ReloadColors();
    table.SetListOwner(&owner);
    table.SetSelectedMarket(0);
    table.LoadAllRows();
    rect = RECT{0, 0, image.width(), image.height()};
    table.SetRect(&rect);
    Draw();
  }
  // With a clip on the painter the cell pictures go through the painter
  // instead of being copied into the image directly.
  const QImage& Draw(bool throughPainter = false) {
    QPainter painter(&image);
    if (throughPainter) painter.setClipRect(image.rect());
    platform::Dc dc(painter);
    table.Draw(&dc, &rect);
    return image;
  }
  void Push(ListOwner& owner, int index, float last) {
    QuoteRecord129 quote = Quote(last);
    owner.stocks.SetStockAt(nullptr, &quote, index);
    host.dirty = RECT{};
    table.RefreshVisibleRows(false);
  }
  RECT RowBand(int row) const {
    const RECT& cells = table.GetCellRect();
    const int top = cells.top + row * table.GetRowHeight();
    return RECT{cells.left, top, cells.right, top + table.GetRowHeight() + 1};
  }

  hollis::test::RecordingHost host;
  CQuoteTable table;
  QImage image;
  RECT rect{};
};

TEST_F(QuoteTableTest, APushRepaintsOnlyTheRowsItChangedAndTheirCellsAnew) {
  ListOwner owner;
  for (int i = 0; i < 3; ++i) {
    QuoteRecord129 quote = Quote(10.5f);
    owner.stocks.SetStockAt(nullptr, &quote, i);
  }
  DrawnTable drawn(owner);
  ASSERT_GE(drawn.table.GetVisibleRows(), 3);

  // Same width of texts: only the second row is marked.
  drawn.Push(owner, 1, 10.7f);
  EXPECT_EQ(drawn.host.dirty, drawn.RowBand(1));
  // The same quote again only ends the row's flash; then it marks nothing.
  drawn.Push(owner, 1, 10.7f);
  EXPECT_EQ(drawn.host.dirty, drawn.RowBand(1));
  drawn.Push(owner, 1, 10.7f);
  EXPECT_TRUE(drawn.host.dirty.IsEmpty());
  // A text wider than its column moves the columns right of it: all of it.
  drawn.Push(owner, 2, 10000.5f);
  EXPECT_EQ(drawn.host.dirty, drawn.table.GetRect());

  // The kept pictures show what a table drawn afresh from the same rows
  // shows (the band beside the grid belongs to the scroll bars).
  const QImage& kept = drawn.Draw();
  DrawnTable fresh(owner);
  for (int c = 0; c < drawn.table.GetColumnCount(); ++c)
    fresh.table.GetColumn(c)->m_Cells = drawn.table.GetColumn(c)->m_Cells;
  const QRect grid = platform::ToQRect(drawn.table.GetRect());
  EXPECT_EQ(kept.copy(grid), fresh.Draw().copy(grid));
  EXPECT_EQ(kept.copy(grid), fresh.Draw(true).copy(grid)) << "copied and painted pictures agree";
}

TEST_F(QuoteTableTest, KeysWrapTheSelectionAndScrollTheColumns) {
  ListOwner owner;
  DrawnTable drawn(owner);
  CQuoteTable& table = drawn.table;
  ASSERT_EQ(table.GetCurSel(), 0);
  EXPECT_EQ(table.OnKeyDown(VK_UP, 0), 1);
  EXPECT_EQ(table.GetTopRow() + table.GetCurSel(), 2) << "up on the first row selects the last";
  EXPECT_EQ(table.OnKeyDown(VK_DOWN, 0), 1);
  EXPECT_EQ(table.GetTopRow() + table.GetCurSel(), 0) << "down on the last row selects the first";
  EXPECT_EQ(table.OnKeyDown(VK_NEXT, kKeyControl), 0) << "Ctrl+PageDown is the view's";

  // Right scrolls the first scrollable column out; left brings it back.
  CGridColProp* first = table.FindColumn("昨收");
  table.LineRight();
  EXPECT_TRUE(first->IsHidden());
  EXPECT_FALSE(table.FindColumn("名字")->IsHidden()) << "fixed columns stay";
  table.LineLeft();
  EXPECT_FALSE(first->IsHidden());
  table.ScrollToColumn(*table.FindColumn("最新"));
  EXPECT_TRUE(table.FindColumn("最低")->IsHidden());
  EXPECT_FALSE(table.FindColumn("最新")->IsHidden());
}

TEST_F(QuoteTableTest, RankingKeysNameTheSortableColumnsShown) {
  CQuoteTable table(nullptr, 2026);
  std::vector<std::pair<std::string, std::string>> rows;
  table.AddRankingKeys([&](const std::string& code, const std::string& text) { rows.emplace_back(code, text); });
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().first, ".201");
  EXPECT_EQ(rows.front().second, "代码排名");
  const auto has = [&](const char* text) {
    return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.second == text; });
  };
  EXPECT_TRUE(has("量比排名"));
  EXPECT_FALSE(has("均价排名")) << "not sortable";
  EXPECT_FALSE(has("MarketID排名")) << "not saved";
  EXPECT_FALSE(has("序排名"));
}

TEST_F(QuoteTableTest, TheBandBelowAndRightHoldsTabsAndScrollBars) {
  ListOwner owner;
  DrawnTable drawn(owner);
  CQuoteTable& table = drawn.table;
  EXPECT_EQ(table.GetRect(), (RECT{0, 0, 880, 280})) << "the grid leaves 20 pixels right and below";
  EXPECT_EQ(table.GetTabs()->GetRect(), (RECT{0, 280, 900 * 6 / 7, 300}));
  EXPECT_EQ(table.GetHScroll()->GetRect(), (RECT{900 * 6 / 7, 280, 900, 300}));
  EXPECT_EQ(table.GetVScroll()->GetRect(), (RECT{880, 0, 900, 280}));
  // The vertical bar counts pixels of the rows; its page, the table's
  // height, is bounded by that range.
  EXPECT_EQ(table.GetVScroll()->GetMax(), 3 * table.GetRowHeight());
  EXPECT_EQ(table.GetVScroll()->GetPage(), std::min(280, 3 * table.GetRowHeight()));

  // Rows grow by CellHeight percent of the font's row.
  {
    CIniFile config(GetConfigIniPath());
    EXPECT_TRUE(config.WriteInt(0, "CellHeight", "动态显示牌"));
  }
  const RECT larger{0, 0, 900, 320};
  table.SetRect(&larger);
  drawn.Draw();
  const int plain = table.GetRowHeight();
  {
    CIniFile config(GetConfigIniPath());
    EXPECT_TRUE(config.WriteInt(50, "CellHeight", "动态显示牌"));
  }
  table.SetRect(&drawn.rect);
  drawn.Draw();
  EXPECT_EQ(table.GetRowHeight(), plain + plain * 50 / 100);
  EXPECT_TRUE(CIniFile(GetConfigIniPath()).WriteString(std::nullopt, "CellHeight", "动态显示牌"));
}

}  // namespace
