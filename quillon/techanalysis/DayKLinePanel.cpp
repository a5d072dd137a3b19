/*
 * Wraps a K-line panel with a single pane as a page that a host view can list, place and show. The
 * page owns the panel, so the pointers from Objects must not be used after the page is gone. The
 * maker keeps the frame and engine by reference, and both have to outlive it, while the family is
 * shared among its pages.
 */
#include "quillon/techanalysis/DayKLinePanel.h"

#include "quillon/objects/BaseView.h"
#include "quillon/techanalysis/TechObject.h"

CDayKLinePanel::CDayKLinePanel(CBaseView& view, MainFrameServices& frame, CFormuEngine& engine,
                               std::shared_ptr<TechPanelFamily> family, StockEntry31 stock)
    : panel_(std::make_unique<CTechPanel>(&view, frame, engine, std::move(family), stock)) {
  panel_->SetFullMode(false);
  panel_->CreatePanes(1, false);
  // The page starts hidden, until its host shows it.
  panel_->SetVisible(0);
}

std::vector<CBaseObject*> CDayKLinePanel::Objects() {
  std::vector<CBaseObject*> objects;
  for (int i = 0; i < panel_->GetPaneCount(); ++i) objects.push_back(panel_->GetPane(i));
  objects.push_back(panel_.get());
  return objects;
}

void CDayKLinePanel::Place(const RECT& rect) {
  // Laying the pane out marks it for painting: only a new rectangle does.
  if (rect == panel_->GetRect()) return;
  panel_->SetRect(&rect);
  panel_->SetBoxRect(rect.left, rect.top, rect.right, rect.bottom);
}

std::unique_ptr<CDayKLinePage> CDayKLineMaker::CreateDayKLine(CBaseView& view, StockEntry31 stock) {
  return std::make_unique<CDayKLinePanel>(view, frame_, engine_, family_, stock);
}
