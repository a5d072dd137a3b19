// The quote board at the top of the price panel: label-value pairs in one
// or two columns that size the board to their rows, a title row with the
// stock's code and name and a close box. The index board shows the index
// and its market's totals (asking the market status itself, and again
// every twentieth timer tick); the stock and futures boards show five
// levels of prices and volumes and the day's figures, and open the quick
// buy and sell dialogs from their price cells.
#pragma once

#include "quillon/objects/BaseTable.h"

#include <string>

class CQuickTradeHost;
class MainFrameServices;

class CDynamicTable : public CBaseTable {
 public:
  // frame: requests, program folder and the trading client; may be null.
  CDynamicTable(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock, int columns);

  // Rows with at least one shown item.
  int GetVisibleRowCount() const;
  // Shows or hides the optional row (both its items); the board's height
  // changes, so the owner lays out its objects again.
  void ShowOptionalRow(bool show);
  bool IsOptionalRowShown() const { return optionalShown_; }
  // The close box at the right end of the title.
  RECT GetCloseBox() const;
  const RECT& GetTitleRect() const { return title_; }
  const std::string& GetCodeText() const { return code_; }
  const std::string& GetNameText() const { return name_; }
  int GetTradingMinutes() const { return tradingMinutes_; }
  // "21" quick buy, "23" quick sell, as the keyboard wizard passes them.
  virtual int OnQuickTrade(const std::string& text);

  void CalcLayout(platform::Dc* dc) override;
  void GetItemRects(RECT& caption, RECT& value, int index) override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
  int OnLButtonDown(unsigned flags, int x, int y) override;
  int OnLButtonDblClk(unsigned, int, int) override { return 1; }
  bool OnSetCursor(int, int) override { return true; }
  int OnMouseMove(unsigned, int, int) override { return 1; }
  void SetStock(StockEntry31 stock) override;

 protected:
  void ReloadBoardColors();
  // Adds an item with the board's value format and colour.
  void Add(const char* caption, int numberFormat, int flags, COLORREF colour = 0xC0FFFF);
  void SetText(int item, std::string text) { m_Items[static_cast<std::size_t>(item)].m_strValue = std::move(text); }
  // The index among the shown items, -1 for a hidden item.
  int ShownIndexOf(int item) const;

  MainFrameServices* frame_;
  int columns_;
  int captionWidth_ = 0, valueWidth_ = 0, rowHeight_ = 0;
  RECT title_{}, items_{};
  int optionalItem_ = -1;
  bool optionalShown_ = false;
  int tradingMinutes_ = 0;
  double volumeBase_ = 0;
  std::string code_, name_;
  COLORREF titleLine_ = 0, codeColour_ = 0, nameColour_ = 0, bidBars_ = 0, askBars_ = 0;
  bool drawScale_ = false;
};

class CDynamicTableIndex : public CDynamicTable {
 public:
  static constexpr int kStatusEveryTicks = 20;

  CDynamicTableIndex(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock);

  void ShowQuote(const QuoteRecord129& quote);
  // An HQ_MARKET_STATUS reply of the index's market.
  void ShowMarketStatus(const std::uint8_t* packet, std::size_t length);

  void ReloadColors() override;
  void OnReply(const std::uint8_t* packet, std::size_t length) override;
  void OnTimer(unsigned id) override;
  void RequestData(bool useCache) override;

 private:
  int timerCalls_ = 0;
};

class CDynamicTableStock : public CDynamicTable {
 public:
  static constexpr int kOptionalItem = 12;

  CDynamicTableStock(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock, CQuickTradeHost* trade);

  // The quote of a push with the stock's finance record, null when none.
  void ShowQuote(const QuotePushEntry& entry, const FinanceRecord120* finance);
  // The integer a volume item shows.
  int GetItemInt(int item) const;

  void ReloadColors() override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
  void OnReply(const std::uint8_t* packet, std::size_t length) override;
  bool OnSetCursor(int x, int y) override;
  int OnMouseMove(unsigned flags, int x, int y) override;
  int OnLButtonDblClk(unsigned flags, int x, int y) override;
  int OnQuickTrade(const std::string& text) override;

 protected:
  CDynamicTableStock(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock, CQuickTradeHost* trade,
                     bool futures);

 private:
  // The price item whose value cell holds the point, -1 when none.
  int PriceItemAt(int x, int y);
  void OpenOrder(int item, bool buy);
  void DrawVolumeBars(platform::Dc* dc);

  CQuickTradeHost* trade_;
};

class CDynamicTableFutures : public CDynamicTableStock {
 public:
  CDynamicTableFutures(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock, CQuickTradeHost* trade);
};
