// The indicator tab row of the intraday charts and the technical panel: a
// row of tabs laid from the left edge, each as wide as its caption plus 16
// pixels. Clicking a tab that is not current makes it current and tells the
// target object (the chart or panel that owns the row) through OnSelectTab.
#pragma once

#include "quillon/objects/TabObj.h"

#include <vector>

class CZBTab : public CTabObj {
 public:
  CZBTab(CObjectHost* owner, CBaseObject* target);

  CBaseObject* GetTarget() const { return target_; }
  // The tab whose span holds x, or -1.
  int TabAt(int x) const;

  void CalcLayout(platform::Dc* dc) override;
  void ReloadColors() override;
  // 0 outside the row; 1 for any click inside it.
  int OnLButtonDown(unsigned flags, int x, int y) override;
  void Draw(platform::Dc* dc, const RECT* clip) override;

 private:
  CBaseObject* target_;
  COLORREF outlineFill_ = 0;  // scheme 53
};
