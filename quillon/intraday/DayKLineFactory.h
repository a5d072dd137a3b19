// The "日线" page of the intraday price panel is the technical analysis's
// K-line panel in its mini form (the K-line pane only, no value box, no
// markers). That panel belongs to a higher folder, so whoever creates the
// intraday view hands it a factory, and the price panel drives the page
// through its base-object slots (stock, data, visibility, double click)
// and the two calls below.
#pragma once

#include "quillon/objects/BaseObject.h"

#include <memory>
#include <vector>

class CBaseView;

class CDayKLinePage {
 public:
  virtual ~CDayKLinePage() = default;
  // The panel itself. A double click on a day bar sends WM_SHOW_TREND_DAY
  // (wParam the date) to the view that holds it.
  virtual CBaseObject& Panel() = 0;
  // The panel and its pane objects, in the order the view adds them.
  virtual std::vector<CBaseObject*> Objects() = 0;
  // The page area: the panel's rectangle, which its K-line pane fills.
  virtual void Place(const RECT& rect) = 0;
};

class CDayKLineFactory {
 public:
  // A hidden mini panel for the view's stock.
  virtual std::unique_ptr<CDayKLinePage> CreateDayKLine(CBaseView& view, StockEntry31 stock) = 0;

 protected:
  virtual ~CDayKLineFactory() = default;
};
