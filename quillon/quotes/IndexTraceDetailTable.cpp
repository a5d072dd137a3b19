/*
 * Lists an index's trading minute by minute, deriving the volume of a row from running totals.
 * Loaded records and later quotes both pass through AddMinute, and lastVolume_ links them: it
 * holds the total of the row added last, so a load leaves the baseline from which the next quote
 * is measured. Rows must therefore be added in time order. A change of stock and a new load both
 * put the baseline back to zero.
 */
#include "quillon/quotes/IndexTraceDetailTable.h"

#include "platform/Printf.h"
#include "quillon/objects/BaseTable.h"
#include "quillon/quotes/DetailTexts.h"
#include "quillon/uikit/FontColor.h"

#include <cstring>

using platform::Printf;

CIndexTraceDetailTable::CIndexTraceDetailTable(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock,
                                               int mode)
    : CDetailTable(owner, frame, stock), mode_(mode) {
  std::strcpy(m_szClassName, "CIndexTraceDetailTable");
  constexpr COLORREF white = 0xFFFFFF;
  AddColumn("时间", 70, SchemeColor(42), kCellRight, kDetailColumnFlags);
  for (const char* caption : {"指数", "涨值", "涨幅"})
    AddNumberColumn(caption, 50, 16, white, kCellRight, kDetailColumnFlags);
  AddNumberColumn("涨数", 50, 16, SchemeColor(23), kCellRight, kDetailColumnFlags);
  AddNumberColumn("跌数", 80, kNumberPlain, SchemeColor(22), kCellRight, kDetailColumnFlags);
  for (const char* caption : {"成交值", "累计成交量", "成交量"})
    AddNumberColumn(caption, 100, kNumberPlain, SchemeColor(40), kCellRight, kDetailColumnFlags);
  if (mode_ == 0) SetTitle("每分钟成交明细");
  if (mode_ == 1) SetTitle("每5分钟成交明细");
  FollowNewestRows();
  ReloadColors();
  SetStock(stock);
}

void CIndexTraceDetailTable::ReloadColors() {
  CDetailTable::ReloadColors();
  // Columns are looked up by caption, so these texts must stay the same as those in the
  // constructor.
  SetColumnColor("时间", SchemeColor(42));
  SetColumnColor("涨数", SchemeColor(23));
  SetColumnColor("跌数", SchemeColor(22));
  for (const char* caption : {"成交值", "累计成交量", "成交量"}) SetColumnColor(caption, SchemeColor(40));
}

void CIndexTraceDetailTable::SetStock(StockEntry31 stock) {
  CDetailTable::SetStock(stock);
  lastVolume_ = 0;
}

void CIndexTraceDetailTable::RequestData(bool useCache) { RequestTraceData(frame_, m_Stock.key, useCache); }

// m.volume is a running total. With lastVolume_ at 30000, a record of 45000 and a unit of 100, the
// last two cells read 450 and 150; the casts drop any fraction of a unit.
void CIndexTraceDetailTable::AddMinute(const Minute& m) {
  const std::string empty(kEmptyCellMark);
  const double change = m.value - m_dRefPrice;
  const bool blank = IsBlank(m.value);
  const double hand = m_fVolumeUnit;
  const std::string texts[] = {
      TimeText(m.minuteIndex),
      PriceText(m.value),
      blank ? empty : FormatSignedDouble(change, 0, 1, m_nPriceDecimals),
      // Without a reference there is no percentage to give.
      blank || IsBlank(m_dRefPrice) ? empty : FormatSignedDouble(change / m_dRefPrice * 100, 0, 1, m_nPriceDecimals),
      Printf("%d", m.rising),
      Printf("%d", m.falling),
      TenThousandsText(m.amount),
      Printf("%lld", static_cast<long long>(m.volume / hand)),
      Printf("%lld", static_cast<long long>((m.volume - lastVolume_) / hand)),
  };
  // The texts stand in the order in which the constructor added the columns.
  AddRow({texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7], texts[8]});
  // Moved on only after the texts are built, since the last of them needs the previous total.
  lastVolume_ = m.volume;
}

void CIndexTraceDetailTable::LoadTicks(const std::vector<TickRecord26>& records) {
  DeleteAllRows();
  // Without this, a reload would measure its early records against the old final total and skip
  // them as not grown.
  lastVolume_ = 0;
  for (const TickRecord26& r : records) {
    // Compared as a double: an index's cumulative volume can pass what an
    // int holds, and the first record is measured from nothing.
    if (!(r.volume - lastVolume_ >= 1)) continue;
    AddMinute({r.minute, r.price, r.amount, r.volume, r.extra1.index.count, r.extra2.index.count});
  }
  Relayout();
  ScrollToNewest();
}

void CIndexTraceDetailTable::AppendQuote(const QuoteRecord129& quote, int minuteIndex) {
  if (!(quote.volume - lastVolume_ >= 1)) return;
  // The rising and falling counts are read as 32-bit integers at bytes 48 and 52, so they depend
  // on the byte layout of QuoteRecord129.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&quote);
  AddMinute({minuteIndex, quote.last, quote.amount, quote.volume, ReadAt<std::int32_t>(bytes, 48),
             ReadAt<std::int32_t>(bytes, 52)});
  if (CGridColProp* sort = GetSortColumn()) {
    SortRows(sort, !IsSortDescending());
    if (sort->GetCaption() == "时间" && m_nSortDesc == 1) ScrollToBottom();
  } else {
    ScrollToBottom();
  }
  Relayout();
}
