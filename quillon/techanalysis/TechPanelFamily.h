// What the K-line panels of one frame share: the panels alive (an indicator
// whose formula is edited in one panel is re-applied in all of them) and
// the ex-rights adjustment they all draw with. The frame's view set makes
// it with the saved adjustment and hands it to every K-line view it makes;
// a panel keeps its share so that the family outlives the last panel,
// however the windows close.
#pragma once

#include <vector>

class CTechPanel;

class TechPanelFamily {
 public:
  explicit TechPanelFamily(int adjustMode = 0) : adjustMode_(adjustMode) {}

  void Join(CTechPanel* panel) { panels_.push_back(panel); }
  void Leave(CTechPanel* panel) { std::erase(panels_, panel); }
  const std::vector<CTechPanel*>& GetPanels() const { return panels_; }

  // 0 none, 1 forward, 2 backward (KLineBarSeries' modes).
  int GetAdjustMode() const { return adjustMode_; }
  void SetAdjustMode(int mode) { adjustMode_ = mode; }

 private:
  std::vector<CTechPanel*> panels_;
  int adjustMode_ = 0;
};
