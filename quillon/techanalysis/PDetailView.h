// The views of the price distributions over their whole client area: the
// day's distribution of a stock (view kind 4, from the intraday screen)
// and the distribution over the bars of a K-line period (view kind 10,
// from the bar detail view, which hands the table its K-line request). F1
// opens the matching trade detail view.
#pragma once

#include "quillon/techanalysis/DetailSideView.h"

class CPDetailView : public CDetailSideView {
 public:
  using CDetailSideView::CDetailSideView;

 protected:
  std::unique_ptr<CDetailTable> MakeTable(const StockEntry31& stock) override;
  bool KeyTarget(unsigned key, int& kind, int& sub) const override;
};

class CKLinePDetailView : public CDetailSideView {
 public:
  using CDetailSideView::CDetailSideView;

 protected:
  std::unique_ptr<CDetailTable> MakeTable(const StockEntry31& stock) override;
  bool KeyTarget(unsigned key, int& kind, int& sub) const override;
  // The bar detail view opened with F1 lists the same bars.
  void OnOpened(CBaseView* view) override;
};
