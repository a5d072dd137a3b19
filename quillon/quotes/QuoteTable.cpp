/*
 * Shows a list of stocks as a sortable grid with market tabs and two scroll bars. Rows hold texts
 * built from the list owner's stock table, and an index cell remembers which stock a row shows, so
 * sorting can move rows freely. Server replies enter through OnReply, which refreshes the rows on
 * screen, or applies a sort answer to the stock table and then reorders the rows. A new scroll
 * position or a completed re-sort renews the subscription. Column widths are measured from the
 * visible texts, and the horizontal scroll bar is brought up to date after a draw.
 */
#include "quillon/quotes/QuoteTable.h"

#include "platform/MessageBox.h"
#include "platform/Trace.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/market/settings/UserStocks.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "platform/qt/Gdi.h"
#include "quillon/objects/BaseView.h"
#include "quillon/objects/ObjectHost.h"
#include "quillon/objects/ScrollObj.h"
#include "quillon/objects/TabObj.h"
#include "quillon/quotes/SortPackets.h"
#include "quillon/uikit/DrawHelpers.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string_view>

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int kTableFont = 6;
// Scheme colours of the columns.
constexpr int kNameColour = 43, kCodeColour = 44, kVolumeColour = 40, kAmountColour = 41, kFigureColour = 56;
// Column flags of the catalogue.
constexpr unsigned kScrollable = kColShown | kColMovable;

// Selects the Add call that DefineColumns makes. The key and second key columns, code and market,
// identify a row together, because the same code can exist on two markets.
enum class Kind { kText, kKey, kSecondKey, kNumber };

// One column before it is created. The colour is kept as a scheme number and resolved by ColourOf
// when the columns are defined.
struct ColumnDef {
  std::string_view caption;  // empty: the next earnings caption
  Kind kind;
  int width;
  int numberFormat;
  int colour;  // scheme colour number, -1 for white
  unsigned flags;
};

// The catalogue in the order columns are added.
constexpr ColumnDef kColumns[] = {
    {"index", Kind::kText, 10, 0, kCodeColour, kColRowNumber | kColNotSaved},
    {"序", Kind::kText, 30, 0, kFigureColour, kColShown | kColPosNumber},
    {"代码", Kind::kKey, 50, 0, kCodeColour, kColShown},
    {"MarketID", Kind::kSecondKey, 10, 0, kCodeColour, kColNotSaved},
    {"名字", Kind::kText, 70, 0, kNameColour, kColShown},
    {"昨收", Kind::kNumber, 65, 1, -1, kScrollable},
    {"今开", Kind::kNumber, 65, 1, -1, kScrollable},
    {"最高", Kind::kNumber, 65, 1, -1, kScrollable},
    {"最低", Kind::kNumber, 65, 1, -1, kScrollable},
    {"最新", Kind::kNumber, 65, 1, -1, kScrollable},
    {"买入", Kind::kNumber, 65, 1, -1, kScrollable},
    {"卖出", Kind::kNumber, 65, 1, -1, kScrollable},
    {"涨幅%", Kind::kNumber, 60, 5, -1, kScrollable},
    {"总量(手)", Kind::kNumber, 90, kNumberPlain, kVolumeColour, kScrollable},
    {"现量(手)", Kind::kNumber, 60, 1, -1, kScrollable},
    {"成交金额(万)", Kind::kNumber, 90, kNumberPlain, kAmountColour, kScrollable},
    {"成交笔数", Kind::kNumber, 60, kNumberPlain, -1, kScrollable},
    {"证券只数", Kind::kNumber, 60, kNumberPlain, -1, kScrollable},
    {"上涨家数", Kind::kNumber, 60, kNumberPlain, -1, kScrollable},
    {"平盘家数", Kind::kNumber, 60, kNumberPlain, -1, kScrollable},
    {"下跌家数", Kind::kNumber, 60, kNumberPlain, -1, kScrollable},
    {"单位净值", Kind::kNumber, 60, 1, -1, kScrollable},
    {"持仓", Kind::kNumber, 90, kNumberPlain, kAmountColour, kScrollable},
    {"换手率%", Kind::kNumber, 90, kNumberPlain, kFigureColour, kScrollable},
    {"市盈率", Kind::kNumber, 90, kNumberPlain, kFigureColour, kScrollable},
    {"市盈率(修正)", Kind::kNumber, 90, kNumberPlain, kFigureColour, kScrollable},
    {"市净率", Kind::kNumber, 90, kNumberPlain, kFigureColour, kScrollable},
    {"均价", Kind::kNumber, 90, 1, -1, kScrollable},
    {"涨跌", Kind::kNumber, 90, 1, -1, kScrollable},
    {"振幅%", Kind::kNumber, 90, 1, -1, kScrollable},
    {"委比%", Kind::kNumber, 90, 1, -1, kScrollable},
    {"委差", Kind::kNumber, 90, 1, -1, kScrollable},
    {"量比", Kind::kNumber, 90, 1, -1, kScrollable},
    {"买盘", Kind::kNumber, 90, kNumberPlain, kFigureColour, kScrollable},
    {"卖盘", Kind::kNumber, 90, kNumberPlain, kFigureColour, kScrollable},
    {"总股本(万)", Kind::kNumber, 90, kNumberPlain, kFigureColour, kScrollable},
    {"流通股(万)", Kind::kNumber, 90, kNumberPlain, kFigureColour, kScrollable},
    {"流通市值(亿)", Kind::kNumber, 90, kNumberPlain, kFigureColour, kScrollable},
    {"", Kind::kNumber, 90, 1, -1, kScrollable},
    {"", Kind::kNumber, 90, 1, -1, kScrollable},
    {"", Kind::kNumber, 90, 1, -1, kScrollable},
    {"", Kind::kNumber, 90, 1, -1, kScrollable},
    {"", Kind::kNumber, 90, 1, -1, kScrollable},
    {"", Kind::kNumber, 90, 1, -1, kScrollable},
    {"主营收入(亿)", Kind::kNumber, 90, kNumberPlain, kFigureColour, kScrollable},
    {"利润总额(万)", Kind::kNumber, 90, 1, -1, kScrollable},
    {"净利润(万)", Kind::kNumber, 90, 1, kFigureColour, kScrollable},
    {"资本公积金(亿)", Kind::kNumber, 90, kNumberPlain, kFigureColour, kScrollable},
    {"总资产(亿)", Kind::kNumber, 90, kNumberPlain, kFigureColour, kScrollable},
    {"股东权益(亿)", Kind::kNumber, 90, 1, kFigureColour, kScrollable},
    {"资产负债比 %", Kind::kNumber, 90, kNumberPlain, kFigureColour, kScrollable},
    {"调整后每股净资产", Kind::kNumber, 90, 1, -1, kScrollable},
    {"净资产收益率%", Kind::kNumber, 90, 1, -1, kScrollable},
};
// The 51 row texts plus "index" and "序", which get no text from a row. A new data column therefore
// needs its caption and text in QuoteRowTexts as well, and both counts raised.
static_assert(std::size(kColumns) == 53);

// Index figures that ordinary lists start without.
constexpr std::string_view kInitiallyHidden[] = {"证券只数", "上涨家数", "平盘家数", "下跌家数", "单位净值"};

COLORREF ColourOf(const CBaseObject& table, int colour) { return colour < 0 ? kWhite : table.SchemeColor(colour); }

}  // namespace

// Both caption sets are built for the same year and must exist before DefineColumns runs, because
// the blank captions of the catalogue are filled from m_EarningsCaptions.
CQuoteTable::CQuoteTable(CObjectHost* owner, int year)
    : CTable(owner, StockEntry31()), m_EarningsCaptions(EarningsCaptions(year)),
      m_DataCaptions(QuoteDataCaptions(year)) {
  std::strcpy(m_szClassName, "CQuoteTable");
  m_pTabs = std::make_unique<CTabObjEx>(owner);
  DefineColumns();
}

CQuoteTable::~CQuoteTable() = default;

// Creates the columns in catalogue order, hides the index figures, then loads the stored column
// settings. The loading comes last so that it works on a complete set of columns and after the
// default visibility has been set.
void CQuoteTable::DefineColumns() {
  std::size_t earnings = 0;
  for (const ColumnDef& def : kColumns) {
    // Blank captions take the earnings captions in turn. The catalogue has exactly six of them for
    // the six captions; a seventh would read past the end of the array.
    const std::string_view caption = def.caption.empty() ? std::string_view(m_EarningsCaptions[earnings++])
                                                          : def.caption;
    const COLORREF colour = ColourOf(*this, def.colour);
    switch (def.kind) {
      case Kind::kText: AddColumn(caption, def.width, colour, kCellRight, def.flags); break;
      case Kind::kKey: AddKeyColumn(caption, def.width, colour, kCellRight, def.flags); break;
      case Kind::kSecondKey: AddSecondKeyColumn(caption, def.width, colour, kCellRight, def.flags); break;
      case Kind::kNumber: AddNumberColumn(caption, def.width, def.numberFormat, colour, kCellRight, def.flags); break;
    }
  }
  for (std::string_view caption : kInitiallyHidden) SetColumnFlags(caption, 0, kColShown);
  LoadColumns(-1);
}

// A negative page gives the plain name, so -1 yields "QuoteTable" and 3 yields "QuoteTable3".
void CQuoteTable::GetSectionName(std::string& out, int page) const {
  out = "QuoteTable";
  if (page >= 0) out += std::to_string(page);
}

// Looks the cached column pointers up afresh, so none is left from before the load, and drops a
// resize in progress. The other methods check the index, code and market pointers for null, as a
// lookup may find nothing.
void CQuoteTable::OnColumnsLoaded() {
  m_pResizeColumn = nullptr;
  m_pCodeColumn = FindColumn("代码");
  m_pMarketColumn = FindColumn("MarketID");
  m_pIndexColumn = FindColumn("index");
  m_pChangeColumn = FindColumn("涨幅%");
  m_pKeyColumn = m_pCodeColumn;
  m_pKeyColumn2 = m_pMarketColumn;
}

// Lists the columns in the order of the row texts, which is independent of where they stand on
// screen. ApplyTexts pairs texts and columns by position, so a data caption without a column would
// shift the texts after it by one.
void CQuoteTable::InitColumns() {
  m_DataOrder.clear();
  for (const std::string& caption : m_DataCaptions)
    if (CGridColProp* column = FindColumn(caption)) m_DataOrder.push_back(column);
}

// The cell cache is emptied before the new font is set, so measurements from the earlier look are
// not reused. A column that should follow the scheme has to be named here as well as in the
// catalogue.
void CQuoteTable::ReloadColors() {
  CTable::ReloadColors();
  m_CellCache.Clear();
  SetFont(SchemeFont(kTableFont));
  for (std::string_view caption : {"index", "代码", "MarketID"}) SetColumnColor(caption, SchemeColor(kCodeColour));
  SetColumnColor("名字", SchemeColor(kNameColour));
  SetColumnColor("总量(手)", SchemeColor(kVolumeColour));
  SetColumnColor("现量(手)", SchemeColor(kVolumeColour));
  SetColumnColor("成交金额(万)", SchemeColor(kAmountColour));
  for (std::string_view caption : {"序", "换手率%", "买盘", "卖盘", "总股本(万)", "流通股(万)", "流通市值(亿)",
                                   "主营收入(亿)", "利润总额(万)", "净利润(万)", "资本公积金(亿)", "总资产(亿)",
                                   "股东权益(亿)", "资产负债比 %", "调整后每股净资产", "净资产收益率%"})
    SetColumnColor(caption, SchemeColor(kFigureColour));
  for (const std::string& caption : m_EarningsCaptions) SetColumnColor(caption, SchemeColor(kFigureColour));
}

// Writes one row and reports whether its look changed. Texts are handed out by position over
// m_DataOrder; a column that IsNumberColumn reports takes none, a short list leaves the remaining
// cells blank, and a column too short for the row still uses up its text.
bool CQuoteTable::ApplyTexts(int row, RowTexts texts, bool withMark) {
  bool changed = false;
  std::size_t next = 0;
  for (CGridColProp* column : m_DataOrder) {
    if (column->IsNumberColumn()) continue;
    const std::string_view text = next < texts.size() ? texts[next] : std::string_view();
    ++next;
    if (row >= static_cast<int>(column->m_Cells.size())) continue;
    // A flash mark that comes or goes changes the cell's look too.
    const GridCell& cell = column->m_Cells[static_cast<std::size_t>(row)];
    // The old mark and the text difference must be read before SetCellText, since cell refers to
    // the very cell that call overwrites.
    const bool marked = cell.changed;
    const bool differs = cell.text != text;
    column->SetCellText(row, text, withMark);
    changed = changed || differs || marked != cell.changed;
  }
  return changed;
}

// The row is first added blank and then filled through ApplyTexts, because the texts come in data
// order and not in column order. New rows carry no flash mark.
void CQuoteTable::AddRow(RowTexts texts) {
  CTable::AddRow(RowTexts());
  ApplyTexts(m_nRowCount - 1, texts, false);
}

int CQuoteTable::SetRow(int row, RowTexts texts) { return SetRowEx(true, row, texts); }

int CQuoteTable::SetRowByKeys(std::string_view key1, std::string_view key2, RowTexts texts) {
  return SetRowByKeysEx(true, key1, key2, texts);
}

// Returns the row written, or -1 when it is out of range. SetRowByKeysEx relies on this check for
// keys that FindRow does not find.
int CQuoteTable::SetRowEx(bool noHighlight, int row, RowTexts texts) {
  if (row < 0 || row >= m_nRowCount) return -1;
  ApplyTexts(row, texts, !noHighlight);
  return row;
}

int CQuoteTable::SetRowByKeysEx(bool noHighlight, std::string_view code, std::string_view market, RowTexts texts) {
  return SetRowEx(noHighlight, FindRow(code, market), texts);
}

// Gathers what the row texts are computed from. The returned input points into the caller's
// finance and profit buffers, so these must outlive it; a record the directory lacks leaves its
// pointer null. Trading minutes are asked for only when the market is known, and stay 0 otherwise.
QuoteRowInput CQuoteTable::MakeInput(const StockEntry31& stock, const QuoteRecord129& quote,
                                     FinanceRecord120& finance, ProfitRecord56& profit) const {
  QuoteRowInput input;
  input.stock = stock;
  input.quote = quote;
  input.minuteIndex = m_nMinuteIndex;
  if (!m_pOwner) return input;
  const MarketDirectory& directory = m_pOwner->GetDirectory();
  if (directory.GetFinanceRecord(stock, finance)) input.finance = &finance;
  if (directory.GetProfitRecord(stock, profit)) input.profit = &profit;
  input.tradingMinutes = directory.GetMarket(stock.key.market) ? directory.GetTradingMinutes(stock) : 0;
  return input;
}

// Builds the texts of one stock and either adds a row or updates one. Row -1 with append adds; row
// -1 without append searches by code and market; any other value is used as the row itself.
// Returns true for an added row or one whose look changed, so callers can repaint just those.
bool CQuoteTable::AddOneRow(const StockEntry31& stock, const QuoteRecord129& quote, bool append, int row,
                            bool noHighlight) {
  FinanceRecord120 finance{};
  ProfitRecord56 profit{};
  const QuoteRowTextArray texts = BuildQuoteRowTexts(MakeInput(stock, quote, finance, profit));
  // The views point into texts, which has to stay alive until the row is written.
  std::array<std::string_view, kQuoteRowTexts> views;
  for (int i = 0; i < kQuoteRowTexts; ++i) views[i] = texts[i];
  const RowTexts span(views);
  if (row == -1 && append) {
    AddRow(span);
    return true;
  }
  // The first two texts in data order are the code and the market id, the two keys FindRow
  // expects.
  if (row == -1) row = FindRow(texts[0], texts[1]);
  if (row < 0 || row >= m_nRowCount) return false;
  return ApplyTexts(row, span, !noHighlight);
}

// Rebuilds the statistics text from the rows on screen, looking the stocks up in the directory by
// their code and market cells. The text is cleared first, so leaving early shows no figures of an
// earlier list.
void CQuoteTable::CalcStatRow() {
  m_strStatCaption.clear();
  if (!m_pOwner || !m_pCodeColumn || !m_pMarketColumn) return;
  const MarketDirectory& directory = m_pOwner->GetDirectory();
  std::vector<FinanceRecord120> finances;
  std::vector<QuoteStatInput> stocks;
  // One row more than fits completely, to include a partly visible last row: with top row 10 and
  // 20 visible rows, rows 10 to 30 count.
  const int end = std::min(m_nRowCount, m_nTopRow + m_nVisibleRows + 1);
  const int count = std::max(0, end - m_nTopRow);
  // Sized once before the loop, because the inputs keep pointers to its elements and growing the
  // vector later would leave them dangling.
  finances.resize(static_cast<std::size_t>(count));
  stocks.reserve(static_cast<std::size_t>(count));
  for (int row = m_nTopRow; row < end; ++row) {
    QuoteStatInput& stat = stocks.emplace_back();
    const int marketId = std::atoi(m_pMarketColumn->GetCellText(row).c_str());
    const MarketTable* market = directory.GetMarket(marketId);
    // The order of the tests matters: the stock is looked up only in a known market, and its class
    // is read only once the lookup has filled it.
    if (!market || !directory.FindStockByCode(stat.row.stock, m_pCodeColumn->GetCellText(row), marketId) ||
        market->IsIndexClass(stat.row.stock.key.classCode)) {
      stat.skip = true;
      continue;
    }
    stat.row.quote = directory.GetQuote(stat.row.stock.key);
    FinanceRecord120& finance = finances[static_cast<std::size_t>(row - m_nTopRow)];
    if (directory.GetFinanceRecord(stat.row.stock, finance)) stat.row.finance = &finance;
  }
  m_strStatCaption = BuildQuoteStatText(stocks);
}

namespace {
constexpr int kFlashMs = 1000;
}  // namespace

int CQuoteTable::VisibleEnd() const { return std::min(m_nRowCount, m_nTopRow + m_nVisibleRows + 1); }

// Maps a grid row to its position in the list's stock table, -1 when there is none. After a sort
// the two differ, so a row number must go through here before it is used to address the stocks or
// quotes.
int CQuoteTable::GetStockIndex(int row) const {
  if (!m_pIndexColumn || row < 0 || row >= static_cast<int>(m_pIndexColumn->m_Cells.size())) return -1;
  return m_pIndexColumn->m_Cells[static_cast<std::size_t>(row)].row;
}

// Entries follow the screen from top to bottom and can be -1 for a row without a stock position,
// which callers have to expect.
std::vector<int> CQuoteTable::GetVisibleStockIndices() const {
  std::vector<int> indices;
  for (int row = m_nTopRow; row < VisibleEnd(); ++row) indices.push_back(GetStockIndex(row));
  return indices;
}

// Rebuilds the grid from the list's stocks. Any pick belonged to the former rows, so it is
// forgotten here; HoldView and RestoreView carry one across a reload.
void CQuoteTable::LoadAllRows() {
  DeleteAllRows();
  pickedSinceSort_ = false;
  if (m_pListOwner) {
    const StockTable& stocks = m_pListOwner->GetListStocks();
    // Stocks and quotes are parallel arrays. Rows are appended in list order, so before any sort a
    // row and its stock share the same position.
    for (int i = 0; i < stocks.GetCount(); ++i)
      AddOneRow(stocks.GetStocks()[static_cast<std::size_t>(i)], stocks.GetQuotes()[static_cast<std::size_t>(i)],
                true, -1, true);
  }
  InvalidateLayout();
  Invalidate(true);
}

// Updates the rows on screen from the stock table and repaints as little as possible. Without
// highlighting no cells are marked and no timer is started. Rows whose stock position lies outside
// the list are passed over, since the list may have become shorter than the grid.
void CQuoteTable::RefreshVisibleRows(bool noHighlight) {
  if (!m_pListOwner) return;
  const StockTable& stocks = m_pListOwner->GetListStocks();
  // Holds rows counted from the top of the screen, the numbering passed to InvalidateRows.
  std::vector<int> changed;
  for (int row = m_nTopRow; row < VisibleEnd(); ++row) {
    const int index = GetStockIndex(row);
    if (index < 0 || index >= stocks.GetCount()) continue;
    // The row is known: no search by code and market over the whole list.
    if (AddOneRow(stocks.GetStocks()[static_cast<std::size_t>(index)],
                  stocks.GetQuotes()[static_cast<std::size_t>(index)], false, row, noHighlight))
      changed.push_back(row - m_nTopRow);
  }
  // Set even when no row changed in this push, so marks from an earlier push are still taken off.
  if (!noHighlight && m_pOwner) m_pOwner->SetObjectTimer(kFlashTimer, kFlashMs, [this](unsigned) { ClearFlash(); });
  if (changed.empty()) return;
  // A column that must widen moves every cell right of it; a push that
  // keeps the widths repaints only the rows it changed.
  if (ColumnWidthsChanged()) {
    InvalidateColumns();
    Invalidate(true);
    return;
  }
  InvalidateRows(changed);
}

// Rewrites every row that has a stock, also those scrolled out of view, without flash marks. A
// sort needs this first, because rows are ordered by the cells they hold.
void CQuoteTable::RefreshAllRows() {
  if (!m_pListOwner) return;
  const StockTable& stocks = m_pListOwner->GetListStocks();
  for (int row = 0; row < m_nRowCount; ++row) {
    const int index = GetStockIndex(row);
    if (index < 0 || index >= stocks.GetCount()) continue;
    AddOneRow(stocks.GetStocks()[static_cast<std::size_t>(index)], stocks.GetQuotes()[static_cast<std::size_t>(index)],
              false, row, true);
  }
  Invalidate(true);
}

// Takes the flash marks off the visible rows and stops the timer, which makes it fire once per
// highlighted refresh instead of repeating.
void CQuoteTable::ClearFlash() {
  const int count = VisibleEnd() - m_nTopRow;
  for (const auto& column : m_Columns) column->ClearChanged(m_nTopRow, count);
  if (m_pOwner) m_pOwner->KillObjectTimer(kFlashTimer);
  InvalidateArea(&m_rcCells, true);
}

// Sorts the rows at once by the texts at hand, then asks the server for the values of the whole
// list. With m_bKeepOrder set the direction in m_nSortDesc is used as it stands; otherwise CTable
// handles the choice. An empty list returns false although the column has been taken, as there is
// nothing to ask for.
bool CQuoteTable::SortByColumn(CGridColProp* column) {
  if (!column || !IsColumnSortable(*column)) return false;
  if (m_bKeepOrder) {
    m_pSortColumn = column;
    SortRows(column, m_nSortDesc == 0);
    Invalidate(true);
  } else if (!CTable::SortByColumn(column)) {
    return false;
  }
  // The column is remembered by caption, not by pointer, so OnReply can look it up again among the
  // columns that exist when the answer arrives.
  m_strPendingSort = column->GetCaption();
  pickedSinceSort_ = false;
  if (!m_pListOwner || m_pListOwner->GetListStocks().GetCount() == 0) return false;
  ScrollToTop();
  SendSortRequest(*column);
  return true;
}

// Asks for the sort field of the column. The caller must have checked that there is a list owner
// with at least one stock, because the class is taken from the first one. A caption without a
// record field, such as the name, keeps the local order and just renews the subscription.
void CQuoteTable::SendSortRequest(const CGridColProp& column) {
  std::uint16_t offset = 0, width = 0;
  if (!GetSortField(column.GetCaption(), offset, width)) {
    m_pListOwner->RenewSubscription();
    return;
  }
  const StockTable& stocks = m_pListOwner->GetListStocks();
  std::vector<std::uint8_t> request;
  if (m_bySelectedMarket < 128) {
    const std::uint8_t classCode = stocks.GetStocks().front().key.classCode;
    request = RequestBytes(MakeSortMarketRequest(m_bySelectedMarket, classCode, offset, width));
    // Kept because OnReply hands the request to ApplySortMarketReply together with the answer.
    m_PendingMarketRequest = request;
  } else {
    // Other lists are not one market's class, so the request names their stocks one by one. An
    // empty result means no request could be built, and nothing is sent.
    std::vector<StockKey> keys;
    keys.reserve(stocks.GetStocks().size());
    for (const StockEntry31& stock : stocks.GetStocks()) keys.push_back(stock.key);
    request = BuildSortListRequest(offset, width, keys);
    if (request.empty()) return;
  }
  m_pListOwner->SendQuoteRequest(request);
}

// Reads the stored request back and compares its market and class with the list shown. The count
// is tested before front() is used, which is undefined on an empty list.
bool CQuoteTable::PendingRequestFitsList() const {
  const StockTable& stocks = m_pListOwner->GetListStocks();
  SortMarketRequest10 asked{};
  return m_bySelectedMarket < kBlockMarketKey && stocks.GetCount() > 0 &&
         ReadRequest(m_PendingMarketRequest.data(), m_PendingMarketRequest.size(), asked) &&
         asked.market == m_bySelectedMarket && asked.classCode == stocks.GetStocks().front().key.classCode;
}

bool CQuoteTable::SortByCaption(std::string_view caption) { return SortByColumn(FindColumn(caption)); }

// Order 1 sorts by change, highest first; order 0 sorts by code, lowest first, and then clears the
// sort column so that no caption carries an arrow. Other values leave the rows alone. m_bKeepOrder
// is raised meanwhile so that the direction set here is kept.
void CQuoteTable::SetDefaultOrder(int order) {
  m_bKeepOrder = true;
  if (order == 1) {
    m_nSortDesc = 1;
    SortByColumn(m_pChangeColumn);
  } else if (order == 0) {
    m_nSortDesc = 0;
    SortByColumn(m_pCodeColumn);
    m_pSortColumn = nullptr;
  }
  m_bKeepOrder = false;
}

// Takes the server's replies by the type stored at byte 2, hence the minimum of 4 bytes. Realtime
// data updates the visible rows and the statistics; a sort answer changes the stored quotes,
// rewrites the rows and orders them; unknown types are ignored.
void CQuoteTable::OnReply(const std::uint8_t* reply, std::size_t size) {
  if (size < 4 || !m_pListOwner) return;
  const std::uint16_t type = ReadAt<std::uint16_t>(reply, 2);
  if (type == HQ_MARKET_INIT) {
    OnMarketInit();
    return;
  }
  if (type == HQ_REALTIME) {
    // The minute slot is read from the first entry, so the reply must both reach that far and
    // report at least one entry. Otherwise the former slot stays.
    if (size >= kRealtimeEntryOffset + 2 && ReadAt<std::int16_t>(reply, kRealtimeCountOffset) > 0)
      m_nMinuteIndex = ReadAt<std::uint16_t>(reply, kRealtimeEntryOffset);
    // A replayed reply brings no new trades, so its cells are updated without flashing.
    RefreshVisibleRows(m_pListOwner->IsReplayingReply());
    const std::string before = m_strStatCaption;
    CalcStatRow();
    if (m_strStatCaption != before) InvalidateArea(&m_rcStat, true);
    return;
  }
  if (type != HQ_SORT_MARKET && type != HQ_SORT_LIST) return;
  StockTable& stocks = m_pListOwner->GetListStocks();
  // The answer is applied to a copy, so a reply that is refused leaves the stored quotes as they
  // were.
  std::vector<QuoteRecord129> quotes = stocks.GetQuotes();
  std::vector<StockKey> keys;
  keys.reserve(stocks.GetStocks().size());
  for (const StockEntry31& stock : stocks.GetStocks()) keys.push_back(stock.key);
  // The pending request outlives a load of another list: its answer is
  // taken only while the class it asked about is the one shown.
  const std::span<const std::uint8_t> pending =
      PendingRequestFitsList() ? std::span<const std::uint8_t>(m_PendingMarketRequest) : std::span<const std::uint8_t>();
  const bool applied = type == HQ_SORT_MARKET ? ApplySortMarketReply(reply, size, pending, quotes)
                                              : ApplySortListReply(reply, size, keys, quotes);
  if (!applied) return;
  for (int i = 0; i < static_cast<int>(quotes.size()); ++i)
    stocks.SetStockAt(nullptr, &quotes[static_cast<std::size_t>(i)], i);
  RefreshAllRows();
  CGridColProp* column = m_strPendingSort.empty() ? nullptr : FindColumn(m_strPendingSort);
  if (!column) return;
  // A row the user picked while the answer was on its way stays picked.
  const std::optional<HeldHighlight> held = pickedSinceSort_ ? HoldHighlight() : std::nullopt;
  m_pSortColumn = column;
  SortRows(column, m_nSortDesc == 0);
  RestoreHighlight(held);
  // The new order has brought other stocks into view, and the server has to push those from now
  // on.
  m_pListOwner->RenewSubscription();
}

namespace {

constexpr std::string_view kArrowDown = "↓";
constexpr std::string_view kArrowUp = "↑";

}  // namespace

// Returns one width per column, the largest of its caption and its visible cells; columns not
// shown stay 0. The cell cache is addressed by screen row, hence the subtraction of the top row,
// and it needs a font before this is called.
std::vector<int> CQuoteTable::MeasureColumns() {
  std::vector<int> widths(m_Columns.size(), 0);
  const bool sortable = (m_nStyle & kTableSortable) != 0;
  const int last = std::min(m_nTopRow + m_nVisibleRows, m_nRowCount);
  // With a cell width setting of 6 the scale is 1.06, so a text 60 wide gives 63 after truncation,
  // plus 6 of padding: 69.
  const auto scaled = [this](int advance) { return static_cast<int>(advance * m_dWidthScale) + 6; };
  for (std::size_t c = 0; c < m_Columns.size(); ++c) {
    const CGridColProp& column = *m_Columns[c];
    if (!column.IsShown()) continue;
    const int index = static_cast<int>(c);
    int width = 0;
    if (column.m_Cells.empty() || (m_nStyle & kTableHeader)) {
      // The arrow is part of the measured caption, so a sorted column has room for it.
      const bool arrow = &column == m_pSortColumn && sortable && !(column.GetFlags() & kColPosNumber);
      const std::string caption = arrow ? column.GetCaption() + std::string(m_nSortDesc ? kArrowDown : kArrowUp)
                                        : column.GetCaption();
      width = scaled(m_CellCache.GetHeader(index, caption).textWidth);
    }
    const int cells = std::min<int>(last, static_cast<int>(column.m_Cells.size()));
    for (int row = m_nTopRow; row < cells; ++row) {
      const std::string& text = column.m_Cells[static_cast<std::size_t>(row)].text;
      width = std::max(width, scaled(m_CellCache.Get(index, row - m_nTopRow, text, column.m_nNumberFormat).textWidth));
    }
    widths[c] = width;
  }
  return widths;
}

// Lays the shown columns side by side from the measured widths. The font is given to the cache
// before measuring.
void CQuoteTable::AutoSizeColumns(platform::Dc* dc) {
  m_bWidthsDirty = 0;
  if (!dc) return;
  m_dWidthScale = m_nCellWidth / 100.0 + 1;
  m_CellCache.UseFont(dc->GetFont());
  const std::vector<int> widths = MeasureColumns();
  int x = m_rect.left;
  for (std::size_t c = 0; c < m_Columns.size(); ++c) {
    CGridColProp& column = *m_Columns[c];
    if (!column.IsShown()) continue;
    column.m_nMinWidth = widths[c];
    column.m_rect = RECT{x, m_rcHeader.top, x + widths[c], m_rcHeader.bottom};
    // A column scrolled out keeps its width in its rectangle but takes no room, so the next one
    // starts at the same x. UpdateHScroll adds up these kept widths.
    if (!column.IsHidden()) x += widths[c];
  }
}

// Reports growth only: a text that became narrower keeps the old width, which saves a full repaint
// and keeps the columns from jumping with each push.
bool CQuoteTable::ColumnWidthsChanged() {
  if (!(m_nStyle & kTableAutoSize)) return false;
  // Without a drawing yet the cache has no font to measure with.
  if (m_bWidthsDirty || !m_CellCache.HasFont()) return true;
  const std::vector<int> widths = MeasureColumns();
  for (std::size_t c = 0; c < m_Columns.size(); ++c)
    if (m_Columns[c]->IsShown() && widths[c] > m_Columns[c]->m_rect.Width()) return true;
  return false;
}

// ---- Geometry -------------------------------------------------------------

namespace {
constexpr const char* kCellSection = "动态显示牌";
constexpr const char* kBoardSection = "BoardSet";
// Tabs take six sevenths of the band below the grid, the horizontal
// scroll bar the rest.
constexpr int kTabShare = 6, kBandShare = 7;
}  // namespace

const char* CQuoteTable::GetCellSection() const { return kCellSection; }

// A list with a folder of its own reads that folder's settings; the rest share the general file.
std::string CQuoteTable::GetCellSettingsPath() const {
  const std::string folder = m_pListOwner ? m_pListOwner->GetListFolder() : std::string();
  return folder.empty() ? GetConfigIniPath() : GetConfigIniPath(folder);
}

// Both values are percentages added to the normal size: 20 makes rows a fifth higher, 6 makes
// texts count 6 % wider.
void CQuoteTable::ReadCellSettings() {
  const CIniFile config(GetCellSettingsPath());
  m_nCellHeight = config.ReadInt("CellHeight", kCellSection, 20);
  m_nCellWidth = config.ReadInt("CellWidth", kCellSection, 6);
}

// The base grid gets the area less a band at the right and bottom, which CalcLayout fills with the
// scroll bars and tabs. m_rect therefore never covers the whole area of this object.
void CQuoteTable::SetRect(const RECT* rect) {
  if (!rect) return;
  const RECT grid{rect->left, rect->top, rect->right - kQuoteBand, rect->bottom - kQuoteBand};
  CTable::SetRect(&grid);
}

void CQuoteTable::CalcLayout(platform::Dc* dc) {
  ReadCellSettings();
  // Adds the band back to get the full width. With 700 in total, the tabs take 600 and the
  // horizontal scroll bar 100.
  const int width = m_rect.Width() + kQuoteBand;
  const int split = m_rect.left + width * kTabShare / kBandShare;
  const RECT tabs{m_rect.left, m_rect.bottom, split, m_rect.bottom + kQuoteBand};
  const RECT hscroll{split, m_rect.bottom, m_rect.right + kQuoteBand, m_rect.bottom + kQuoteBand};
  const RECT vscroll{m_rect.right, m_rect.top, m_rect.right + kQuoteBand, m_rect.bottom};
  if (m_pTabs) m_pTabs->SetRect(&tabs);
  if (m_pHScroll) m_pHScroll->SetRect(&hscroll);
  if (m_pVScroll) m_pVScroll->SetRect(&vscroll);
  const int before = m_nVisibleRows;
  CTable::CalcLayout(dc);
  // Has to follow CTable::CalcLayout, since it enlarges the height found there: 20 with a setting
  // of 20 becomes 24. The visible rows are then counted again, because fewer of the higher rows
  // fit.
  m_nRowHeight += m_nRowHeight * m_nCellHeight / 100;
  CalcVisibleRows();
  // Compared with the count before the layout, so the list owner hears of it only when a different
  // number of rows fits.
  if (m_nVisibleRows != before && m_pListOwner) m_pListOwner->OnVisibleRowsChanged();
}

void CQuoteTable::CalcVisibleRows() {
  CTable::CalcVisibleRows();
  UpdateVScroll();
}

void CQuoteTable::UpdateVScroll() {
  if (!m_pVScroll) return;
  // The scroll bar works in pixels: 100 rows of 24 give a range of 2400, and top row 10 stands at
  // 240.
  m_pVScroll->SetScrollInfo(0, m_nRowCount * m_nRowHeight, m_rect.Height(), m_nTopRow * m_nRowHeight, true);
}

void CQuoteTable::UpdateHScroll() {
  if (!m_pHScroll) return;
  // Range: every scrollable column; position: those scrolled out at the
  // left; page: the cells right of the fixed columns.
  int total = 0, scrolled = 0, fixedRight = m_rcCells.left;
  for (const auto& column : m_Columns) {
    if (!column->IsShown()) continue;
    const int width = column->m_rect.Width();
    if (!(column->GetFlags() & kColMovable)) {
      if (!column->IsHidden()) fixedRight = std::max(fixedRight, column->m_rect.right);
      continue;
    }
    total += width;
    if (column->IsHidden()) scrolled += width;
  }
  m_pHScroll->SetScrollInfo(0, total, std::max(0, m_rcCells.right - fixedRight), scrolled, true);
}

// The flag postpones the scroll bar's update to the next Draw, because the columns' new rectangles
// are not known yet at this point.
void CQuoteTable::InvalidateLayout() {
  CTable::InvalidateLayout();
  m_bColumnsChanged = true;
}

void CQuoteTable::InvalidateColumns() {
  CTable::InvalidateColumns();
  m_bColumnsChanged = true;
}

void CQuoteTable::Draw(platform::Dc* dc, const RECT* clip) {
  CTable::Draw(dc, clip);
  if (!m_bColumnsChanged) return;
  // Lowered before the update, so a column change that the update itself might cause is kept for
  // the following draw.
  m_bColumnsChanged = false;
  UpdateHScroll();
}

// ---- Tabs -----------------------------------------------------------------

namespace {
constexpr std::uint8_t kCategoryKeys[] = {kIndustryKey, kBlockListKey, kUserBlockKey};

// The position of the market among the directory's markets, -1 for none.
int MarketPosition(const MarketDirectory& directory, const MarketTable* market) {
  for (int i = 0; i < directory.GetMarketCount(); ++i)
    if (directory.GetMarketAt(i) == market) return i;
  return -1;
}
}  // namespace

// Makes sure the directory holds the category's market, built from the files in the list's folder.
// Does nothing for a table without a list owner or directory.
void CQuoteTable::RegisterCategory(std::uint8_t key) {
  MarketDirectory* directory = m_pListOwner ? m_pListOwner->GetListDirectory() : nullptr;
  if (!directory) return;
  AddUserListMarket(*directory, key, GetUserListCaption(key), m_pListOwner->GetListFolder());
}

// Adds the tabs of one market. A market without classes still gets a single tab with its own name,
// so that it can be chosen.
void CQuoteTable::AddMarketTabs(int tab, const MarketTable& market) {
  const std::uint8_t key = market.GetMarketId();
  if (market.GetClassCount() == 0) {
    m_pTabs->AddTab(tab, market.GetName(), key);
    return;
  }
  // Classes named group-name gather under their group; the user's own
  // blocks are listed as they are named.
  std::string previousGroup;
  // Just neighbours are gathered: classes "A-x", "A-y", "B" give a tab "A" with two sub-items and
  // then a tab "B". A later "A-z" would open a second "A", since a name without a dash clears the
  // group.
  for (int c = 0; c < market.GetClassCount(); ++c) {
    const StockTable* table = market.GetStockTableAt(c);
    const std::string name = table ? table->GetName() : std::string();
    const std::size_t dash = name.find('-');
    if (key == kUserBlockKey || dash == std::string::npos) {
      m_pTabs->AddTab(tab, name, key);
      previousGroup.clear();
      continue;
    }
    const std::string group = name.substr(0, dash);
    if (group != previousGroup) m_pTabs->AddTab(tab, group, key);
    m_pTabs->AddSubItemPath(tab, name, "-", key);
    previousGroup = group;
  }
}

// Rebuilds the complete set of tabs. The categories are registered first, because they add markets
// to the directory that the loop below then lists. An empty directory leaves the existing tabs in
// place.
void CQuoteTable::OnMarketInit() {
  platform::TraceLine("void CQuoteTable::OnMarketInit()");
  if (!m_pTabs || !m_pOwner) return;
  for (std::uint8_t key : kCategoryKeys) RegisterCategory(key);
  const MarketDirectory& directory = m_pOwner->GetDirectory();
  if (directory.GetMarketCount() == 0) return;
  if (m_pListOwner) m_pListOwner->OnTabsBuilt();
  m_pTabs->RemoveAllTabs();
  for (int n = 0; n < directory.GetMarketCount(); ++n)
    if (const MarketTable* market = directory.GetMarketAt(n)) AddMarketTabs(n, *market);
  m_pTabs->Invalidate(true);
}

// Refreshes one category after its contents changed. If its tab exists, only that tab's sub-items
// are replaced; otherwise the whole set is built. The shown list is reloaded only when it belongs
// to the same category.
void CQuoteTable::SelectMarket(std::uint8_t key) {
  if (!m_pTabs || !m_pOwner) return;
  RegisterCategory(key);
  const MarketDirectory& directory = m_pOwner->GetDirectory();
  const MarketTable* market = directory.GetMarket(key);
  int tab = -1;
  if (!market || !m_pTabs->FindTabByKey(key, tab)) {
    // A category the tabs do not hold yet: build them all.
    OnMarketInit();
  } else {
    m_pTabs->RemoveSubItems(key);
    AddMarketTabs(tab, *market);
    m_pTabs->Invalidate(true);
    if (m_pListOwner) m_pListOwner->OnTabsBuilt();
  }
  ReloadIfShown(key);
}

void CQuoteTable::ReloadIfShown(std::uint8_t key) {
  // Another list (a market's class, another category) does not change
  // with this one: its rows, sort and highlight stay as the user left them.
  if (m_pListOwner && m_bySelectedMarket == key) m_pListOwner->ReloadShownList();
}

// Reopens the board stored in the settings, by the names of its type and block. Without a stored
// type the user's own blocks are taken. An unknown block leaves the item at -1, and if that
// selection is refused the first tab is used.
void CQuoteTable::RestoreBoard() {
  if (!m_pTabs || !m_pOwner) return;
  const std::string folder = m_pListOwner ? m_pListOwner->GetListFolder() : std::string();
  const CIniFile config(folder.empty() ? GetConfigIniPath() : GetConfigIniPath(folder));
  std::string type = config.ReadString("Type", kBoardSection, "");
  if (type.empty()) type = GetUserListCaption(kUserBlockKey);
  const std::string block = config.ReadString("Block", kBoardSection, "");
  const MarketDirectory& directory = m_pOwner->GetDirectory();
  const MarketTable* market = directory.FindMarketByName(type);
  const int tab = MarketPosition(directory, market);
  int item = -1;
  for (int c = 0; market && c < market->GetClassCount(); ++c) {
    const StockTable* table = market->GetStockTableAt(c);
    if (!table || table->GetName() != block) continue;
    item = c;
    break;
  }
  if (!m_pTabs->SelectFlat(tab, item)) m_pTabs->SelectFlat(0, 0);
}

void CQuoteTable::GetTitle(std::string& out) const {
  if (!m_pTabs) {
    out = "QuoteTable";
    return;
  }
  m_pTabs->GetCurTabText(out);
}

// ---- Rows, keys and menus -------------------------------------------------

void CQuoteTable::ReloadQuotes() {
  // Copies the directory's current quotes into the list's own table. The grid cells are not
  // touched, so they show the new values only after the rows are refreshed or loaded again.
  if (!m_pListOwner || !m_pOwner) return;
  StockTable& stocks = m_pListOwner->GetListStocks();
  const MarketDirectory& directory = m_pOwner->GetDirectory();
  for (int i = 0; i < stocks.GetCount(); ++i) {
    const QuoteRecord129 quote = directory.GetQuote(stocks.GetStocks()[static_cast<std::size_t>(i)].key);
    stocks.SetStockAt(nullptr, &quote, i);
  }
}

// m_nCurSel counts from the top of the screen, so the top row is added before the stock is looked
// up. Returns false and leaves out unchanged when no valid stock is highlighted.
bool CQuoteTable::GetSelectedStock(StockEntry31& out) const {
  if (!m_pListOwner || m_nCurSel < 0 || m_nRowCount == 0) return false;
  const int index = GetStockIndex(m_nTopRow + m_nCurSel);
  const StockTable& stocks = m_pListOwner->GetListStocks();
  if (index < 0 || index >= stocks.GetCount()) return false;
  out = stocks.GetStocks()[static_cast<std::size_t>(index)];
  return true;
}

std::optional<CQuoteTable::HeldHighlight> CQuoteTable::HoldHighlight() const {
  StockEntry31 stock;
  if (!GetSelectedStock(stock)) return std::nullopt;
  return HeldHighlight{stock.key, m_nCurSel};
}

// Finds the held stock again and scrolls so that it sits on the same screen row: at row 40, held
// on screen row 5, the top becomes 35. Near either end that is not possible, so the highlight is
// computed from the top row actually reached. A stock no longer listed changes nothing.
void CQuoteTable::RestoreHighlight(const std::optional<HeldHighlight>& held) {
  const int row = held ? FindStockRow(held->key) : -1;
  if (row < 0) return;
  // The grid's own scroll: the callers renew the subscription once.
  CTable::SetTopRow(std::max(0, row - held->screenRow));
  m_nCurSel = std::max(0, row - m_nTopRow);
  // A sort's answer still to come keeps it there too.
  pickedSinceSort_ = true;
  Invalidate(true);
}

// Notes sort, scroll position and highlight before the rows are rebuilt. The column is kept by
// caption and the pick by stock key, since pointers and row numbers may mean something else
// afterwards.
CQuoteTable::HeldView CQuoteTable::HoldView() const {
  HeldView held;
  if (m_pSortColumn) held.sortCaption = m_pSortColumn->GetCaption();
  held.descending = m_nSortDesc != 0;
  held.topRow = m_nTopRow;
  held.screenRow = m_nCurSel;
  // The highlight the list starts with is no pick: it stays on its row of
  // the screen, whatever stock the rows bring there.
  if (pickedSinceSort_) held.picked = HoldHighlight();
  return held;
}

// The order of steps matters: SortByColumn scrolls to the top and forgets the pick, so the top row
// and the highlight are restored after it.
void CQuoteTable::RestoreView(const HeldView& held) {
  if (CGridColProp* column = held.sortCaption.empty() ? nullptr : FindColumn(held.sortCaption)) {
    m_bKeepOrder = true;
    m_nSortDesc = held.descending ? 1 : 0;
    SortByColumn(column);
    m_bKeepOrder = false;
  }
  // The grid's own scroll: the caller renews the subscription once.
  CTable::SetTopRow(held.topRow);
  // Keeps the highlight on an existing row: screen row 9 with 4 rows shown becomes 3. The inner
  // max keeps the upper limit from falling below 0, which std::clamp does not allow.
  const int shown = std::min(m_nVisibleRows, m_nRowCount - m_nTopRow);
  m_nCurSel = std::clamp(held.screenRow, 0, std::max(0, shown - 1));
  RestoreHighlight(held.picked);
  Invalidate(true);
}

int CQuoteTable::FindStockRow(const StockKey& key) const {
  // A code can fill its array without a terminating zero, so its length is limited to the array.
  // The market is turned into text because the MarketID cells hold text.
  return FindRow(std::string(key.code, strnlen(key.code, sizeof(key.code))), std::to_string(key.market));
}

// Brings a stock to the top of the screen and highlights it. Near the end of the list the grid may
// stop earlier, so the highlight follows from the top row reached. Returns false if the stock is
// not in the rows.
bool CQuoteTable::SelectStock(const StockKey& key) {
  const int row = FindStockRow(key);
  if (row < 0) return false;
  SetTopRow(row);
  m_nCurSel = std::max(0, row - m_nTopRow);
  pickedSinceSort_ = true;
  Invalidate(true);
  if (m_pListOwner) m_pListOwner->RefreshList();
  return true;
}

void CQuoteTable::SetTopRow(int row) {
  const int before = m_nTopRow;
  CTable::SetTopRow(row);
  // Every scroll shows other stocks: subscribe to them.
  if (m_nTopRow != before && m_pListOwner) m_pListOwner->RenewSubscription();
}

void CQuoteTable::ShowStatRow(bool show) {
  CTable::ShowStatRow(show);
  const std::string folder = m_pListOwner ? m_pListOwner->GetListFolder() : std::string();
  // The row shows either way; only the next start's choice is lost.
  if (!(folder.empty() ? CConfigIni() : CConfigIni(folder)).SetQuoteShowStatRow(show ? 1 : 0))
    platform::Trace("quote list: the statistics row was not stored");
}

// Positive counts scroll columns out at the left, negative ones bring them back. IsShown is the
// lasting choice of a column, IsHidden its being scrolled out; fixed columns take no part. Returns
// the number moved, which can be less than asked, and 0 means nothing is repainted.
int CQuoteTable::ScrollColumns(int count) {
  int moved = 0;
  if (count > 0) {
    for (int i = 0; i < count; ++i) {
      // Stops once the last shown column already ends inside the cells.
      CGridColProp* last = nullptr;
      CGridColProp* first = nullptr;
      for (const auto& column : m_Columns) {
        if (!column->IsDrawn()) continue;
        last = column.get();
        if (!first && (column->GetFlags() & kColMovable)) first = column.get();
      }
      if (!last || !first || last->m_rect.right <= m_rcCells.right) break;
      first->SetHidden(true);
      ++moved;
    }
  } else {
    for (int i = 0; i < -count; ++i) {
      // The scrolled-out run comes back from its right end.
      CGridColProp* back = nullptr;
      for (const auto& column : m_Columns)
        if (column->IsShown() && column->IsHidden() && (column->GetFlags() & kColMovable)) back = column.get();
      if (!back) break;
      back->SetHidden(false);
      ++moved;
    }
  }
  if (moved == 0) return 0;
  InvalidateLayout();
  Invalidate(true);
  return moved;
}

void CQuoteTable::ScrollToColumn(const CGridColProp& target) {
  // Scrollable columns left of the target go out of view, those from it on
  // come back.
  bool before = true;
  for (const auto& column : m_Columns) {
    if (column.get() == &target) before = false;
    if (!column->IsShown() || !(column->GetFlags() & kColMovable)) continue;
    column->SetHidden(before);
  }
  InvalidateLayout();
  Invalidate(true);
}

// Hands out ".201", ".202" and so on, each with its ranking text. Skipped columns use up no
// number, so a code depends on the current column order and on which columns are sortable.
void CQuoteTable::AddRankingKeys(
    const std::function<void(const std::string& code, const std::string& text)>& add) const {
  int code = 201;
  for (const auto& column : m_Columns) {
    if (column->GetFlags() & (kColRowNumber | kColPosNumber | kColNotSaved)) continue;
    if (!IsColumnSortable(*column)) continue;
    add("." + std::to_string(code++), column->GetCaption() + "排名");
  }
}

// Removes the highlighted stock from the block whose name the current tab shows. The stored list
// is changed first; only when that succeeds does the stock leave the table and the grid, so both
// stay in step.
CUserStocks::RemoveResult CQuoteTable::DeleteFromUserStocks() {
  using Result = CUserStocks::RemoveResult;
  StockEntry31 stock;
  if (!m_pOwner || !m_pListOwner || !GetSelectedStock(stock)) return Result::kNotListed;
  std::string group;
  GetTitle(group);
  CUserStocks list(m_pListOwner->GetListFolder(), m_pOwner->GetDirectory());
  if (!list.Open(kUserListUserBlocks) || !list.LoadSection(group)) return Result::kNotListed;
  const Result result = list.RemoveStock(stock);
  if (result != Result::kRemoved) return result;
  m_pListOwner->GetListStocks().RemoveStock(stock.key);
  LoadAllRows();
  m_pListOwner->RefreshList();
  return result;
}

// Collects the stocks in the order now shown, so paging through them elsewhere follows the user's
// sorting.
StockList CQuoteTable::GetRowList() const {
  StockList pages;
  if (!m_pListOwner) return pages;
  const StockTable& stocks = m_pListOwner->GetListStocks();
  for (int row = 0; row < m_nRowCount; ++row) {
    const int index = GetStockIndex(row);
    if (index < 0 || index >= stocks.GetCount()) continue;
    const StockEntry31& entry = stocks.GetStocks()[static_cast<std::size_t>(index)];
    if (!IsStockSet(&entry)) continue;
    // Must precede AddStock: the count before adding is the position the highlighted stock is
    // about to take, even when earlier rows were skipped.
    if (row == m_nTopRow + m_nCurSel) pages.SetCurrentIndex(pages.GetCount());
    pages.AddStock(entry);
  }
  return pages;
}

// Returns 1 for a key dealt with here and 0 for one of its commands that does not apply, for
// instance without a highlighted stock. Remaining keys go to CTable, as do the arrows unless they
// wrap at an end of the list.
int CQuoteTable::OnKeyDown(unsigned key, unsigned flags) {
  const bool control = (flags & kKeyControl) != 0;
  const bool alt = (flags & kKeyAlt) != 0;
  StockEntry31 stock;
  // Keys that move the highlight or the rows under it pick a stock.
  for (unsigned moving : {VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_HOME, VK_END})
    if (key == moving && !control) pickedSinceSort_ = true;
  switch (key) {
    case VK_RETURN:
    case VK_F5:
      // Both open the selected stock in the analysis type used last.
      if (!m_pListOwner || !GetSelectedStock(stock)) return 0;
      m_pListOwner->OpenAnalysis(stock, GetRowList());
      return 1;
    case 'Z':
      if (!control || !m_pListOwner || !GetSelectedStock(stock)) return 0;
      m_pListOwner->ShowMiniWindow(stock, GetRowList());
      return 1;
    case VK_F10:
      if (!m_pListOwner || !GetSelectedStock(stock)) return 0;
      m_pListOwner->OpenF10(stock);
      return 1;
    case VK_INSERT:
      if (!m_pListOwner || !GetSelectedStock(stock)) return 0;
      // The category's tab is rebuilt only if the stock was really added, which also reloads the
      // list when it is the one shown.
      if (m_pListOwner->AddToUserStocks(stock)) SelectMarket(kUserBlockKey);
      return 1;
    case 'M':
      if (control && !alt) {
        // The information marks belong to a stock's charts, not to the list.
        platform::MessageBox("信息地雷(Ctrl+M)在个股的分时走势图和K线图中查看:\n选中股票后按Enter或F5进入。", "提示");
        return 1;
      }
      if (!alt || !m_pListOwner || m_nRowCount == 0 || !GetSelectedStock(stock)) return 0;
      m_pListOwner->OpenMultiStock();
      return 1;
    case VK_UP:
      // The selection wraps from the first row of the list to the last.
      if (!control && m_nTopRow == 0 && m_nCurSel == 0 && m_nRowCount > 0) {
        ScrollToBottom();
        // Last row on screen: 19 when 20 of 100 rows fit, 4 when the list has just 5 rows.
        m_nCurSel = std::max(0, std::min(m_nVisibleRows, m_nRowCount) - 1);
        Invalidate(true);
        return 1;
      }
      break;
    case VK_DOWN:
      if (!control && m_nRowCount > 0 && m_nTopRow + m_nCurSel >= m_nRowCount - 1) {
        ScrollToTop();
        m_nCurSel = 0;
        Invalidate(true);
        return 1;
      }
      break;
    default: break;
  }
  return CTable::OnKeyDown(key, flags);
}

// Marks the pick before the base class handles the click, so a sort answer arriving later keeps
// this stock highlighted.
int CQuoteTable::OnLButtonDown(unsigned flags, int x, int y) {
  if (m_rcCells.Contains(x, y)) pickedSinceSort_ = true;
  return CTable::OnLButtonDown(flags, x, y);
}

int CQuoteTable::OnLButtonDblClk(unsigned flags, int x, int y) {
  if (!m_rcCells.Contains(x, y)) return CTable::OnLButtonDblClk(flags, x, y);
  return OnKeyDown(VK_RETURN, 0);
}

namespace {

QAction* AddCommand(QMenu& menu, const char* text, unsigned id) {
  QAction* action = menu.addAction(QString::fromUtf8(text));
  action->setData(id);
  return action;
}

QAction* InsertCommand(QMenu& menu, QAction* before, const QString& text, unsigned id) {
  // The menu is passed as parent because insertAction does not take ownership; the action is thus
  // deleted with the menu. A null before appends it at the end.
  auto* action = new QAction(text, &menu);
  action->setData(id);
  menu.insertAction(before, action);
  return action;
}

}  // namespace

// Builds the fixed entries first and then inserts those that depend on the highlighted stock at
// the top. TrackPopupMenu yields the id stored as data, so an entry needs one to have an effect.
void CQuoteTable::BuildContextMenu(QMenu& menu) const {
  menu.addSeparator();
  AddCommand(menu, "返回", ID_GO_BACK);
  AddCommand(menu, "调入首页", ID_OPEN_HOME_PAGE);
  menu.addSeparator();
  QMenu* go = menu.addMenu(QStringLiteral("转到(&W)"));
  AddCommand(*go, "分时图\tF5/Enter/05", ID_INTRADAY);
  AddCommand(*go, "历史分析\tF5/Enter/05", ID_HISTORY);
  AddCommand(*go, "F10资料\tF10/10", ID_F10_DATA);
  AddCommand(*go, "综合排名\t8?", ID_RANKING);
  AddCommand(*go, "多股同列\tAlt+M", ID_MULTI_STOCK);
  go->addSeparator();
  AddCommand(*go, "上证指数\tF3/03", ID_SH_INDEX);
  AddCommand(*go, "深证成指\tF4/04", ID_SZ_INDEX);
  AddCommand(*go, "动态显示牌\t0", ID_QUOTE_LIST);
  menu.addSeparator();
  AddCommand(menu, "全屏显示/恢复\tCtrl+V", ID_FULL_SCREEN);
  AddCommand(menu, "显示/隐藏统计行", ID_QUOTE_STAT_ROW)->setCheckable(true);
  // The last action is the entry added just above, so nothing may be added between the two lines.
  menu.actions().back()->setChecked((m_nStyle & kTableStatRow) != 0);
  menu.addSeparator();
  AddCommand(menu, "所属板块(&B)", ID_BLOCK_PART_OF);
  menu.addSeparator();
  AddCommand(menu, "属性(&R)", ID_PROPERTIES);
  AddCommand(menu, "设为首页", ID_SET_HOME_PAGE);

  StockEntry31 stock;
  if (!GetSelectedStock(stock)) {
    InsertCommand(menu, menu.actions().front(), QStringLiteral("自选股设置(&O)..."), ID_USER_STOCK_SETTINGS);
  } else {
    // The user's own blocks, numbered from 1, to add the stock to.
    auto* add = new QMenu(QStringLiteral("加入自选股\tInsert"), &menu);
    std::vector<std::string> groups;
    if (m_pOwner && m_pListOwner) {
      CUserStocks list(m_pListOwner->GetListFolder(), m_pOwner->GetDirectory());
      if (list.Open(kUserListUserBlocks)) list.GetBlockNames(groups);
    }
    // The entry's id encodes the block's position in GetBlockNames, while its label counts from 1:
    // the first block reads "(&1)" and has the first id.
    for (std::size_t i = 0; i < groups.size(); ++i)
      add->addAction(QString::fromStdString("(&" + std::to_string(i + 1) + ")" + groups[i]))
          ->setData(static_cast<unsigned>(ID_ADD_USER_STOCK_FIRST + i));
    if (!groups.empty()) add->addSeparator();
    add->addAction(QStringLiteral("自选股设置(&O)..."))->setData(unsigned{ID_USER_STOCK_SETTINGS});
    menu.insertMenu(menu.actions().front(), add);
    std::uint8_t key = 0;
    // Deleting is offered only on a tab of the user's own blocks, since GetTitle then names the
    // block to delete from.
    if (m_pTabs && m_pTabs->GetTabKey(key, m_pTabs->GetCurTab()) && key == kUserBlockKey) {
      std::string group;
      GetTitle(group);
      InsertCommand(menu, menu.actions().front(), QString::fromStdString("从自选股(" + group + ")中删除"),
                    ID_QUOTE_DELETE_USER_STOCK);
    }
  }
  // Fetched after the insertions above, so the export entry becomes the second one, directly below
  // whatever now heads the menu.
  const QList<QAction*> actions = menu.actions();
  InsertCommand(menu, actions.size() > 1 ? actions[1] : nullptr, QStringLiteral("导出到&Excel文件..."),
                ID_QUOTE_EXPORT_EXCEL);
}

// The row under the pointer is highlighted before the menu is built, because the entries depend on
// the selected stock. With rows 24 high, a click 50 below the top of the cells is screen row 2;
// the height test prevents a division by zero.
int CQuoteTable::OnRButtonDown(unsigned flags, int x, int y) {
  if (m_rcCells.Contains(x, y) && (m_nStyle & kTableSelect) && m_nRowHeight > 0) {
    SetCurSel((y - m_rcCells.top) / m_nRowHeight);
    pickedSinceSort_ = true;
  }
  if (!m_pOwner) return CTable::OnRButtonDown(flags, x, y);
  QMenu menu;
  BuildContextMenu(menu);
  QWidget* window = m_pOwner->GetHostWindow();
  const QPoint global = window ? window->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
  // An id of 0 means the menu was closed without a choice, and no command is sent.
  if (const unsigned id = m_pOwner->TrackPopupMenu(menu, global)) m_pOwner->OnCommand(id);
  return 1;
}
