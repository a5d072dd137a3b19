// The view that shows one stock's or one index's intraday chart (view
// kinds 6, 14 and 15): the full chart with its price, volume and
// indicator panes, placed over the whole client area. The main frame creates it like any view and shows a stock
// with ShowStock; replies and quote pushes reach the chart through the
// view's object list.
#pragma once

#include "quillon/intraday/ChartIndexTrend.h"
#include "quillon/intraday/ChartStockTrend.h"
#include "quillon/intraday/TrendOwner.h"
#include "quillon/objects/BaseView.h"

#include <functional>
#include <memory>

class CIntradayView : public CBaseView, public CTrendOwner {
  Q_OBJECT

 public:
  static constexpr int kKind = kRealAnaViewStock;
  static constexpr int kIndexKind = kRealAnaViewIndex;
  static constexpr int kFuturesKind = kRealAnaViewFutures;
  // Finds the date of a day in the local history-minute store.
  using HistoryLookup = std::function<std::int32_t(const StockKey&, std::int32_t date, int daysBack)>;

  // The index kind holds the index chart, the others the stock chart.
  explicit CIntradayView(MainFrameServices& frame, QWidget* parent = nullptr, int kind = kKind);
  ~CIntradayView() override;

  CChartTrend& GetChart() { return *chart_; }
  // The stock chart, null in an index view.
  CChartStockTrend* GetStockChart() { return dynamic_cast<CChartStockTrend*>(chart_.get()); }
  // The store the history requests name their stored day from; without
  // one they name none.
  void SetHistoryLookup(HistoryLookup lookup) { historyLookup_ = std::move(lookup); }

  void OnInitialUpdate(const StockTable* stocks, const StockList* pages) override;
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

 protected:
  // Adds the chart, its panes, tab strip, value box and cursor labels to
  // the view's objects.
  void AddChartObjects();

 private:
  std::unique_ptr<CChartTrend> chart_;
  HistoryLookup historyLookup_;
};
