// The special report view ("特别报导", view kind 7): a view with a two-pane
// splitter and no objects of its own.
#pragma once

#include "quillon/objects/BaseView.h"
#include "quillon/objects/Splitter.h"

class CRePortView : public CBaseView {
  Q_OBJECT

 public:
  explicit CRePortView(MainFrameServices& frame, QWidget* parent = nullptr);
  ~CRePortView() override;

  void OnInitialUpdate(const StockTable* stocks, const StockList* pages) override;
  const CSplitter& GetSplitter() const { return splitter_; }

 private:
  CSplitter splitter_;
};
