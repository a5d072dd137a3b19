/*
 * Shows trades as rows built from cumulative figures, so a row's volume and trade count are
 * differences from what came before. LoadTicks rebuilds all rows from an array and records its
 * final totals; AppendQuote measures later rows from those totals. Both hand RowOf an array with
 * an index, so that a trade can be judged against the one before it. SetStock clears the totals
 * and the kept quote.
 */
#include "quillon/quotes/TraceDetailTable.h"

#include "quillon/objects/BaseTable.h"
#include "quillon/quotes/DetailTexts.h"
#include "quillon/quotes/QuoteRowTexts.h"
#include "quillon/uikit/FontColor.h"

#include <cstring>

CTraceDetailTable::CTraceDetailTable(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock)
    : CDetailTable(owner, frame, stock) {
  std::strcpy(m_szClassName, "CTraceDetailTable");
  constexpr COLORREF white = 0xFFFFFF;
  AddNumberColumn("时间", 10, 0, SchemeColor(42), kCellRight, kDetailColumnFlags);
  for (const char* caption : {"成交价", "均价", "成交量"})
    AddNumberColumn(caption, 10, 16, white, kCellRight, kDetailColumnFlags);
  AddNumberColumn("买卖差", 10, 1, white, kCellRight, kDetailColumnFlags);
  AddNumberColumn("成交笔", 10, kNumberPlain, SchemeColor(40), kCellRight, kDetailColumnFlags);
  SetTitle("成交明细");
  // The loop above created the volume column white; its scheme colour comes from this call.
  ReloadColors();
  // A virtual call made in the base constructor could not have reached this class's SetStock.
  SetStock(stock);
}

void CTraceDetailTable::ReloadColors() {
  CDetailTable::ReloadColors();
  SetColumnColor("时间", SchemeColor(42));
  SetColumnColor("成交量", SchemeColor(40));
  SetColumnColor("成交笔", SchemeColor(40));
}

void CTraceDetailTable::SetStock(StockEntry31 stock) {
  CDetailTable::SetStock(stock);
  kept_ = QuoteRecord129{};
  lastVolume_ = 0;
  lastTrades_ = 0;
}

void CTraceDetailTable::RequestData(bool useCache) { RequestTraceData(frame_, m_Stock.key, useCache); }

void CTraceDetailTable::GetTitle(std::string& out) const { out = "个股分时成交名细-" + name_; }

std::array<std::string, 6> CTraceDetailTable::RowOf(const TickRecord26* ticks, int i, double volume,
                                                    std::int64_t tradesBefore, std::int64_t trades) const {
  const TickRecord26& tick = ticks[i];
  double average = 0;
  const double e = EstimateActiveVolume(ticks, i, m_Quote.prevClose, average);
  // An average outside the day's range is a rounding artefact: the trade
  // price stands in. Without a known range nothing is clamped.
  const bool haveRange = !IsBlank(m_Quote.high) && !IsBlank(m_Quote.low);
  if (haveRange && (average > m_Quote.high || average < m_Quote.low)) average = tick.price;
  // Both volumes are cut to whole hands, towards zero: 1050 shares at 100 a hand show as 10.
  const double hand = m_fVolumeUnit;
  return {TimeText(tick.minute),
          PriceText(tick.price),
          IsBlank(average) ? std::string(kEmptyCellMark) : FormatSignedDouble(average, m_dRefPrice, 1, 3),
          SidedVolumeText(static_cast<int>(volume / hand), e),
          FormatSignedFloat(static_cast<float>(static_cast<int>(e / hand)), 0, 1, 0),
          TradeCountText(tradesBefore, trades)};
}

void CTraceDetailTable::LoadTicks(const std::vector<TickRecord26>& ticks) {
  DeleteAllRows();
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    const bool first = i == 0;
    // Cumulative volumes 1000, 1500 and 2000 give rows of 1000, 500 and 500.
    const double volume = first ? ticks[0].volume : static_cast<double>(ticks[i].volume) - ticks[i - 1].volume;
    const auto row = RowOf(ticks.data(), static_cast<int>(i), volume, first ? 0 : ticks[i - 1].count, ticks[i].count);
    AddRow({row[0], row[1], row[2], row[3], row[4], row[5]});
  }
  lastVolume_ = ticks.empty() ? 0 : ticks.back().volume;
  lastTrades_ = ticks.empty() ? 0 : ticks.back().count;
  Relayout();
}

void CTraceDetailTable::AppendQuote(const QuoteRecord129& quote, int minuteIndex) {
  // The first quote only primes kept_, and one without growth only replaces it; the totals stay
  // put, so the next row covers the skipped trading too. After loaded totals of 2000 shares and 15
  // trades, a first push at 2500 adds nothing, and one at 3000 with 40 trades adds a row of 1000
  // shares and 25 trades.
  if (IsBlankF(kept_.volume) || !(quote.volume > kept_.volume)) {
    kept_ = quote;
    return;
  }
  TickRecord26 pair[2] = {TickFromQuote(kept_), TickFromQuote(quote)};
  pair[1].minute = static_cast<std::int16_t>(minuteIndex);
  kept_ = quote;
  const auto row = RowOf(pair, 1, quote.volume - lastVolume_, lastTrades_, quote.tradeCount);
  lastVolume_ = quote.volume;
  lastTrades_ = quote.tradeCount;
  AddRow({row[0], row[1], row[2], row[3], row[4], row[5]});
  Relayout();
}
