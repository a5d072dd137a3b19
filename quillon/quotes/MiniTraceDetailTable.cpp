/*
 * Fills a short list of trades from two kinds of packet: a tick reply replaces the rows, and a
 * realtime push may append one. Both carry running totals, so a row shows the difference between
 * neighbours, and lastVolume_, lastAmount_ and lastTrades_ carry the totals from the loaded rows
 * over to the pushes. OnReply calls the virtual LoadTicks and AppendQuote, where the variants
 * build their cells; LoadRows walks the trades for them and TakeGrowth decides whether a push
 * earns a row. SetStock clears the totals before another stock is counted.
 */
#include "quillon/quotes/MiniTraceDetailTable.h"

#include "platform/Printf.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/objects/BaseTable.h"
#include "quillon/objects/MainFrameServices.h"
#include "quillon/quotes/DetailTexts.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"

#include <cstring>

using platform::Printf;

namespace {

constexpr unsigned kColumnFlags = kColShown | kColMovable;
constexpr const char* kTradesCaption = "笔";

}  // namespace

CMiniTraceDetailTable::CMiniTraceDetailTable(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock)
    : CMiniListTable(owner, stock), frame_(frame) {
  std::strcpy(m_szClassName, "CMiniTraceDetailTable");
  Create(kTableAutoSize);
  AddNumberColumn("时间", 10, 0, SchemeColor(42), 0, kColumnFlags);
  AddNumberColumn("成交价", 10, 16, 0, 0, kColumnFlags);
  AddNumberColumn("成交量", 10, 16, 0xFFFFFF, kCellRight, kColumnFlags);
  ReloadColors();
  // During construction a virtual call would not reach a variant's SetStock either; a variant that
  // changes columns must call its own.
  CMiniTraceDetailTable::SetStock(stock);
}

void CMiniTraceDetailTable::ReloadColors() {
  CTable::ReloadColors();
  SetColumnColor("时间", SchemeColor(42));
  SetColumnColor("成交量", SchemeColor(40));
  SetFont(SchemeFont(8));
}

void CMiniTraceDetailTable::SetStock(StockEntry31 stock) {
  CTable::SetStock(stock);
  // A blank kept quote leaves the next push unpaired, so it is not compared with a quote of the
  // previous stock.
  kept_ = QuoteRecord129{};
  // The totals belong to the stock shown: a new one starts from nothing.
  lastVolume_ = lastAmount_ = 0;
  lastTrades_ = 0;
  pending_.clear();
  m_Quote = m_pOwner ? m_pOwner->GetDirectory().GetQuote(m_Stock.key) : QuoteRecord129{};
}

void CMiniTraceDetailTable::RequestData(bool useCache) {
  if (!frame_) return;
  std::vector<std::uint8_t> body;
  AppendValue(body, std::uint16_t{0});
  AppendValue(body, HQ_TICKS);
  AppendValue(body, m_Stock.key);
  AppendValue(body, std::int16_t{kTicksWanted});
  frame_->SendRequest(body, useCache);
}

// The type occupies bytes 2 and 3, hence the minimum of four. A push without this key, or records
// that cannot be read, leave rows and totals alone.
void CMiniTraceDetailTable::OnReply(const std::uint8_t* packet, std::size_t length) {
  if (!packet || length < 4) return;
  const std::uint16_t type = ReadAt<std::uint16_t>(packet, 2);
  if (type == HQ_REALTIME) {
    QuotePushEntry entry;
    if (FindPushEntry(packet, length, m_Stock.key, entry)) AppendQuote(entry.quote, entry.minuteIndex);
  } else if (type == HQ_TICKS) {
    std::vector<TickRecord26> ticks;
    if (!ReadKeyedRecords(packet, length, m_Stock.key, 12, ticks)) return;
    // Refreshed before the load because the stock list estimates each trade's side from
    // m_Quote.prevClose.
    if (m_pOwner) m_Quote = m_pOwner->GetDirectory().GetQuote(m_Stock.key);
    LoadTicks(ticks);
  }
}

void CMiniTraceDetailTable::AddTexts(const std::vector<std::string>& texts) {
  std::vector<std::string_view> views(texts.begin(), texts.end());
  AddRow(RowTexts(views));
}

std::string CMiniTraceDetailTable::TimeText(int minuteIndex) const { return ClockText(MinuteOfIndex(minuteIndex)); }

std::string CMiniTraceDetailTable::PriceText(double price) const {
  return FormatSignedDouble(price, m_dRefPrice, 1, m_nPriceDecimals);
}

void CMiniTraceDetailTable::LoadTicks(const std::vector<TickRecord26>&) { DeleteAllRows(); }

void CMiniTraceDetailTable::LoadRows(const std::vector<TickRecord26>& ticks, const RowMaker& make) {
  DeleteAllRows();
  const int n = static_cast<int>(ticks.size());
  // With eleven trades the loop starts at 1 and trade 0 is only the base: volumes 100 and 200 make
  // a first row of 100. With ten or fewer, trade 0 gets a row too, counted from zero.
  for (int i = n > kRowsShown ? 1 : 0; i < n; ++i) {
    const TickRecord26& t = ticks[static_cast<std::size_t>(i)];
    const float volume = i == 0 ? t.volume : t.volume - ticks[static_cast<std::size_t>(i) - 1].volume;
    const float amount = i == 0 ? t.amount : t.amount - ticks[static_cast<std::size_t>(i) - 1].amount;
    // A difference of zero is blank too: if the fourth of six trades repeats the third's volume,
    // three rows remain. The return also skips the totals below, which keep their earlier values.
    if (IsBlankF(t.price) || IsBlankF(volume) || IsBlankF(amount)) return;
    AddTexts(make(ticks.data(), i, volume, amount));
  }
  // Pushes count on from the newest loaded trade: after a load ending at 1100, a push of 1200 is
  // worth 100. An empty reply keeps the old totals, since back() needs an element.
  if (n > 0) {
    lastVolume_ = ticks.back().volume;
    lastAmount_ = ticks.back().amount;
    lastTrades_ = ticks.back().count;
  }
  InvalidateLayout();
  Invalidate(true);
}

// The result is left in pending_: one row if the quote earned one, otherwise none. The index and
// stock lists call this first and test the size before adding cells.
void CMiniTraceDetailTable::AppendQuote(const QuoteRecord129& q, int minuteIndex) {
  pending_.clear();
  // Built before kept_ takes the new quote, because the estimate needs both. Without an earlier
  // quote of smaller volume the estimate stays 0.
  TickRecord26 pair[2] = {TickFromQuote(kept_), TickFromQuote(q)};
  const bool paired = !(IsBlankF(kept_.volume) || kept_.volume >= q.volume);
  kept_ = q;
  PendingTickRow row;
  row.time = TimeText(minuteIndex);
  // A quote without a price returns before TakeGrowth, so its growth stays uncounted and falls to
  // a later quote.
  if (IsBlankF(q.last)) return;
  row.price = PriceText(q.last);
  double volume = 0, amount = 0;
  if (!TakeGrowth(q, volume, amount)) return;
  row.volume = Printf(" %d", static_cast<int>(volume / m_fVolumeUnit));
  row.amount = Printf(" %d", static_cast<int>(amount / 10000));
  row.trades = TradeCountText(lastTrades_, q.tradeCount);
  // Moves on only when a row is made: with counts 40, 41 and 45, where the middle quote brings no
  // amount, the last row gets 5 trades.
  lastTrades_ = q.tradeCount;
  float average = 0;
  row.estimate = paired ? EstimateActiveVolumeF(pair, 1, m_Quote.prevClose, average) : 0;
  pending_.push_back(std::move(row));
}

// The volume total moves to the quote's even when the growth is rejected, so a total that fell
// becomes the new base. With totals of 1200 and 12000, a quote of 1300 and 12000 returns false yet
// leaves lastVolume_ at 1300. If the volume fails, lastAmount_ is not touched.
bool CMiniTraceDetailTable::TakeGrowth(const QuoteRecord129& q, double& volume, double& amount) {
  volume = q.volume - lastVolume_;
  const bool volumeGrew = q.volume >= lastVolume_ && !IsBlank(volume);
  lastVolume_ = q.volume;
  if (!volumeGrew) return false;
  amount = q.amount - lastAmount_;
  const bool amountGrew = q.amount >= lastAmount_ && !IsBlank(amount);
  lastAmount_ = q.amount;
  return amountGrew;
}

// ---- Index ---------------------------------------------------------------

CMiniTraceDetailTableIndex::CMiniTraceDetailTableIndex(CObjectHost* owner, MainFrameServices* frame,
                                                       StockEntry31 stock)
    : CMiniTraceDetailTable(owner, frame, stock) {
  std::strcpy(m_szClassName, "CMiniTraceDetailTableIndex");
}

void CMiniTraceDetailTableIndex::LoadTicks(const std::vector<TickRecord26>& ticks) {
  LoadRows(ticks, [this](const TickRecord26* t, int i, float, float amount) {
    return std::vector<std::string>{TimeText(t[i].minute), PriceText(t[i].price),
                                    Printf(" %d万", static_cast<int>(amount / 10000))};
  });
}

void CMiniTraceDetailTableIndex::AppendQuote(const QuoteRecord129& quote, int minuteIndex) {
  CMiniTraceDetailTable::AppendQuote(quote, minuteIndex);
  if (pending_.size() != 1) return;
  const PendingTickRow& row = pending_.front();
  AddTexts({row.time, row.price, row.amount + "万"});
  InvalidateLayout();
  Invalidate(true);
}

// ---- Stock ---------------------------------------------------------------

CMiniTraceDetailTableStock::CMiniTraceDetailTableStock(CObjectHost* owner, MainFrameServices* frame,
                                                       StockEntry31 stock)
    : CMiniTraceDetailTable(owner, frame, stock) {
  std::strcpy(m_szClassName, "CMiniTraceDetailTableStock");
  CMiniTraceDetailTableStock::SetStock(stock);
}

void CMiniTraceDetailTableStock::SetStock(StockEntry31 stock) {
  const CGridColProp* trades = FindColumn(kTradesCaption);
  // Both branches test the column as well as the market, so a switch within one market neither
  // adds it twice nor removes it.
  if (stock.key.market == 1 && !trades) {
    AddNumberColumn(kTradesCaption, 1, 0, 0xFFFFFF, kCellRight, kColumnFlags);
    // The new column has no cells: give it one for each row.
    for (int row = static_cast<int>(m_Columns.back()->m_Cells.size()); row < m_nRowCount; ++row)
      m_Columns.back()->m_Cells.push_back(GridCell{row, {}, false});
  } else if (stock.key.market != 1 && trades) {
    for (auto it = m_Columns.begin(); it != m_Columns.end(); ++it) {
      if (it->get() != trades) continue;
      // The sort pointer must be cleared before erase removes the column it points to.
      if (m_pSortColumn == trades) m_pSortColumn = nullptr;
      m_Columns.erase(it);
      break;
    }
  }
  InvalidateColumns();
  CMiniTraceDetailTable::SetStock(stock);
}

void CMiniTraceDetailTableStock::LoadTicks(const std::vector<TickRecord26>& ticks) {
  LoadRows(ticks, [this](const TickRecord26* t, int i, float volume, float) {
    float average = 0;
    const float e = EstimateActiveVolumeF(t, i, m_Quote.prevClose, average);
    return std::vector<std::string>{TimeText(t[i].minute), PriceText(t[i].price),
                                    SidedVolumeText(static_cast<int>(volume / m_fVolumeUnit), e),
                                    TradeCountText(i == 0 ? 0 : t[i - 1].count, t[i].count)};
  });
}

void CMiniTraceDetailTableStock::AppendQuote(const QuoteRecord129& quote, int minuteIndex) {
  CMiniTraceDetailTable::AppendQuote(quote, minuteIndex);
  if (pending_.size() != 1) return;
  const PendingTickRow& row = pending_.front();
  // The volume text's leading space gives way to the side mark.
  std::string volume = row.volume.substr(1);
  // An estimate of 0, as for the first push after a switch, takes the plus side: " 1" becomes "+1
  // B".
  volume = row.estimate >= 0 ? "+" + volume + " B" : "-" + volume + " S";
  AddTexts({row.time, row.price, volume, row.trades});
  InvalidateLayout();
  Invalidate(true);
}

// ---- Futures -------------------------------------------------------------

CMiniTraceDetailTableFutures::CMiniTraceDetailTableFutures(CObjectHost* owner, MainFrameServices* frame,
                                                           StockEntry31 stock)
    : CMiniTraceDetailTable(owner, frame, stock) {
  std::strcpy(m_szClassName, "CMiniTraceDetailTableFutures");
  AddNumberColumn("仓差", 10, 0, 0xFFFFFF, kCellRight, kColumnFlags);
  AddNumberColumn("性质", 10, 0, 0xFFFFFF, kCellRight, kColumnFlags);
}

std::vector<std::string> CMiniTraceDetailTableFutures::FuturesRow(const std::string& time,
                                                                  const std::string& priceText, int hands,
                                                                  int interestChange, double previous,
                                                                  double price) const {
  // An unchanged price counts as rising: 5 hands at 10.40 after 10.40 read "+5", at 10.30 after
  // 10.40 "-5".
  const char* sign = previous <= price ? "+" : "-";
  return {time, priceText, sign + Printf("%d", hands),
          interestChange >= 0 ? Printf("+%d", interestChange) : Printf("%d", interestChange),
          sign + FuturesNature(hands, interestChange, previous, price)};
}

void CMiniTraceDetailTableFutures::LoadTicks(const std::vector<TickRecord26>& ticks) {
  LoadRows(ticks, [this](const TickRecord26* t, int i, float volume, float) {
    // The first trade of the day has none before it: it compares with the
    // previous close.
    const double previous = i == 0 ? m_dRefPrice : t[i - 1].price;
    // Here the count field holds open interest, a level and not a number of trades: levels 5, 0
    // and 0 give +5, -5 and +0.
    const int interest = OpenInterest(t[i].count) - (i == 0 ? 0 : OpenInterest(t[i - 1].count));
    return FuturesRow(TimeText(t[i].minute), PriceText(t[i].price), static_cast<int>(volume / m_fVolumeUnit),
                      interest, previous, t[i].price);
  });
}

// Adds its row directly without calling the base version, so pending_ stays empty.
void CMiniTraceDetailTableFutures::AppendQuote(const QuoteRecord129& q, int minuteIndex) {
  pending_.clear();
  const QuoteRecord129 before = kept_;
  kept_ = q;
  // The first quote after a switch only primes: without a quote before it
  // there is no change of price or open interest to show.
  if (IsBlankF(before.volume)) return;
  const std::string time = TimeText(minuteIndex);
  if (IsBlankF(q.last)) return;
  double volume = 0, amount = 0;
  if (!TakeGrowth(q, volume, amount)) return;
  const int interest = OpenInterest(q.tradeCount) - OpenInterest(before.tradeCount);
  AddTexts(FuturesRow(time, PriceText(q.last), static_cast<int>(volume / m_fVolumeUnit), interest, before.last,
                      q.last));
  InvalidateLayout();
  Invalidate(true);
}
