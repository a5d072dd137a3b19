/*
 * Shows how much volume traded at each price. prices_ does the accumulating: a load of trades or
 * an accepted quote changes it, and RebuildRows then writes the whole table anew from it. SetStock
 * resets the map with the stock's reference price, decimals and volume unit, so the base class
 * must take the stock first.
 */
#include "quillon/quotes/PriceDetailTable.h"

#include "quillon/uikit/FontColor.h"

#include <cstring>

namespace {

constexpr const char* kVolumeCaption = "成交量";

}  // namespace

CPriceDetailTable::CPriceDetailTable(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock)
    : CDetailTable(owner, frame, stock) {
  std::strcpy(m_szClassName, "CPriceDetailTable");
  AddNumberColumn("成交价", 70, 1, 0xFFFFFF, kCellRight, kDetailColumnFlags);
  AddNumberColumn(kVolumeCaption, 100, kNumberPlain, SchemeColor(40), kCellRight, kDetailColumnFlags);
  SetTitle("分价明细");
  ReloadColors();
  SetStock(stock);
}

void CPriceDetailTable::ReloadColors() {
  CDetailTable::ReloadColors();
  SetColumnColor(kVolumeCaption, SchemeColor(40));
}

void CPriceDetailTable::SetStock(StockEntry31 stock) {
  CDetailTable::SetStock(stock);
  prices_.Reset(m_dRefPrice, m_nPriceDecimals, m_fVolumeUnit);
  DeleteAllRows();
}

void CPriceDetailTable::RequestData(bool useCache) { RequestTraceData(frame_, m_Stock.key, useCache); }

void CPriceDetailTable::GetTitle(std::string& out) const { out = "个股分价明细-" + name_; }

void CPriceDetailTable::LoadTicks(const std::vector<TickRecord26>& ticks) {
  prices_.LoadTicks(ticks);
  RebuildRows();
}

void CPriceDetailTable::AppendQuote(const QuoteRecord129& quote, int) {
  // A quote that AddQuote turns down, such as one arriving before the trades, leaves the rows
  // untouched.
  if (prices_.AddQuote(quote)) RebuildRows();
}

void CPriceDetailTable::RebuildRows() {
  // The rows the user sorted by a column stay sorted as quotes come in.
  DeleteAllRows(true);
  for (const auto& [price, quantity] : prices_.Rows()) AddRow({price, quantity});
  // The map yields its rows in price order, so the user's sort has to be applied again after each
  // rebuild.
  if (m_pSortColumn) SortRows(m_pSortColumn, m_nSortDesc == 0);
  Relayout();
}
