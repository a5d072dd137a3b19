// The "财务" tab of the price panels: twenty company figures of the current
// stock (share capital, market value, price-earnings ratios, earnings per
// share of the last periods, balance-sheet figures) as caption-value pairs,
// one under the other, with a vertical scroll bar. The values follow every
// realtime quote reply.
#pragma once

#include "quillon/market/records/MarketRecords.h"
#include "quillon/objects/BaseTable.h"

#include <array>
#include <memory>
#include <string>

class CScrollObj;

inline constexpr int kFinanceItems = 20;
using FinanceTextArray = std::array<std::string, kFinanceItems>;

// The captions, the earnings periods named after the local year.
FinanceTextArray FinanceCaptions(int year);
// The value texts from the stock's quote, finance record and earnings
// record (all zero when it has none); decimals: the stock's price decimals.
FinanceTextArray FinanceTexts(const QuoteRecord129& quote, const FinanceRecord120& finance,
                              const ProfitRecord56& profit, int decimals);

class CFinanceTable : public CBaseTable {
 public:
  // year: the local calendar year, which names the earnings captions.
  CFinanceTable(CObjectHost* owner, StockEntry31 stock, int year);
  ~CFinanceTable() override;

  void ShowFinance(const QuoteRecord129& quote, const FinanceRecord120& finance, const ProfitRecord56& profit);
  // Clamped to the items that can scroll in; repaints when it moved.
  void ScrollTo(int first);
  int GetFirstItem() const { return first_; }
  // Caption-value pairs the item area holds.
  int PairsOnScreen() const;
  // The view that shows the table adds the bar among its objects.
  CScrollObj* GetScrollBar() const { return scroll_.get(); }
  const std::string& GetCodeText() const { return code_; }
  const std::string& GetNameText() const { return name_; }

  void GetItemRects(RECT& caption, RECT& value, int index) override;
  void CalcLayout(platform::Dc* dc) override;
  void ReloadColors() override;
  void SetVisible(int visible) override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
  void OnReply(const std::uint8_t* packet, std::size_t length) override;
  int OnKeyDown(unsigned key, unsigned flags) override;
  void LineDown() override { ScrollTo(first_ + 1); }
  void LineUp() override { ScrollTo(first_ - 1); }
  void PageUp() override { ScrollTo(first_ - PairsOnScreen()); }
  void PageDown() override { ScrollTo(first_ + PairsOnScreen()); }
  void SetStock(StockEntry31 stock) override;

 private:
  void UpdateScrollBar(bool redraw);

  std::string code_, name_;
  std::unique_ptr<CScrollObj> scroll_;
  int first_ = 0;
  RECT title_{}, items_{};
  int rowHeight_ = 0;
  COLORREF titleLine_ = 0, codeColour_ = 0, nameColour_ = 0;
};
