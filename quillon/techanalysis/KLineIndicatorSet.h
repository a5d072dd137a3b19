// Which indicator each pane of a K-line chart shows, free of drawing: the
// panes' names as config/tech.ini keeps them (USE), choosing an indicator
// for a pane (over the K-line when its formula draws there, else in the
// switch pane), the common indicators the switch pane rotates through
// (COMMON), building an indicator again after its formula was edited,
// whether the K-line pane draws its indicator over the bars, and the
// trade-system and colour-K-line formulas of the K-line curve.
//
// It drives the model's curves: every choice builds the pane's record and
// computes its curve over the series as it stands. The panel then hands
// the panes it is told changed their new curves and draws them.
#pragma once

#include "quillon/techanalysis/CommonIndicatorRing.h"

#include <string>
#include <vector>

class CFormuEngine;
class CKLineModel;

class CKLineIndicatorSet {
 public:
  // The pane that shows the indicators the user switches through; the
  // common list steps on from the one it shows.
  static constexpr int kSwitchPane = 2;

  CKLineIndicatorSet(CKLineModel& model, CFormuEngine& engine, std::string programFolder);

  // ---- the panes ----
  // The K-line and date curves, and each pane's indicator from USE (a
  // short list leaves the panes it does not name empty; a name without a
  // formula leaves its pane without lines). Runs on the model's panes.
  // The list keeps every name USE holds, one a pane first.
  void Init();
  const std::vector<std::string>& GetUsedNames() const { return usedNames_; }
  // Empty for a pane the chart lacks or one that shows nothing.
  std::string GetName(int pane) const;
  bool HasSwitchPane() const;
  // Puts the indicator in its pane (pane 0 when its formula draws over the
  // K-line and toSwitchPane is false, else the switch pane), computes it
  // and stores USE. Returns the pane; -1 for a name without an indicator
  // formula or a chart without the switch pane, which changes nothing.
  int Show(const std::string& name, bool toSwitchPane);
  // Builds every pane showing the indicator again from its edited formula
  // and computes it; the panes rebuilt, in order.
  std::vector<int> Reapply(const std::string& name);

  // ---- the common indicators ----
  // Reads COMMON again (after the dialog changed it).
  void LoadCommon();
  const std::vector<std::string>& GetCommonNames() const { return common_.names; }
  int GetCommonIndex() const { return common_.index; }
  void SelectCommon(int index) { common_.index = index; }
  // One step forward (+1) or back (-1) through the list, wrapping at both
  // ends; false for an empty list.
  bool StepCommon(int step);
  // The chosen common indicator over the K-line (when its formula draws
  // there) and in the switch pane; the panes it went to, none without a
  // choice or a switch pane.
  std::vector<int> ShowCurrentCommon();
  std::string GetCurrentCommon() const { return common_.Current(); }
  // The caption of the menu item that adds the indicator to the common
  // list or takes it off.
  std::string CommonToggleCaption(const std::string& name) const;
  // Adds the indicator to the common list or takes it off, and stores
  // COMMON. A list that cannot be stored stays as it was.
  enum class ToggleResult { kNoName, kToggled, kSaveFailed };
  [[nodiscard]] ToggleResult ToggleCommon(const std::string& name);

  // ---- the K-line pane ----
  // Whether the K-line pane draws its indicator over the bars: the
  // program's setting, read when the panes are made and stored when the
  // user changes it.
  void LoadDrawOverlay();
  bool GetDrawOverlay() const { return drawOverlay_; }
  void SetDrawOverlay(bool on);
  // The formulas that mark trades on the K-line and colour its bars; each
  // computes the K-line again. False while the chart has no curves.
  bool SetTradeSystemFormula(const std::string& name);
  bool SetColorKLineFormula(const std::string& name);
  bool ClearExpertFormulas();

 private:
  [[nodiscard]] bool SaveUsed() const;
  void FollowSwitchPane();

  CKLineModel& model_;
  CFormuEngine& engine_;
  std::string programFolder_;
  std::vector<std::string> usedNames_;
  CCommonIndicatorRing common_;
  bool drawOverlay_ = true;
};
