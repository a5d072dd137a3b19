/*
 * Builds a price distribution from K-line bars. SetBar keeps a request and sends it at once;
 * OnReply checks the type and period and reads the records under the stock's key before it
 * replaces anything, so a rejected reply leaves the rows as they were.
 */
#include "quillon/quotes/KLinePriceDetailTable.h"

#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/quotes/DetailTexts.h"

#include <cstring>

CKLinePriceDetailTable::CKLinePriceDetailTable(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock)
    : CPriceDetailTable(owner, frame, stock) {
  std::strcpy(m_szClassName, "CKLinePriceDetailTable");
  SetTitle("每日K线分价明细");
}

void CKLinePriceDetailTable::SetBar(const std::uint8_t* request, std::size_t length) {
  if (!request_.Keep(request, length)) return;
  RequestData(true);
}

void CKLinePriceDetailTable::RequestData(bool useCache) { request_.Send(frame_, useCache); }

void CKLinePriceDetailTable::GetTitle(std::string& out) const { out = "分价明细-" + name_; }

void CKLinePriceDetailTable::OnReply(const std::uint8_t* packet, std::size_t length) {
  // The type occupies bytes 2 and 3, hence the minimum of four.
  if (!packet || length < 4 || ReadAt<std::uint16_t>(packet, 2) != HQ_KLINE) return;
  if (!request_.IsAnsweredBy(packet, length)) return;
  std::vector<KLineBar> bars;
  if (!ReadKeyedRecords(packet, length, m_Stock.key, 21, bars)) return;
  prices_.LoadBars(bars);
  RebuildRows();
}
