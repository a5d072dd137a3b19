/*
 * Asks for nine rankings in one request and spreads the reply over nine report tables. The
 * constructor builds the tables, the tabs and the panes in that order; LayoutTables later gives
 * the tables and the tab strip their rectangles. RequestData sends the class in m_Stock or the
 * block of the current tab, and OnReply passes the answer to the reader for its type, which adds
 * rows through AddRankRow. rows_ sizes the request and is also the stride for reading the reply,
 * so both must use the same value. active_ and the tables' own focus flags describe one state and
 * must change together.
 */
#include "quillon/monitor/SumSort.h"

#include "platform/CodePage.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/objects/MainFrameServices.h"
#include "quillon/objects/TabObj.h"
#include "quillon/quotes/QuoteRowTexts.h"
#include "quillon/quotes/ReportTable.h"
#include "quillon/uikit/FontColor.h"

#include <cstdio>
#include <cstring>

namespace {

// The index is the list's place in the reply and in the grid, counted row by row: 5, the volume
// ratio, is the last cell of the middle row. Reordering the titles means changing the index
// constants below as well.
constexpr const char* kTitles[CSumSort::kLists] = {
    "今日涨幅排名",  "今日跌幅排名", "今日震幅排名", "5分钟涨幅排名",  "5分钟跌幅排名",
    "今日量比排名",  "今日委比前6名", "今日委比后6名", "今日总金额排名",
};
constexpr int kVolumeRatioList = 5;
constexpr int kOrderRatioTopList = 6;
constexpr int kOrderRatioBottomList = 7;
constexpr int kTurnoverList = 8;
// The order-ratio lists are the top and bottom six ("前6名", "后6名"),
// however many entries each list of the reply brings.
constexpr int kOrderRatioRows = 6;
constexpr int kTextFormat = 0x26;  // right-aligned, vertically centred, one line
constexpr int kSignedColours = 1;
constexpr int kPlainText = 32;
constexpr int kNameColour = 43;
constexpr int kTurnoverColour = 40;
constexpr unsigned kBlockMarket = 128;
// A reply opens with the same fields as the request, so the first entry starts after one
// RankRequest.
constexpr std::size_t kReplyHead = sizeof(RankRequest);

std::string NameText(const StockEntry31& stock) {
  return platform::AnsiToUtf8(std::string_view(stock.name, strnlen(stock.name, sizeof(stock.name))));
}

}  // namespace

std::string RankValueText(int list, float value) {
  if (list == kTurnoverList) {
    char text[64];
    // For example 1234567 gives 123.46, with no sign mark.
    std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(value) / 10000.0);
    return text;
  }
  // The sign mark goes before the printed value, which keeps its own
  // minus: the mark picks the colour and is not drawn, the minus is.
  if (list == kVolumeRatioList) return FormatSignedFloat(value, 0.0f, 1.0f, 2);
  return FormatSignedFloat(value * 100.0f, 0.0f, 1.0f, 2) + "%";
}

CSumSort::CSumSort(CObjectHost* owner, MainFrameServices& frame, const StockEntry31& stock, int rows)
    : CBaseObject(owner, &stock), frame_(frame), rows_(rows) {
  std::strcpy(m_szClassName, "CSumSort");
  CreateTables(owner);
  tabs_ = std::make_unique<CTabObjEx>(owner);
  BuildMarketTabs();
  CreateLayout();
}

// Defined here because the header only declares the table and tab classes, and unique_ptr needs
// their full types to delete them.
CSumSort::~CSumSort() = default;

void CSumSort::CreateTables(CObjectHost* owner) {
  for (int k = 0; k < kLists; ++k) {
    auto list = std::make_unique<CReportTable>(owner, m_Stock);
    list->AddKeyColumn("名字", 70, list->SchemeColor(kNameColour), kTextFormat, 1);
    list->AddNumberColumn("最新", 65, kSignedColours, 0xFFFFFF, kTextFormat, 3);
    if (k == kTurnoverList)
      list->AddNumberColumn("值", 65, kPlainText, list->SchemeColor(kTurnoverColour), kTextFormat, 3);
    else
      list->AddNumberColumn("值", 65, kSignedColours, 0xFFFFFF, kTextFormat, 3);
    // Matches the initial active_ of 0; without it GetActiveTable would return null until a list
    // got the focus.
    if (k == 0) list->SetFocused(true);
    list->SetTitle(kTitles[k]);
    lists_[static_cast<std::size_t>(k)] = std::move(list);
  }
}

void CSumSort::BuildMarketTabs() {
  tabs_->RemoveAllTabs();
  const MarketDirectory& directory = frame_.GetDirectory();
  // Markets in ascending id; every exchange market and the block market
  // get one tab whose items are their classes.
  for (int t = 0; t < directory.GetMarketCount(); ++t) {
    const MarketTable* market = directory.GetMarketAt(t);
    if (!market || market->GetMarketId() > kBlockMarket) continue;
    for (int c = 0; c < market->GetClassCount(); ++c)
      if (const StockTable* table = market->GetStockTableAt(c)) tabs_->AddTab(t, table->GetName(), market->GetMarketId());
  }
}

void CSumSort::CreateLayout() {
  const std::uint32_t rest = CSplitter::kPaneRest | CSplitter::kPaneNoLine;
  // Integer division makes each share 33 percent, and the first pane takes what is left, about 34,
  // so the three fill the area without a gap.
  const std::uint32_t share = CSplitter::kPanePercent | (100 / kGrid) | CSplitter::kPaneNoLine;
  grid_.SetPanes(0, kGrid);
  for (int i = 0; i < kGrid; ++i) {
    CSplitter& row = rowSplitters_[static_cast<std::size_t>(i)];
    row.SetPanes(1, kGrid);
    for (int j = 0; j < kGrid; ++j) row.SetPaneInfo(j, j == 0 ? rest : share, 0, 0);
    grid_.SetPaneInfo(i, i == 0 ? rest : share, 0, 0);
    grid_.SetPaneObject(i, &row);
  }
}

bool CSumSort::SelectByStockKey(std::uint8_t market, std::uint8_t classCode) {
  int tab = -1, item = -1;
  if (!frame_.GetDirectory().FindClassPosition(market, classCode, tab, item)) return false;
  tabs_->SelectFlat(tab, item);
  return true;
}

CReportTable* CSumSort::GetActiveTable() const {
  // active_ alone is not enough: while no list has the focus it still holds an index, so the flag
  // decides.
  CReportTable* list = lists_[static_cast<std::size_t>(active_)].get();
  return list->IsFocused() ? list : nullptr;
}

std::string CSumSort::GetSelectedName() const {
  std::string name;
  if (const CReportTable* list = GetActiveTable()) list->GetSelectedCode(name);
  return name;
}

void CSumSort::UpdateActiveIndex() {
  active_ = 0;
  for (int k = 0; k < kLists; ++k) {
    if (lists_[static_cast<std::size_t>(k)]->IsFocused()) {
      active_ = k;
      return;
    }
  }
}

// Reads the pane rectangles but does not compute them, so the grid must have its place before this
// call.
void CSumSort::LayoutTables(const RECT& client) {
  const RECT strip{client.left, client.bottom - kTabHeight, client.right, client.bottom};
  tabs_->SetRect(&strip);
  for (int i = 0; i < kGrid; ++i) {
    RECT row{};
    grid_.GetPaneRect(i, &row);
    for (int j = 0; j < kGrid; ++j) {
      RECT cell{};
      rowSplitters_[static_cast<std::size_t>(i)].GetPaneRect(j, &cell);
      const RECT area = IntersectRects(row, cell);
      lists_[static_cast<std::size_t>(i * kGrid + j)]->SetRect(&area);
    }
  }
}

// Works out the target in next first and moves the focus only when it differs. An arrow without
// Ctrl returns 0 and stays unhandled here.
int CSumSort::OnKeyDown(unsigned key, unsigned flags) {
  const bool ctrl = (flags & kKeyControl) != 0;
  int next = active_;
  switch (key) {
    case VK_TAB: next += (flags & kKeyShift) ? -1 : 1; break;
    case VK_LEFT:
      if (!ctrl) return 0;
      next -= 1;
      break;
    case VK_RIGHT:
      if (!ctrl) return 0;
      next += 1;
      break;
    case VK_UP:
      if (!ctrl) return 0;
      // At the upper edge next stays as it is, so the key is taken but nothing moves; the lower
      // edge does the same.
      if (next - kGrid >= 0) next -= kGrid;
      break;
    case VK_DOWN:
      if (!ctrl) return 0;
      if (next + kGrid < kLists) next += kGrid;
      break;
    default: return 0;
  }
  // Only the steps by one can leave the range: 8 + 1 goes to 0 and 0 - 1 goes to 8. A step left
  // from 3 reaches 2, the end of the row above.
  if (next >= kLists) next = 0;
  if (next < 0) next = kLists - 1;
  if (next == active_) return 1;
  lists_[static_cast<std::size_t>(active_)]->SetFocused(false);
  active_ = next;
  lists_[static_cast<std::size_t>(active_)]->SetFocused(true);
  Invalidate();
  return 1;
}

void CSumSort::LineDown() {
  if (CReportTable* list = GetActiveTable()) list->LineDown();
}

void CSumSort::LineUp() {
  if (CReportTable* list = GetActiveTable()) list->LineUp();
}

void CSumSort::OnTimer(unsigned) {
  if (++m_nTicks < kRefreshTicks) return;
  m_nTicks = 0;
  RequestData(true);
}

bool CSumSort::CurrentTabKey(std::uint8_t& key) const {
  return tabs_->GetTabCount() > 0 && tabs_->GetTabKey(key, tabs_->GetCurTab());
}

void CSumSort::RequestData(bool useCache) {
  std::uint8_t key = 0;
  if (!CurrentTabKey(key)) return;
  // For a market tab the class comes from m_Stock, not from the tab, so m_Stock must already hold
  // the chosen class. rows_ has to fit in 16 bits.
  RankRequest request{{0, HQ_RANK_MARKET}, m_Stock.key.market, m_Stock.key.classCode, static_cast<std::uint16_t>(rows_)};
  if (key == kBlockMarket) {
    const MarketTable* blocks = frame_.GetDirectory().GetMarket(key);
    const StockTable* block = blocks ? blocks->GetStockTableAt(tabs_->GetTab(tabs_->GetCurTab()).GetFlatIndex()) : nullptr;
    if (!block) return;
    request.head.type = HQ_RANK_BLOCK;
    request.market = static_cast<std::uint8_t>(kBlockMarket);
    request.classCode = block->GetClassCode();
  }
  std::vector<std::uint8_t> body;
  AppendValue(body, request);
  frame_.SendRequest(body, useCache);
}

void CSumSort::OnReply(const std::uint8_t* packet, std::size_t length) {
  // The readers take bytes 4 to 7 without a check of their own, so the whole head must be present.
  if (!packet || length < kReplyHead || rows_ <= 0) return;
  const auto type = ReadAt<std::uint16_t>(packet, kPacketTypeOffset);
  if (type == HQ_RANK_MARKET) ReadMarketReply(packet, length);
  if (type == HQ_RANK_BLOCK) ReadBlockReply(packet, length);
}

void CSumSort::ReadMarketReply(const std::uint8_t* packet, std::size_t length) {
  const std::size_t entries = static_cast<std::size_t>(kLists) * static_cast<std::size_t>(rows_);
  // A reply for a class the user has left, or one cut short, changes nothing.
  if (packet[4] != m_Stock.key.market || packet[5] != m_Stock.key.classCode) return;
  if (length < kReplyHead + entries * sizeof(RankEntry14)) return;
  const StockTable* table = frame_.GetDirectory().GetStockTable(packet[4], packet[5]);
  if (!table) return;
  for (int k = 0; k < kLists; ++k) {
    lists_[static_cast<std::size_t>(k)]->DeleteAllRows(false);
    for (int r = 0; r < rows_; ++r) {
      // Entries lie list after list with rows_ places each: with rows_ 10, row 3 of list 2 is
      // entry 23.
      const std::size_t at = kReplyHead + (static_cast<std::size_t>(k) * rows_ + r) * sizeof(RankEntry14);
      const auto entry = ReadAt<RankEntry14>(packet, at);
      AddRankRow(k, *table, entry.code, entry.price, entry.value);
    }
  }
}

void CSumSort::ReadBlockReply(const std::uint8_t* packet, std::size_t length) {
  // The count in the head only tells whether the reply has data; the stride remains rows_.
  if (ReadAt<std::int16_t>(packet, 6) <= 0) return;
  const std::size_t entries = static_cast<std::size_t>(kLists) * static_cast<std::size_t>(rows_);
  if (length < kReplyHead + entries * sizeof(RankBlockEntry16)) return;
  const MarketDirectory& directory = frame_.GetDirectory();
  for (int k = 0; k < kLists; ++k) {
    lists_[static_cast<std::size_t>(k)]->DeleteAllRows(false);
    for (int r = 0; r < rows_; ++r) {
      const std::size_t at = kReplyHead + (static_cast<std::size_t>(k) * rows_ + r) * sizeof(RankBlockEntry16);
      const auto entry = ReadAt<RankBlockEntry16>(packet, at);
      // The stocks of a block can belong to different classes, so each entry names its own and the
      // table is looked up per entry.
      const StockTable* table = directory.GetStockTable(entry.market, entry.classCode);
      if (!table) return;
      AddRankRow(k, *table, entry.code, entry.price, entry.value);
    }
  }
}

void CSumSort::AddRankRow(int list, const StockTable& table, const char code[6], float price, float value) {
  StockEntry31 stock;
  QuoteRecord129 quote{};
  // A code the class table does not hold is passed over, so a list can end with fewer rows than
  // rows_.
  if (!table.FindStockBy(stock, quote, std::string_view(code, 6), 1)) return;
  CReportTable& rows = *lists_[static_cast<std::size_t>(list)];
  // The limit counts rows added, not entries read: an unknown code takes no place, and the next
  // entry moves up.
  if ((list == kOrderRatioTopList || list == kOrderRatioBottomList) && rows.GetRowCount() >= kOrderRatioRows) return;
  const std::string name = NameText(stock);
  const std::string priceText = FormatSignedFloat(price, stock.prevClose, 1.0f, 2);
  const std::string valueText = RankValueText(list, value);
  rows.AddRow({name, priceText, valueText});
  rows.InvalidateLayout();
}
