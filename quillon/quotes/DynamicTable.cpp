/*
 * Draws the quote boards for indices, stocks and futures as tables of captioned cells under a
 * title bar with a close box. A reply enters through OnReply, which picks out the entry for the
 * board's own stock and hands it to ShowQuote; that turns the numbers into cell texts by fixed
 * item index, so the order in which a constructor adds its items is binding. Items are stored
 * column after column, and hidden ones are skipped by converting an item index to a shown index
 * before asking for its rectangle. Layout is computed lazily in Draw, and hit tests rely on its
 * results. On the stock board, mouse and keyboard orders and the volume bars read the displayed
 * texts back rather than the quote.
 */
#include "quillon/quotes/DynamicTable.h"

#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/MessageWindow.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/StockTable.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/SharedHelpers.h"
#include "quillon/objects/GridColProp.h"
#include "quillon/objects/MainFrameServices.h"
#include "quillon/quotes/DetailTexts.h"
#include "quillon/quotes/QuickTradeHost.h"
#include "quillon/quotes/QuoteRowTexts.h"
#include "quillon/quotes/StockTitle.h"
#include "quillon/uikit/FontColor.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using platform::Printf;

namespace {

constexpr int kShown = kItemShown;
constexpr int kShownLine = kItemShown | kItemSeparator;
// Volume cells carry no caption because DrawVolumeBars paints its bars in that part of the cell.
constexpr int kVolumeCell = kItemShown | kItemNoCaption;
constexpr int kVolumeCellLine = kItemShown | kItemNoCaption | kItemSeparator;

std::string Empty() { return std::string(kEmptyCellMark); }

// A ratio in percent: a leading plus sign is doubled, so that one is drawn
// after the drawer takes the colour mark.
std::string PercentText(std::string text) {
  // For example "+1.25" becomes "++1.25%", while "-1.25" becomes "-1.25%".
  if (!text.empty() && text[0] == '+') text.insert(0, "+");
  return text + "%";
}

// The fields have a fixed size and may be filled to the last byte without a terminating zero, so
// the length is bounded by strnlen before the text is converted to UTF-8.
std::string StockText(const char* bytes, std::size_t size) {
  return platform::AnsiToUtf8(std::string(bytes, strnlen(bytes, size)));
}

// Truncates to whole hands: a volume of 1250 with 100 to the hand gives "12". The hand size must
// not be 0.
std::string HandsText(double volume, float hand) { return Printf("%d", static_cast<int>(volume / hand)); }

// An item's price text without its colour mark; "0" for no price.
std::string PriceOfText(const std::string& text) {
  // "+10.02" gives "10.02". A text that atof cannot read as a number counts as 0 and so also ends
  // as "0".
  std::string price = text;
  if (!price.empty() && (price[0] == '+' || price[0] == '-' || price[0] == '=')) price.erase(0, 1);
  if (std::atof(price.c_str()) < 0.00001) price = "0";
  return price;
}

}  // namespace

// ---- CDynamicTable -------------------------------------------------------

CDynamicTable::CDynamicTable(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock, int columns)
    : CBaseTable(owner, stock), frame_(frame), columns_(columns) {
  std::strcpy(m_szClassName, "CDynamicTable");
  m_nCaptionFormat = kCellLeft;
  // Read once here, so a changed setting reaches the tables created afterwards. Without a frame
  // there is no program folder to read from and no bars are drawn.
  drawScale_ = frame_ && CConfigIni(frame_->GetProgramFolder()).GetDrawScale() != 0;
}

void CDynamicTable::Add(const char* caption, int numberFormat, int flags, COLORREF colour) {
  AddItem(caption, numberFormat, flags, colour, kCellRight);
}

// Loads the colours the boards share. Each board's own ReloadColors calls this first and then sets
// the colours of its items.
void CDynamicTable::ReloadBoardColors() {
  CBaseTable::ReloadColors();
  titleLine_ = SchemeColor(32);
  codeColour_ = SchemeColor(44);
  nameColour_ = SchemeColor(43);
  bidBars_ = SchemeColor(27);
  askBars_ = SchemeColor(28);
}

// The base class has to take the stock first, since the cached code, name and reference volume are
// read from m_Stock. Trading minutes become 0 without an owner or for a negative answer, which
// leaves the volume ratio cell empty.
void CDynamicTable::SetStock(StockEntry31 stock) {
  CBaseTable::SetStock(stock);
  volumeBase_ = m_Stock.volumeRefer;
  code_ = StockText(m_Stock.key.code, sizeof(m_Stock.key.code));
  name_ = StockText(m_Stock.name, sizeof(m_Stock.name));
  tradingMinutes_ = m_pOwner ? std::max(0, m_pOwner->GetDirectory().GetTradingMinutes(m_Stock)) : 0;
}

// Item i stands in row i % rows, where rows is the item count divided by the columns, rounded up.
// With 42 items in 2 columns that is 21 rows, and row 12 holds items 12 and 33. A row counts as
// visible as soon as one of its items is shown, so hiding that pair leaves 20.
int CDynamicTable::GetVisibleRowCount() const {
  const int count = GetItemCount();
  const int rows = (count + columns_ - 1) / columns_;
  int visible = 0;
  for (int r = 0; r < rows; ++r) {
    bool shown = false;
    for (int i = r; i < count && !shown; i += rows) shown = (m_Items[static_cast<std::size_t>(i)].m_nFlags & kItemShown) != 0;
    visible += shown;
  }
  return visible;
}

// Counts the shown items in front of this one; a hidden or unknown item gives -1. With items 12
// and 33 hidden, item 13 becomes 12 and item 34 becomes 32.
int CDynamicTable::ShownIndexOf(int item) const {
  if (item < 0 || item >= GetItemCount() || !(m_Items[static_cast<std::size_t>(item)].m_nFlags & kItemShown))
    return -1;
  int shown = 0;
  for (int i = 0; i < item; ++i) shown += (m_Items[static_cast<std::size_t>(i)].m_nFlags & kItemShown) != 0;
  return shown;
}

// Shows or hides both cells of the optional row together. If one of them stayed visible, the row
// would still count while the shown indices moved by one, and GetItemRects would put later cells
// in the wrong rows.
void CDynamicTable::ShowOptionalRow(bool show) {
  if (optionalItem_ < 0) return;
  const int perColumn = (GetItemCount() + columns_ - 1) / columns_;
  for (int item : {optionalItem_, optionalItem_ + perColumn}) {
    if (item >= GetItemCount()) continue;
    int& flags = m_Items[static_cast<std::size_t>(item)].m_nFlags;
    flags = show ? (flags | kItemShown) : (flags & ~kItemShown);
  }
  // Quotes call this again and again with the same answer, so the owner is told only about a real
  // change. The layout is marked stale either way and redone at the next draw.
  const bool changed = optionalShown_ != show;
  optionalShown_ = show;
  m_bNeedLayout = 1;
  if (changed && m_pOwner) m_pOwner->OnLayoutChanged();
}

// Width comes from the rectangle given, but the height is set here: one title row plus the visible
// rows. Captions of hidden items count towards the caption width too, so it does not jump when the
// optional row appears. For a table 300 wide with 2 columns and captions of 40, the values get 300
// / 2 - 40 = 110.
void CDynamicTable::CalcLayout(platform::Dc* dc) {
  CBaseObject::CalcLayout(dc);
  const QFontMetrics metrics(m_Font);
  int widest = 0;
  for (const CTableCellProp& item : m_Items)
    widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(item.m_strCaption)));
  captionWidth_ = widest + 4;
  valueWidth_ = std::max(0, m_rect.Width() / columns_ - captionWidth_);
  rowHeight_ = metrics.boundingRect(QStringLiteral("Sample")).height() + 2;
  m_rect.bottom = m_rect.top + (GetVisibleRowCount() + 1) * rowHeight_;
  title_ = RECT{m_rect.left, m_rect.top, m_rect.right, m_rect.top + rowHeight_};
  items_ = RECT{m_rect.left, title_.bottom + 1, m_rect.right, m_rect.bottom};
}

// Takes a shown index from ShownIndexOf, not an item index. With 20 visible rows, shown index 32
// lands in column 1, row 12, beside shown index 12 in column 0. A negative index yields empty
// rectangles, which no point can hit, so callers need no check of their own for hidden items.
void CDynamicTable::GetItemRects(RECT& caption, RECT& value, int index) {
  const int rows = GetVisibleRowCount();
  if (rows <= 0 || index < 0) {
    caption = value = RECT{};
    return;
  }
  const int column = index / rows;
  const int top = (index % rows) * rowHeight_ + items_.top;
  const int bottom = top + rowHeight_ - 1;
  const int left = items_.left + column * (captionWidth_ + valueWidth_) + (column == 0 ? 1 : 0);
  caption = RECT{left, top, left + captionWidth_, bottom};
  value = RECT{caption.right, top, caption.right + valueWidth_ - 2, bottom};
}

// Both the drawing and the click test take the box from here, so the two cannot drift apart. It is
// 15 by 15 and hangs on the right end of the title, so it needs a finished layout.
RECT CDynamicTable::GetCloseBox() const {
  return RECT{title_.right - 18, title_.top + 3, title_.right - 3, title_.top + 18};
}

void CDynamicTable::Draw(platform::Dc* dc, const RECT* clip) {
  if (!dc || !m_bVisible) return;
  // The layout must be ready before the base class draws, because the cells, the title and the
  // close box get their places from it.
  if (m_bNeedLayout) CalcLayout(dc);
  CBaseTable::Draw(dc, clip);
  const QFont oldFont = dc->SelectFont(m_Font);
  const COLORREF oldText = dc->GetTextColor();
  const RECT box = GetCloseBox();
  dc->FillSolidRect(box, 0x646464);
  QPen oldPen = dc->SelectPen(QPen(platform::ToQColor(0xC8C8C8), 2));
  dc->MoveTo(box.left, box.top);
  dc->LineTo(box.right, box.bottom);
  dc->MoveTo(box.right, box.top);
  dc->LineTo(box.left, box.bottom);
  // The title ends at the left edge of the close box, which keeps a long name from running under
  // the cross. The old pen, text colour and font go back afterwards, since the caller goes on
  // using the same device context.
  DrawStockTitle(*dc, title_, box.left, code_, name_, {codeColour_, nameColour_, titleLine_});
  dc->SelectPen(oldPen);
  dc->SetTextColor(oldText);
  dc->SelectFont(oldFont);
}

int CDynamicTable::OnLButtonDown(unsigned, int x, int y) {
  const RECT box = GetCloseBox();
  if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return 0;
  // Posted rather than handled at once, so that the window closes after this handler has returned
  // and not while the table is still running.
  if (m_pOwner) platform::PostMessage(m_pOwner->GetSafeHwnd(), WM_CLOSE, 0, 0);
  return 1;
}

// The basic board has no prices to trade on, so it answers 1 and opens nothing; the stock board
// has its own version.
int CDynamicTable::OnQuickTrade(const std::string&) { return 1; }

// ---- Index board ---------------------------------------------------------

CDynamicTableIndex::CDynamicTableIndex(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock)
    : CDynamicTable(owner, frame, stock, 1) {
  std::strcpy(m_szClassName, "CDynamicTableIndex");
  // The order of these calls fixes the item numbers: ShowQuote fills 0 to 8 and ShowMarketStatus 9
  // to 14. An item inserted in the middle shifts the numbers after it in both.
  Add("最新指数", 16, kShown);
  Add("指数涨跌", 20, kShown);
  Add("指数涨幅", 20, kShown);
  Add("成交总额", 0, kShown, SchemeColor(41));
  Add("成交总量", 0, kShown, SchemeColor(40));
  for (const char* caption : {"昨日收盘", "今日开盘", "最高指数"}) Add(caption, 16, kShown);
  Add("最低指数", 16, kShownLine);
  Add("委 买 量", 0, kShown, SchemeColor(40));
  Add("委 卖 量", 0, kShown, SchemeColor(40));
  Add("委  比", 1, kShown);
  Add("上涨家数", 0, kShown, SchemeColor(56));
  Add("平盘家数", 0, kShown, SchemeColor(56));
  Add("下跌家数", 0, kShownLine, SchemeColor(56));
  ReloadColors();
  SetStock(stock);
}

// Items are found by caption here, so the strings must match those in the constructor exactly,
// including the inner spaces.
void CDynamicTableIndex::ReloadColors() {
  ReloadBoardColors();
  SetItemColor("成交总额", SchemeColor(41));
  for (const char* caption : {"成交总量", "委 买 量", "委 卖 量"}) SetItemColor(caption, SchemeColor(40));
  for (const char* caption : {"上涨家数", "平盘家数", "下跌家数"}) SetItemColor(caption, SchemeColor(56));
}

// Asks for the figures of the whole market, so the body names the market and no stock. OnReply
// compares the same market byte at offset 4 of the answer.
void CDynamicTableIndex::RequestData(bool useCache) {
  if (!frame_) return;
  std::vector<std::uint8_t> body;
  AppendValue(body, std::uint16_t{0});
  AppendValue(body, HQ_MARKET_STATUS);
  AppendValue(body, m_Stock.key.market);
  frame_->SendRequest(body, useCache);
}

void CDynamicTableIndex::OnTimer(unsigned) {
  // The request goes out on the call that brings the counter up to kStatusEveryTicks, then
  // counting starts again. Quotes arrive as pushes and need no such polling.
  if (++timerCalls_ < kStatusEveryTicks) return;
  timerCalls_ = 0;
  RequestData(false);
}

void CDynamicTableIndex::OnReply(const std::uint8_t* packet, std::size_t length) {
  // Four bytes are needed to read the type at offset 2. The market byte behind it has its own
  // length test below.
  if (!packet || length < 4) return;
  const std::uint16_t type = ReadAt<std::uint16_t>(packet, 2);
  if (type == HQ_REALTIME) {
    QuotePushEntry entry;
    if (FindPushEntry(packet, length, m_Stock.key, entry)) ShowQuote(entry.quote);
  } else if (type == HQ_MARKET_STATUS && length > 4 && packet[4] == m_Stock.key.market) {
    ShowMarketStatus(packet, length);
  }
}

void CDynamicTableIndex::ShowQuote(const QuoteRecord129& q) {
  const float g = m_fRefPrice, l = m_fVolumeUnit;
  const int d = m_nPriceDecimals;
  // The change feeds two cells. With a last value of 3030 and a previous close of 3000 it is 30,
  // and the percentage is 30 / 3000 * 100 = 1.
  const float change = q.last - g;
  SetText(0, FormatSignedFloat(q.last, g, 1, d));
  SetText(1, IsBlankF(change) ? Empty() : FormatSignedFloat(change, 0, 1, d));
  // Without a previous close there is no percentage to give.
  SetText(2, IsBlankF(change) || IsBlankF(g) ? Empty() : FormatSignedFloat(change / g * 100, 0, 1, d));
  SetText(3, TenThousandsText(q.amount));
  SetText(4, HandsText(q.volume, l));
  SetText(5, FormatSignedFloat(g, g, 1, d));
  SetText(6, FormatSignedFloat(q.open, g, 1, d));
  SetText(7, FormatSignedFloat(q.high, g, 1, d));
  SetText(8, FormatSignedFloat(q.low, g, 1, d));
  Invalidate(true);
}

void CDynamicTableIndex::ShowMarketStatus(const std::uint8_t* packet, std::size_t length) {
  // The last field read is a 16-bit count at offset 17, which ends at byte 19; a shorter packet
  // changes no cell.
  if (!packet || length < 19) return;
  const float bid = ReadAt<float>(packet, 5), ask = ReadAt<float>(packet, 9);
  SetText(9, HandsText(bid, m_fVolumeUnit));
  SetText(10, HandsText(ask, m_fVolumeUnit));
  // The order ratio is the surplus of bids over the total: 600 bid against 400 asked gives 200 /
  // 1000 * 100 = 20 percent. With no orders on either side the cell is marked empty, which also
  // avoids dividing by 0.
  const double total = static_cast<double>(bid) + ask;
  SetText(11, IsBlank(total) ? Empty()
                             : PercentText(FormatSignedDouble((static_cast<double>(bid) - ask) / total * 100, 0, 1,
                                                              m_nPriceDecimals)));
  SetText(12, Printf("%d", ReadAt<std::int16_t>(packet, 13)));
  // The packet holds the counts in the order rising, falling, unchanged, but the board lists
  // unchanged second, so offsets 17 and 15 are read crosswise.
  SetText(13, Printf("%d", ReadAt<std::int16_t>(packet, 17)));
  SetText(14, Printf("%d", ReadAt<std::int16_t>(packet, 15)));
  Invalidate(true);
}

// ---- Stock and futures boards ----------------------------------------------

CDynamicTableStock::CDynamicTableStock(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock,
                                       CQuickTradeHost* trade)
    : CDynamicTableStock(owner, frame, stock, trade, false) {}

// Builds 42 items in two columns of 21, whose positions ShowQuote, the hit tests and the bars use
// as plain numbers. The futures flag changes the class name and the captions of items 18 and 39;
// what is written into those cells depends on market 3 in ShowQuote, so both have to agree.
CDynamicTableStock::CDynamicTableStock(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock,
                                       CQuickTradeHost* trade, bool futures)
    : CDynamicTable(owner, frame, stock, 2), trade_(trade) {
  std::strcpy(m_szClassName, futures ? "CDynamicTableFutures" : "CDynamicTableStock");
  const COLORREF volume = SchemeColor(40), amount = SchemeColor(41);
  // Column 1.
  Add("委比", 1, kShownLine);
  for (const char* caption : {"卖⑤", "卖④", "卖③", "卖②"}) Add(caption, 16, kShown);
  Add("卖①", 16, kShownLine);
  Add("买入", 16, kShownLine);
  for (const char* caption : {"买①", "买②", "买③", "买④"}) Add(caption, 16, kShown);
  Add("买⑤", 16, kShownLine);
  // Starts hidden, as does its partner, item 33, in the second column. ShowQuote reveals the pair
  // for funds and bonds.
  Add("全价", 16, kItemSeparator);
  Add("成交", 16, kShown);
  Add("涨跌", 20, kShown);
  Add("涨幅", 1, kShown);
  Add("总量", 0, kShown, volume);
  Add("现量", 0, kShown, volume);
  Add(futures ? "持仓" : "金额", 0, kShown, amount);
  Add("换手", 0, kShownLine, amount);
  Add("卖盘", 0, kShownLine, volume);
  // Column 2.
  Add("委差", 1, kShownLine);
  // These captions are not meant to be seen but still count in the caption width that CalcLayout
  // works out, and with it in the room for the bars.
  for (const char* caption : {"卖V5", "卖V4", "卖V3", "卖V2"}) Add(caption, 0, kVolumeCell, volume);
  Add("卖V1", 0, kVolumeCellLine, volume);
  Add("卖出", 16, kShownLine);
  for (const char* caption : {"买V1", "买V2", "买V3", "买V4"}) Add(caption, 0, kVolumeCell, volume);
  Add("买V5", 0, kVolumeCellLine, volume);
  Add("利息", 16, kItemSeparator);
  for (const char* caption : {"均价", "昨收", "今开", "最高", "最低"}) Add(caption, 16, kShown);
  Add(futures ? "仓差" : "量比", 16, kShown);
  // A filler that keeps the second column at 21 items, so that the two columns stay aligned row by
  // row.
  Add("", 16, kShownLine);
  Add("买盘", 0, kShownLine, volume);
  optionalItem_ = kOptionalItem;
  ReloadColors();
  SetStock(stock);
}

CDynamicTableFutures::CDynamicTableFutures(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock,
                                           CQuickTradeHost* trade)
    : CDynamicTableStock(owner, frame, stock, trade, true) {}

void CDynamicTableStock::ReloadColors() {
  ReloadBoardColors();
  const COLORREF volume = SchemeColor(40), amount = SchemeColor(41);
  // Goes by number, since the captions of items 12 and 33 change at run time and item 40 has none.
  // The lists must name the same items that get the volume and amount colours in the constructor.
  for (int i : {16, 17, 20, 22, 23, 24, 25, 26, 28, 29, 30, 31, 32, 41})
    m_Items[static_cast<std::size_t>(i)].m_crValue = volume;
  for (int i : {18, 19}) m_Items[static_cast<std::size_t>(i)].m_crValue = amount;
}

void CDynamicTableStock::OnReply(const std::uint8_t* packet, std::size_t length) {
  if (!packet || length < 4 || ReadAt<std::uint16_t>(packet, 2) != HQ_REALTIME) return;
  QuotePushEntry entry;
  if (!FindPushEntry(packet, length, m_Stock.key, entry)) return;
  // The finance record serves the turnover cell alone. If the owner, the table, the stock or the
  // record is missing, a null pointer is passed on and the rest of the board is still filled.
  FinanceRecord120 finance{};
  bool haveFinance = false;
  if (m_pOwner) {
    const StockTable* table = m_pOwner->GetDirectory().GetStockTable(m_Stock.key.market, m_Stock.key.classCode);
    const int index = table ? table->FindStock(m_Stock.key) : -1;
    haveFinance = index >= 0 && table->GetFinanceRecord(finance, index);
  }
  ShowQuote(entry, haveFinance ? &finance : nullptr);
}

void CDynamicTableStock::ShowQuote(const QuotePushEntry& entry, const FinanceRecord120* finance) {
  const QuoteRecord129& q = entry.quote;
  const float g = m_fRefPrice, l = m_fVolumeUnit;
  const int d = m_nPriceDecimals;
  const bool fund = (m_Stock.flags & kStockFlagFund) != 0, bond = (m_Stock.flags & kStockFlagBond) != 0;
  // The row is settled for each quote before its cells are written. For other stocks it is hidden,
  // so whatever captions and texts it last held can stay.
  ShowOptionalRow(fund || bond);

  float bid = 0, ask = 0;
  for (int i = 0; i < 5; ++i) {
    bid += q.bid[i].volume;
    ask += q.ask[i].volume;
  }
  // With 3000 bid and 1000 asked over the five levels, the ratio is 2000 * 100 / 4000 = 50
  // percent. Equal sides give the empty mark rather than 0, and the test of the total keeps an
  // empty book from dividing by 0.
  const float diff = bid - ask, total = bid + ask;
  SetText(0, IsBlankF(diff) || IsBlankF(total) ? Empty() : PercentText(FormatSignedFloat(diff * 100 / total, 0, 1, d)));
  // Asks run from the fifth level down to the first, so the best ask, item 5, stands closest to
  // the bids that start at item 7.
  for (int i = 0; i < 5; ++i) SetText(1 + i, FormatSignedFloat(q.ask[4 - i].price, g, 1, d));
  SetText(6, FormatSignedFloat(q.bid[0].price, g, 1, d));
  for (int i = 0; i < 5; ++i) SetText(7 + i, FormatSignedFloat(q.bid[i].price, g, 1, d));
  if (fund) {
    m_Items[12].m_strCaption = "净值";
    SetText(12, IsBlankF(q.interest) ? Empty() : FormatSignedFloat(q.interest, 0, 1, d));
    m_Items[33].m_strCaption.clear();
    SetText(33, " ");
  } else if (bond) {
    // A bond's net-value field carries its accrued interest.
    m_Items[12].m_strCaption = "全价";
    // The full price adds the accrued interest to the last price: 101.5 and 1.2 give 102.7,
    // compared with the previous close like the other prices.
    SetText(12, IsBlankF(q.last) ? Empty() : FormatSignedFloat(q.interest + q.last, g, 1, d));
    m_Items[33].m_strCaption = "利息";
    SetText(33, FormatSignedFloat(q.interest, 0, 1, d));
  }
  // Without a last price the subtraction would show a fall by the whole previous close, so change
  // and percentage are left empty.
  const bool traded = !IsBlankF(q.last);
  SetText(13, FormatSignedFloat(q.last, g, 1, d));
  SetText(14, traded ? FormatSignedFloat(q.last - g, 0, 1, d) : Empty());
  // Without a previous close there is no percentage to give.
  SetText(15, traded && !IsBlankF(g) ? PercentText(FormatSignedFloat((q.last - g) / g * 100, 0, 1, 2)) : Empty());
  SetText(16, HandsText(q.volume, l));
  SetText(17, HandsText(q.lastVolume, l));
  const bool futures = m_Stock.key.market == 3;
  SetText(18, futures ? Printf("%d", OpenInterest(q.tradeCount)) : TenThousandsText(q.amount));
  // The result is a percentage when the tradable shares are held in ten thousands: a volume of 5
  // 000 000 against 10 000 gives 5000000 / 10000 / 100 = 5.00%.
  SetText(19, finance && finance->tradableShares > 0
                  ? Printf("%.2f%%", q.volume / finance->tradableShares / 100)
                  : Empty());
  SetText(20, HandsText(q.sellVolume, l));
  SetText(21, FormatSignedFloat(diff, 0, l, 0));
  for (int i = 0; i < 5; ++i) SetText(22 + i, HandsText(q.ask[4 - i].volume, l));
  SetText(27, FormatSignedFloat(q.ask[0].price, g, 1, d));
  for (int i = 0; i < 5; ++i) SetText(28 + i, HandsText(q.bid[i].volume, l));
  SetText(34, q.volume != 0 ? FormatSignedFloat(q.amount / q.volume, g, 1, d) : Empty());
  SetText(35, FormatSignedFloat(g, g, 1, d));
  SetText(36, FormatSignedFloat(q.open, g, 1, d));
  SetText(37, FormatSignedFloat(q.high, g, 1, d));
  SetText(38, FormatSignedFloat(q.low, g, 1, d));
  // Both the open interest here and the one in item 18 are masked first, because the upper bits of
  // the count would spoil the difference: 120500 against 120000 gives 500.
  if (futures) {
    // The change of open interest against the quote's settlement figure.
    const std::int32_t change = OpenInterest(q.tradeCount) - static_cast<std::int32_t>(q.interest);
    SetText(39, FormatSignedInt(change, 0, 1, 0));
  } else if (!IsBlank(volumeBase_) && tradingMinutes_ > 0) {
    // Compares today's volume per minute with that of the reference volume. With 241 trading
    // minutes, minute index 59, a volume of 1200000 and a reference of 4800000, 240 * 1200000 *
    // 100 / (60 * 4800000) is 100, passed with a unit of 100 for a ratio of 1. Adding 1 to the
    // index keeps the first minute, index 0, from dividing by 0.
    SetText(39, FormatSignedDouble((tradingMinutes_ - 1) * static_cast<double>(q.volume) * 100 /
                                       ((entry.minuteIndex + 1) * volumeBase_),
                                   0, 100, d));
  } else {
    SetText(39, Empty());
  }
  SetText(40, " ");
  SetText(41, HandsText(q.buyVolume, l));
  Invalidate(true);
}

// Reads the number back from the displayed text, so volumes come out in whole hands. A text that
// does not start with a number gives 0.
int CDynamicTableStock::GetItemInt(int item) const {
  if (item < 0 || item >= GetItemCount()) return 0;
  return std::atoi(m_Items[static_cast<std::size_t>(item)].m_strValue.c_str());
}

// Asks are items 1 to 5 and bids 7 to 11. Item 6 repeats the best bid as a summary and takes no
// clicks. Only the value part of a cell counts, not its caption.
int CDynamicTableStock::PriceItemAt(int x, int y) {
  for (int item = 1; item <= 11; ++item) {
    if (item == 6) continue;
    RECT caption, value;
    GetItemRects(caption, value, ShownIndexOf(item));
    if (x >= value.left && x < value.right && y >= value.top && y < value.bottom) return item;
  }
  return -1;
}

bool CDynamicTableStock::OnSetCursor(int x, int y) {
  const int item = PriceItemAt(x, y);
  if (item < 0) return false;
  // Ask prices buy, bid prices sell: both show the pointing hand.
  if (m_pOwner) m_pOwner->SetViewCursor(Qt::PointingHandCursor);
  return true;
}

int CDynamicTableStock::OnMouseMove(unsigned, int x, int y) {
  if (!m_rect.Contains(x, y)) return 0;
  const int item = PriceItemAt(x, y);
  // The hot item is kept as a shown index, unlike the item number PriceItemAt returns.
  SetHotItem(item < 0 ? -1 : ShownIndexOf(item));
  // The ten price cells are repainted together, so the cell that was hot before loses its
  // highlight without having to be remembered.
  for (int i = 1; i <= 11; ++i) {
    if (i == 6) continue;
    RECT caption, value;
    GetItemRects(caption, value, ShownIndexOf(i));
    InvalidateArea(&value, false);
  }
  return 1;
}

// Takes the price from the displayed text, so the order form opens with what the user saw, less
// the colour mark. A cell without a price gives "0".
void CDynamicTableStock::OpenOrder(int item, bool buy) {
  if (!trade_) return;
  QuickTradeOrder order;
  order.buy = buy;
  order.price = PriceOfText(m_Items[static_cast<std::size_t>(item)].m_strValue);
  order.code = code_;
  order.name = name_;
  order.stock = m_Stock;
  order.decimals = GetPriceDecimals(m_Stock.flags);
  trade_->OpenQuickTrade(order);
}

int CDynamicTableStock::OnLButtonDblClk(unsigned, int x, int y) {
  // Returns 0 for points outside the table, and 1 inside it even where no price was hit.
  if (!m_rect.Contains(x, y)) return 0;
  const int item = PriceItemAt(x, y);
  if (item < 0) return 1;
  SetHotItem(-1);
  RECT caption, value;
  GetItemRects(caption, value, ShownIndexOf(item));
  InvalidateArea(&value, false);
  const int state = trade_ ? trade_->GetTradeClientState() : 0;
  // A locked client still counts as logged in here. In other states the click leads to the frame's
  // trade command and no order is opened.
  if (state != kTradeClientLoggedIn && state != kTradeClientLocked) {
    if (frame_) frame_->OnTrade();
    return 1;
  }
  // Items 1 to 5 are asks, so a click there buys; a click on the bids from 7 on sells.
  OpenOrder(item, item <= 5);
  return 1;
}

int CDynamicTableStock::OnQuickTrade(const std::string& text) {
  if (GetItemCount() < 7) return 0;
  // The code "21" buys at the best ask, item 5, and "23" sells at the best bid, item 7. Other
  // codes open nothing but still return 1.
  if (text == "21") OpenOrder(5, true);
  if (text == "23") OpenOrder(7, false);
  return 1;
}

void CDynamicTableStock::Draw(platform::Dc* dc, const RECT* clip) {
  // The base drawing comes first: it brings the layout up to date for the bar rectangles, and the
  // bars have to lie on top of the cells.
  CDynamicTable::Draw(dc, clip);
  if (dc && m_bVisible && drawScale_) DrawVolumeBars(dc);
}

void CDynamicTableStock::DrawVolumeBars(platform::Dc* dc) {
  // Ask volumes are stored from level 5 down to level 1, hence the descending numbers.
  constexpr int kAskItems[5] = {26, 25, 24, 23, 22};  // ask volumes 1 to 5
  constexpr int kBidItems[5] = {28, 29, 30, 31, 32};  // bid volumes 1 to 5
  int largest = 0;
  // One maximum for both sides makes bid and ask bars comparable. If no volume is shown it is 0,
  // and leaving here avoids dividing by it.
  for (int i = 0; i < 5; ++i) largest = std::max({largest, GetItemInt(kAskItems[i]), GetItemInt(kBidItems[i])});
  if (largest == 0) return;
  const QPen oldPen = dc->SelectPen(QPen(platform::ToQColor(0xFFFFFF)));
  // Without a brush, Rectangle draws just the frame and leaves the bar filled beforehand visible.
  const QBrush oldBrush = dc->SelectBrush(Qt::NoBrush);
  // The bar uses the caption part of the volume cell, inset by 3 above and below. With a largest
  // volume of 800, a volume of 200 fills 10 of 40 pixels.
  const auto bar = [&](int item, COLORREF colour) {
    RECT caption, value;
    GetItemRects(caption, value, ShownIndexOf(item));
    const RECT cell{caption.left + 2, caption.top + 3, caption.right, caption.bottom - 3};
    const int width = static_cast<int>(static_cast<double>(GetItemInt(item)) / largest * cell.Width());
    dc->FillSolidRect(RECT{cell.left, cell.top, cell.left + width, cell.bottom}, colour);
    dc->Rectangle(cell);
  };
  for (int i = 0; i < 5; ++i) {
    bar(kAskItems[i], askBars_);
    bar(kBidItems[i], bidBars_);
  }
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
}
