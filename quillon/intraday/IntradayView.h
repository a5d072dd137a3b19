// The view that shows one stock's intraday chart (view kind 6): the full
// chart with its price, volume and buy/sell panes, placed over the whole
// client area. The main frame creates it like any view and shows a stock
// with ShowStock; replies and quote pushes reach the chart through the
// view's object list.
#pragma once

#include "quillon/intraday/ChartStockTrend.h"
#include "quillon/intraday/TrendOwner.h"
#include "quillon/objects/BaseView.h"

#include <functional>
#include <memory>

class CIntradayView : public CBaseView, public CTrendOwner {
  Q_OBJECT

 public:
  static constexpr int kKind = 6;
  // Finds the date of a day in the local history-minute store.
  using HistoryLookup = std::function<std::int32_t(const StockKey&, std::int32_t date, int daysBack)>;

  explicit CIntradayView(MainFrameServices& frame, QWidget* parent = nullptr);
  ~CIntradayView() override;

  CChartStockTrend& GetChart() { return *chart_; }
  // The store the history requests name their stored day from; without
  // one they name none.
  void SetHistoryLookup(HistoryLookup lookup) { historyLookup_ = std::move(lookup); }

  void OnLayoutChanged() override;
  void GetCurStock(StockEntry31* out) override;

  // CTrendOwner.
  void SendTrendRequest(std::vector<std::uint8_t>& body, bool useCache) override;
  std::int32_t FindHistoryMinuteDay(const StockKey& key, std::int32_t date, int daysBack) override;
  bool GetInfoVendor(std::uint8_t& vendor) override;
  std::string GetTrendProgramFolder() override { return GetFrame().GetProgramFolder(); }
  void AddToUserStocks(const StockEntry31& stock) override;
  std::vector<std::string> GetUserBlockNames() override;
  void RelayoutView() override;
  CInfoMineDialog* GetInfoMineDialog() override { return nullptr; }

 private:
  std::unique_ptr<CChartStockTrend> chart_;
  HistoryLookup historyLookup_;
};
