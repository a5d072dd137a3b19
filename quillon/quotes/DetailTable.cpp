/*
 * Supplies what the detail tables have in common: choosing a stock reloads its texts and quote,
 * and incoming packets are sorted into a list of ticks for LoadTicks or a single quote for
 * AppendQuote. Both slots do nothing here, so a derived table decides what becomes of the data.
 * m_Stock ties the parts together, as the key of the quote lookup and the filter on replies.
 */
#include "quillon/quotes/DetailTable.h"

#include "platform/CodePage.h"
#include "platform/qt/Gdi.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/objects/BaseTable.h"
#include "quillon/objects/MainFrameServices.h"
#include "quillon/quotes/DetailTexts.h"
#include "quillon/uikit/FontColor.h"

#include <cstring>

namespace {

// A code or name that fills its whole field has no terminating zero, so strnlen also stops at the
// field's size.
std::string StockText(const char* bytes, std::size_t size) {
  return platform::AnsiToUtf8(std::string(bytes, strnlen(bytes, size)));
}

}  // namespace

void RequestTraceData(MainFrameServices* frame, const StockKey& key, bool useCache) {
  if (!frame) return;
  std::vector<std::uint8_t> body;
  AppendValue(body, std::uint16_t{0});
  AppendValue(body, HQ_TRACE);
  AppendValue(body, key);
  AppendValue(body, std::uint16_t{0});
  AppendValue(body, std::uint32_t{0});
  frame->SendRequest(body, useCache);
}

CDetailTable::CDetailTable(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock)
    : CMultiTable(owner, stock), frame_(frame) {
  Create(kDetailTableStyle);
}

void CDetailTable::SetStock(StockEntry31 stock) {
  // The base call comes first because the texts and the quote below are read from m_Stock.
  CTable::SetStock(stock);
  code_ = StockText(m_Stock.key.code, sizeof(m_Stock.key.code));
  name_ = StockText(m_Stock.name, sizeof(m_Stock.name));
  // Another stock's rows: a page chosen among the last one's is gone.
  ForgetChosenPage();
  RefreshOwnQuote();
}

void CDetailTable::RefreshOwnQuote() {
  m_Quote = m_pOwner ? m_pOwner->GetDirectory().GetQuote(m_Stock.key) : QuoteRecord129{};
}

void CDetailTable::ReloadColors() {
  CMultiTable::ReloadColors();
  nameColour_ = SchemeColor(43);
  codeColour_ = SchemeColor(44);
}

void CDetailTable::OnReply(const std::uint8_t* packet, std::size_t length) {
  QuotePushEntry entry;
  std::vector<TickRecord26> ticks;
  switch (ReadTraceReply(packet, length, m_Stock.key, entry, ticks)) {
    case TraceReplyKind::kPush: AppendQuote(entry.quote, entry.minuteIndex); break;
    case TraceReplyKind::kTicks:
      // Refreshed before the load, so that LoadTicks finds the directory's current quote in
      // m_Quote.
      RefreshOwnQuote();
      LoadTicks(ticks);
      break;
    case TraceReplyKind::kNone: break;
  }
}

std::string CDetailTable::TimeText(int minuteIndex) const { return ClockText(MinuteOfIndex(minuteIndex)); }

std::string CDetailTable::PriceText(double price) const {
  if (IsBlank(price)) return std::string(kEmptyCellMark);
  return FormatSignedDouble(price, m_dRefPrice, 1, m_nPriceDecimals);
}

void CDetailTable::Relayout() {
  InvalidateLayout();
  Invalidate(true);
}

void CDetailTable::DrawTitle(platform::Dc* dc, const RECT*) {
  const RECT& t = m_rcTitle;
  const int middle = (t.left + t.right) / 2;
  constexpr unsigned right = platform::DT_RIGHT | platform::DT_VCENTER | platform::DT_SINGLELINE;
  // The title is laid out from the middle outwards, and the name's place depends on the measured
  // code. In a band from 0 to 400 the code ends at 195; if it is 40 wide, the name ends at 195 -
  // 40 - 5 = 150, and the table's title starts at 205.
  RECT code{t.left, t.top, middle - 5, t.bottom};
  dc->SetTextColor(codeColour_);
  dc->DrawText(code_, code, right);
  const int codeWidth = dc->GetTextExtent(QString::fromStdString(code_)).width();
  RECT name{t.left, t.top, code.right - codeWidth - 5, t.bottom};
  dc->SetTextColor(nameColour_);
  dc->DrawText(name_, name, right);
  RECT title{middle + 5, t.top, t.right, t.bottom};
  dc->SetTextColor(m_TitleCell.m_crText);
  dc->DrawText(m_strTitle, title, platform::DT_LEFT | platform::DT_VCENTER | platform::DT_SINGLELINE);
}
