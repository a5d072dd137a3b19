/*
 * Shows how much traded at each price, with prices_ holding the figures and the grid rows being
 * only a printout of them. A reply is sorted by kind in OnReply: a list of trades reloads the map,
 * a quote push is added to it, and both then lead to RebuildRows. The three variants at the end
 * differ in the measure they hand to the map and in their class name.
 */
#include "quillon/quotes/MiniPriceDetailTable.h"

#include "quillon/quotes/DetailTable.h"
#include "quillon/quotes/DetailTexts.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"

#include <cstring>

namespace {

constexpr unsigned kColumnFlags = kColShown | kColMovable;
constexpr const char* kPriceCaption = "成交价";
constexpr const char* kVolumeCaption = "成交量";

}  // namespace

CMiniPriceDetailTable::CMiniPriceDetailTable(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock,
                                             PriceMap::Measure measure)
    : CMiniListTable(owner, stock), frame_(frame), prices_(measure) {
  std::strcpy(m_szClassName, "CMiniPriceDetailTable");
  Create(kTableAutoSize);
  AddNumberColumn(kPriceCaption, 10, 16, 0xFFFFFF, 0, kColumnFlags);
  AddNumberColumn(kVolumeCaption, 10, kNumberPlain, SchemeColor(40), 0, kColumnFlags);
  ReloadColors();
  // Virtual calls made during construction do not reach a derived class; the qualified name makes
  // plain that this version runs.
  CMiniPriceDetailTable::SetStock(stock);
}

void CMiniPriceDetailTable::ReloadColors() {
  CTable::ReloadColors();
  SetFont(SchemeFont(8));
  SetColumnColor(kVolumeCaption, SchemeColor(40));
}

void CMiniPriceDetailTable::SetStock(StockEntry31 stock) {
  CTable::SetStock(stock);
  // Comes after the base call, so that the map takes the reference price, decimals and volume unit
  // as that call leaves them.
  prices_.Reset(m_dRefPrice, m_nPriceDecimals, m_fVolumeUnit);
  DeleteAllRows();
}

void CMiniPriceDetailTable::RequestData(bool useCache) { RequestTraceData(frame_, m_Stock.key, useCache); }

void CMiniPriceDetailTable::OnReply(const std::uint8_t* packet, std::size_t length) {
  QuotePushEntry entry;
  std::vector<TickRecord26> ticks;
  switch (ReadTraceReply(packet, length, m_Stock.key, entry, ticks)) {
    case TraceReplyKind::kPush: AddQuote(entry.quote); break;
    case TraceReplyKind::kTicks: SetTicks(ticks); break;
    case TraceReplyKind::kNone: break;
  }
}

void CMiniPriceDetailTable::SetTicks(const std::vector<TickRecord26>& ticks) {
  prices_.LoadTicks(ticks);
  RebuildRows();
}

void CMiniPriceDetailTable::AddQuote(const QuoteRecord129& quote) {
  // The map reports whether the rows need building again; a first quote with no trades loaded, for
  // one, adds no row.
  if (prices_.AddQuote(quote)) RebuildRows();
}

void CMiniPriceDetailTable::RebuildRows() {
  // Rows are made afresh because a quote may bring a price that belongs between two others: 10.50
  // goes between 10.40 and 10.60, not at the end.
  DeleteAllRows();
  for (const auto& [price, quantity] : prices_.Rows()) AddRow({price, quantity});
  InvalidateLayout();
  Invalidate(true);
}

CMiniPriceDetailTableIndex::CMiniPriceDetailTableIndex(CObjectHost* owner, MainFrameServices* frame,
                                                       StockEntry31 stock)
    : CMiniPriceDetailTable(owner, frame, stock, PriceMap::Measure::kAmount) {
  // The base constructor has already run and written its own name, which this replaces.
  std::strcpy(m_szClassName, "CMiniPriceDetailTableIndex");
}

CMiniPriceDetailTableStock::CMiniPriceDetailTableStock(CObjectHost* owner, MainFrameServices* frame,
                                                       StockEntry31 stock)
    : CMiniPriceDetailTable(owner, frame, stock, PriceMap::Measure::kVolume) {
  std::strcpy(m_szClassName, "CMiniPriceDetailTableStock");
}

CMiniPriceDetailTableFutures::CMiniPriceDetailTableFutures(CObjectHost* owner, MainFrameServices* frame,
                                                           StockEntry31 stock)
    : CMiniPriceDetailTable(owner, frame, stock, PriceMap::Measure::kVolume) {
  std::strcpy(m_szClassName, "CMiniPriceDetailTableFutures");
}
