// What the full-screen detail tables (ticks of a stock, minutes of an
// index, bars of a period) share: the stock's code and name drawn in the
// title band, the stock's own quote from the market directory, the path
// of requests to the frame, and the reply dispatch of the tick tables,
// which hand a whole HQ_TRACE reply to their load slot and each realtime
// quote of their stock to their push slot.
#pragma once

#include "quillon/market/records/DataFiles.h"
#include "quillon/objects/MultiTable.h"

#include <cstdint>
#include <string>
#include <vector>

class MainFrameServices;

// Every style bit but the vertical scroll bar and the statistics row.
inline constexpr unsigned kDetailTableStyle = 0xFFFFF77Fu;
// Columns the user may move and hide.
inline constexpr unsigned kDetailColumnFlags = kColShown | kColMovable;

// Asks for the day's trades of the stock: an 18-byte HQ_TRACE request.
void RequestTraceData(MainFrameServices* frame, const StockKey& key, bool useCache);

class CDetailTable : public CMultiTable {
 public:
  // frame: where requests go; null sends none.
  CDetailTable(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock);

  void SetStock(StockEntry31 stock) override;
  void ReloadColors() override;
  void DrawTitle(platform::Dc* dc, const RECT* clip) override;
  void OnReply(const std::uint8_t* packet, std::size_t length) override;

  // The load slot: a whole reply's ticks (or index minutes), oldest first.
  virtual void LoadTicks(const std::vector<TickRecord26>&) {}
  // The push slot: the stock's latest quote and its minute index.
  virtual void AppendQuote(const QuoteRecord129&, int) {}

  const std::string& GetCodeText() const { return code_; }
  const std::string& GetNameText() const { return name_; }
  const QuoteRecord129& GetOwnQuote() const { return m_Quote; }

 protected:
  // The stock's current quote from the market directory: the previous
  // close, high and low that first ticks and averages are judged by.
  void RefreshOwnQuote();
  std::string TimeText(int minuteIndex) const;
  // Price against the reference with the stock's decimals; the empty mark
  // when blank.
  std::string PriceText(double price) const;
  // Re-lays out and repaints.
  void Relayout();

  MainFrameServices* frame_;
  std::string code_, name_;
  COLORREF codeColour_ = 0, nameColour_ = 0;
};
