#include "quillon/quotes/KLineDetailTable.h"

#include "platform/Printf.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/objects/BaseTable.h"
#include "quillon/quotes/DetailTexts.h"
#include "quillon/uikit/FontColor.h"

#include <algorithm>
#include <cstring>

using platform::Printf;

namespace {

const char* PeriodCaption(std::uint8_t period) {
  switch (period) {
    case kBarDay: return "日线";
    case kBarWeek: return "周线";
    case kBarMonth: return "月线";
    case kBarMin1: return "1分钟线";
    case kBarMin5: return "5分钟";
    case kBarMin15: return "15分钟";
    case kBarMin30: return "30分钟";
    case kBarMin60: return "60分钟";
    case kBarMin120: return "120分钟";
    default: return "";
  }
}

}  // namespace

CKLineDetailTable::CKLineDetailTable(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock)
    : CDetailTable(owner, frame, stock) {
  std::strcpy(m_szClassName, "CKLineDetailTable");
  AddColumn("时间", 70, SchemeColor(42), kCellRight, kDetailColumnFlags);
  for (const char* caption : {"今开", "最高", "最低", "收盘"})
    AddNumberColumn(caption, 50, 16, 0xFFFFFF, kCellRight, kDetailColumnFlags);
  AddNumberColumn("成交量", 80, kNumberPlain, SchemeColor(40), kCellRight, kDetailColumnFlags);
  AddNumberColumn("成交金额", 100, kNumberPlain, SchemeColor(41), kCellRight, kDetailColumnFlags);
  SetTitle("K线成交明细");
  FollowNewestRows();
  ReloadColors();
  SetStock(stock);
}

void CKLineDetailTable::ReloadColors() {
  CDetailTable::ReloadColors();
  SetColumnColor("时间", SchemeColor(42));
  SetColumnColor("成交量", SchemeColor(40));
  SetColumnColor("成交金额", SchemeColor(41));
}

void CKLineDetailTable::SetStock(StockEntry31 stock) {
  CDetailTable::SetStock(stock);
  lastBar_ = KLineBar{};
  running_ = DayTotals{};
}

void CKLineDetailTable::GetTitle(std::string& out) const { out = "成交明细-" + name_; }

void CKLineDetailTable::SetBar(const std::uint8_t* request, std::size_t length) {
  if (!request_.Keep(request, length)) return;
  // Opened on these bars (a reused table too, whatever page it showed):
  // the newest bar is shown until the user moves.
  ForgetChosenPage();
  SetTitle(std::string(PeriodCaption(GetPeriod())) + "成交明细");
  RequestData(true);
}

void CKLineDetailTable::RequestData(bool useCache) { request_.Send(frame_, useCache); }

void CKLineDetailTable::OnReply(const std::uint8_t* packet, std::size_t length) {
  if (!packet || length < 4) return;
  const std::uint16_t type = ReadAt<std::uint16_t>(packet, 2);
  if (type == HQ_REALTIME) {
    QuotePushEntry entry;
    if (FindPushEntry(packet, length, m_Stock.key, entry)) UpdateLastBar(entry);
    return;
  }
  if (type != HQ_KLINE || !request_.IsAnsweredBy(packet, length)) return;
  std::vector<KLineBar> bars;
  if (ReadKeyedRecords(packet, length, m_Stock.key, 21, bars)) LoadBars(bars);
}

std::array<std::string, 7> CKLineDetailTable::RowOf(const KLineBar& bar) const {
  const double hand = m_fVolumeUnit;
  const int d = m_nPriceDecimals;
  return {BarTimeText(bar.time, GetPeriod()),
          PriceText(bar.open),
          FormatSignedDouble(bar.high, m_dRefPrice, 1, d),
          FormatSignedDouble(bar.low, m_dRefPrice, 1, d),
          FormatSignedDouble(bar.close, m_dRefPrice, 1, d),
          Printf("%d", static_cast<int>(bar.volume / hand)),
          TenThousandsText(bar.amount)};
}

const MarketTable* CKLineDetailTable::GetMarket() const {
  return m_pOwner ? m_pOwner->GetDirectory().GetMarket(m_Stock.key.market) : nullptr;
}

void CKLineDetailTable::LoadBars(const std::vector<KLineBar>& loaded) {
  // A later answer (the site's after the local store's) fills the table
  // again: a page the user went back to stays on its first bar, with its
  // highlight; otherwise the table goes to the bottom, and until the user
  // moves, to the newest bar highlighted.
  std::vector<std::string> topTexts;
  if (IsPageChosen() && GetRowCount() > 0 && !ShowsLastRow()) GetRowText(GetTopRow(), topTexts);
  const int selected = GetCurSel();
  std::vector<KLineBar> bars = loaded;
  TakeRunningTotals(bars);
  DeleteAllRows();
  int top = -1;
  for (const KLineBar& bar : bars) {
    const auto row = RowOf(bar);
    if (!topTexts.empty() && row[0] == topTexts[0]) top = GetRowCount();
    AddRow({row[0], row[1], row[2], row[3], row[4], row[5], row[6]});
  }
  if (!bars.empty()) lastBar_ = bars.back();
  Relayout();
  if (top >= 0) {
    SetTopRow(top);
    SetCurSel(selected);
  } else {
    ScrollToNewest();
  }
}

void CKLineDetailTable::TakeRunningTotals(std::vector<KLineBar>& bars) {
  running_ = DayTotals{};
  const std::uint8_t period = GetPeriod();
  const MarketTable* market = GetMarket();
  if (!market || bars.empty() || period == kBarDay) return;
  const std::int32_t today = market->GetHead().tradeDate;
  running_.date = today;
  if (IsMinutePeriod(period)) {
    // Today's minute bars already hold part of the day's totals.
    for (const KLineBar& bar : bars) {
      if (DateOfBarTime(bar.time, period) != today) continue;
      running_.volume += bar.volume;
      running_.amount += bar.amount;
    }
    return;
  }
  // The open week or month comes as its days before today and today's own
  // bar: one row, holding the day's trading so far, which the pushes add to.
  KLineBarSeries rule;
  rule.SetPeriod(period);
  rule.FoldOpenPeriod(today, bars, running_);
}

void CKLineDetailTable::UpdateLastBar(const QuotePushEntry& entry) {
  const MarketTable* market = GetMarket();
  if (!market) return;
  const std::uint8_t period = GetPeriod();
  const QuoteRecord129& q = entry.quote;
  const bool minutes = IsMinutePeriod(period);
  const int clock = minutes ? market->PeriodEndTime(entry.minuteIndex, period) : 0;
  const std::uint32_t time = BarTimeOf(market->GetHead().tradeDate, clock, period);
  // What the day traded since the figures the bars already hold.
  double volume = 0;
  double amount = 0;
  running_.Advance(market->GetHead().tradeDate, q.volume, q.amount, volume, amount);
  const bool same = lastBar_.time != 0 && IsSameBar(lastBar_.time, time, period);
  lastBar_.time = time;
  if (!same && minutes) {
    lastBar_.open = lastBar_.high = lastBar_.low = lastBar_.close = q.last;
    lastBar_.volume = static_cast<float>(volume);
    lastBar_.amount = static_cast<float>(amount);
  } else if (!same || period == kBarDay) {
    // The day's own bar, or the first day of a week or month: the quote's
    // open, high and low are the bar's.
    lastBar_.open = q.open;
    lastBar_.high = q.high;
    lastBar_.low = q.low;
    lastBar_.close = q.last;
    lastBar_.volume = q.volume;
    lastBar_.amount = q.amount;
  } else {
    // A later bar of the same period: the day's range widens it, the open
    // stays; a minute bar has only the latest price of its own.
    lastBar_.high = std::max(lastBar_.high, minutes ? float{q.last} : float{q.high});
    const float low = minutes ? float{q.last} : float{q.low};
    if (low > 0) lastBar_.low = std::min(lastBar_.low, low);
    lastBar_.close = q.last;
    lastBar_.volume += static_cast<float>(volume);
    lastBar_.amount += static_cast<float>(amount);
  }
  // The page the user chose stays; a new bar is followed only from one
  // that shows the last row, or before the user moved at all.
  const bool follow = !IsPageChosen() || ShowsLastRow();
  const auto row = RowOf(lastBar_);
  if (GetRowCount() > 0 && same)
    SetRow(GetRowCount() - 1, {row[0], row[1], row[2], row[3], row[4], row[5], row[6]});
  else
    AddRow({row[0], row[1], row[2], row[3], row[4], row[5], row[6]});
  Relayout();
  if (!same && follow) ScrollToBottom();
}
