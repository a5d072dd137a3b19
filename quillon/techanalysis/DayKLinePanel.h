// The day K-line page of the intraday price panel: a K-line panel in mini
// form with the K-line pane only, whose pane fills the page. The maker is
// what the intraday view is handed to build it.
#pragma once

#include "quillon/intraday/DayKLineFactory.h"
#include "quillon/techanalysis/TechPanel.h"

#include <memory>
#include <vector>

class CFormuEngine;
class MainFrameServices;

class CDayKLinePanel : public CDayKLinePage {
 public:
  CDayKLinePanel(CBaseView& view, MainFrameServices& frame, CFormuEngine& engine,
                 std::shared_ptr<TechPanelFamily> family, StockEntry31 stock);

  CTechPanel& GetTechPanel() { return *panel_; }

  CBaseObject& Panel() override { return *panel_; }
  std::vector<CBaseObject*> Objects() override;
  void Place(const RECT& rect) override;

 private:
  std::unique_ptr<CTechPanel> panel_;
};

class CDayKLineMaker : public CDayKLineFactory {
 public:
  CDayKLineMaker(MainFrameServices& frame, CFormuEngine& engine, std::shared_ptr<TechPanelFamily> family)
      : frame_(frame), engine_(engine), family_(std::move(family)) {}

  std::unique_ptr<CDayKLinePage> CreateDayKLine(CBaseView& view, StockEntry31 stock) override;

 private:
  MainFrameServices& frame_;
  CFormuEngine& engine_;
  std::shared_ptr<TechPanelFamily> family_;
};
