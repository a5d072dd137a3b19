// The comprehensive ranking view: hosts the nine ranking lists and their
// market tab strip, passes keys, clicks and the wheel to them, and opens
// the stock chosen in a list in its analysis view.
#pragma once

#include "quillon/objects/BaseView.h"

#include <memory>

class CSumSort;

class CIntSortView : public CBaseView {
  Q_OBJECT

 public:
  explicit CIntSortView(MainFrameServices& frame, QWidget* parent = nullptr);
  ~CIntSortView() override;

  void OnLayoutChanged() override;
  int SelectClass(int tab, int item) override;
  void OnInitialUpdate(const StockTable* stocks, const StockList* pages) override;
  void HandleKeyDown(unsigned key, unsigned flags) override;
  void HandleLButtonDown(unsigned flags, int x, int y) override;

  CSumSort* GetSumSort() const { return sumSort_.get(); }

 protected:
  CTabObjEx* GetMarketTabs() override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // Opens the stock on the selected row of the focused list.
  void OpenSelectedStock();
  // The root splitter over the client area above the tab strip.
  void PlaceGrid();

  std::unique_ptr<CSumSort> sumSort_;
  int tab_ = -1;
  int item_ = -1;
};
