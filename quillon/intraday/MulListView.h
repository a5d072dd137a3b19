// The multi-stock view (view kind 3): a grid of n x n small intraday
// charts, one stock each, taken page by page from the view's stock list.
// One cell is current; the arrows and Tab move it, Page Up and Page Down
// (and the wheel) turn the page, Alt+2 and Alt+3 choose the grid, and
// Enter (or a double click) opens the analysis view of its stock.
#pragma once

#include "quillon/intraday/ChartStockTrend.h"
#include "quillon/intraday/TrendOwner.h"
#include "quillon/objects/BaseView.h"

#include <memory>
#include <vector>

class CMulListView : public CBaseView, public CTrendOwner {
  Q_OBJECT

 public:
  static constexpr int kKind = kMulListView;
  static constexpr int kMaxGrid = 3;

  explicit CMulListView(MainFrameServices& frame, QWidget* parent = nullptr);
  ~CMulListView() override;

  void OnInitialUpdate(const StockTable* stocks, const StockList* pages) override;
  void PushStock() override;
  void GetCurStock(StockEntry31* out) override;
  void OnLayoutChanged() override;
  void OnAfterDraw() override;
  void DrawObjects(QPainter& target, const QRect& clipBox) override;
  void HandleLButtonDown(unsigned flags, int x, int y) override;
  void HandleKeyDown(unsigned key, unsigned flags) override;

  // n is 2 or 3; the charts of the other cells are hidden.
  void SetGridSize(int n);
  int GetGridSize() const { return grid_; }
  int GetCurrentCell() const { return current_; }
  RECT GetCellRect(int cell) const;
  const std::vector<std::unique_ptr<CChartStockTrend>>& GetCharts() const { return charts_; }

  // CTrendOwner.
  void SendTrendRequest(std::vector<std::uint8_t>& body, bool useCache) override;
  std::int32_t FindHistoryMinuteDay(const StockKey&, std::int32_t, int) override { return 0; }
  bool GetInfoVendor(std::uint8_t&) override { return false; }
  std::string GetTrendProgramFolder() override { return GetFrame().GetProgramFolder(); }
  void AddToUserStocks(const StockEntry31&) override {}
  std::vector<std::string> GetUserBlockNames() override { return {}; }
  void RelayoutView() override;
  CInfoMineDialog* GetInfoMineDialog() override { return nullptr; }

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  int CellCount() const { return grid_ * grid_; }
  void CreateCharts();
  void BuildGrid();
  void LayoutCharts();
  // The page of n x n entries from the list's current index.
  std::vector<StockEntry31> Page() const;
  void PushPage();
  void OpenCurrentStock();
  void SetCurrentCell(int cell);

  CSplitter rows_;
  std::vector<std::unique_ptr<CSplitter>> cells_;  // one per row
  std::vector<std::unique_ptr<CChartStockTrend>> charts_;
  int grid_ = kMaxGrid;
  int current_ = 0;
  bool layoutPending_ = true;
};
