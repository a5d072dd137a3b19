#include "quillon/techanalysis/KLineIndicatorSet.h"

#include "platform/Trace.h"
#include "quillon/formula/IndicatorRecord234.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/techanalysis/CommonIndicators.h"
#include "quillon/techanalysis/KLineModel.h"

#include <algorithm>

CKLineIndicatorSet::CKLineIndicatorSet(CKLineModel& model, CFormuEngine& engine, std::string programFolder)
    : model_(model), engine_(engine), programFolder_(std::move(programFolder)) {
  LoadCommon();
}

namespace {

// The record's flag that draws a curve over the K-line on the K-line's
// scale: set in the K-line pane whatever the formula says, and never in a
// pane of its own, where it would keep the scale of every range shown
// before.
int32_t OverKLine(int pane) { return pane == 0 ? 1 : 0; }

}  // namespace

// ---- the panes ----------------------------------------------------------------

void CKLineIndicatorSet::Init() {
  const int panes = model_.GetPaneCount();
  if (panes < 1) return;
  model_.InitKLineCurves();
  usedNames_ = LoadUsedIndicators(programFolder_);
  // A short list leaves the panes it does not name empty; a longer one
  // keeps the names of panes this chart lacks, to be stored again.
  if (usedNames_.size() < static_cast<size_t>(panes)) usedNames_.resize(panes);
  for (int i = 0; i < panes; ++i) {
    IndicatorRecord234 record = EmptyIndicatorRecord();
    BuildIndicatorRecord(engine_, usedNames_[i], record);
    record.mainChart = OverKLine(i);
    model_.SetIndicator(i, usedNames_[i], record);
  }
  FollowSwitchPane();
}

// The common list steps on from the indicator the switch pane shows, when
// that is one of the list.
void CKLineIndicatorSet::FollowSwitchPane() {
  if (!HasSwitchPane()) return;
  const auto& names = common_.names;
  const auto it = std::find(names.begin(), names.end(), usedNames_[kSwitchPane]);
  if (it != names.end()) common_.index = static_cast<int>(it - names.begin());
}

std::string CKLineIndicatorSet::GetName(int pane) const {
  if (pane < 0 || pane >= model_.GetPaneCount() || pane >= static_cast<int>(usedNames_.size())) return {};
  return usedNames_[pane];
}

bool CKLineIndicatorSet::HasSwitchPane() const {
  return kSwitchPane < model_.GetPaneCount() && kSwitchPane < static_cast<int>(usedNames_.size());
}

int CKLineIndicatorSet::Show(const std::string& name, bool toSwitchPane) {
  IndicatorRecord234 record = EmptyIndicatorRecord();
  if (!BuildIndicatorRecord(engine_, name, record)) return -1;
  const bool toPane = record.mainChart == 0 || toSwitchPane;
  const int pane = toPane ? kSwitchPane : 0;
  // A chart with fewer panes has no switch pane to fill.
  if (pane >= model_.GetPaneCount() || pane >= static_cast<int>(usedNames_.size())) return -1;
  record.mainChart = OverKLine(pane);
  usedNames_[pane] = name;
  model_.SetIndicator(pane, name, record);
  model_.CalculateCurve(pane + 1);
  // The panes' indicators are only remembered for the next chart; the
  // chart shows them either way.
  if (!SaveUsed()) platform::Trace("tech.ini: the used indicators were not written");
  if (pane == kSwitchPane) FollowSwitchPane();
  return pane;
}

std::vector<int> CKLineIndicatorSet::Reapply(const std::string& name) {
  std::vector<int> rebuilt;
  for (int pane = 0; pane < static_cast<int>(usedNames_.size()) && pane < model_.GetPaneCount(); ++pane) {
    if (usedNames_[pane] != name) continue;
    IndicatorRecord234 record = model_.GetRecord(pane + 1);
    BuildIndicatorRecord(engine_, name, record);
    record.mainChart = OverKLine(pane);
    model_.SetIndicator(pane, name, record);
    model_.CalculateCurve(pane + 1);
    rebuilt.push_back(pane);
  }
  return rebuilt;
}

bool CKLineIndicatorSet::SaveUsed() const { return SaveUsedIndicators(programFolder_, usedNames_); }

// ---- the common indicators ------------------------------------------------------

void CKLineIndicatorSet::LoadCommon() { common_.names = LoadCommonIndicators(programFolder_); }

bool CKLineIndicatorSet::StepCommon(int step) {
  if (common_.Empty()) return false;
  if (step > 0) {
    common_.Next();
  } else {
    common_.Prev();
  }
  return true;
}

std::vector<int> CKLineIndicatorSet::ShowCurrentCommon() {
  const std::string name = common_.Current();
  if (!HasSwitchPane() || name.empty()) return {};
  std::vector<int> panes;
  // Over the K-line first when the formula draws there, then the switch
  // pane in any case.
  for (bool toSwitchPane : {false, true}) {
    const int pane = Show(name, toSwitchPane);
    if (pane >= 0 && (panes.empty() || panes.back() != pane)) panes.push_back(pane);
  }
  return panes;
}

std::string CKLineIndicatorSet::CommonToggleCaption(const std::string& name) const {
  return common_.Contains(name) ? "取消常用(&C)" : "设为常用(&C)";
}

CKLineIndicatorSet::ToggleResult CKLineIndicatorSet::ToggleCommon(const std::string& name) {
  if (name.empty()) return ToggleResult::kNoName;
  const CCommonIndicatorRing before = common_;
  common_.Toggle(name);
  if (SaveCommonIndicators(programFolder_, common_.names)) return ToggleResult::kToggled;
  common_ = before;
  return ToggleResult::kSaveFailed;
}

// ---- the K-line pane ------------------------------------------------------------

void CKLineIndicatorSet::LoadDrawOverlay() { drawOverlay_ = CConfigIni(programFolder_).GetDrawSubTechAnaObj() != 0; }

void CKLineIndicatorSet::SetDrawOverlay(bool on) {
  drawOverlay_ = on;
  // Drawn as asked either way; only the next chart's choice is lost.
  if (!CConfigIni(programFolder_).SetDrawSubTechAnaObj(on ? 1 : 0)) platform::Trace("k-line: the overlay switch was not stored");
}

bool CKLineIndicatorSet::SetTradeSystemFormula(const std::string& name) {
  if (model_.GetCurveCount() == 0) return false;
  model_.GetCurve(0)->SetTradeFormula(name);
  model_.CalculateCurve(0);
  return true;
}

bool CKLineIndicatorSet::SetColorKLineFormula(const std::string& name) {
  if (model_.GetCurveCount() == 0) return false;
  model_.GetCurve(0)->SetColorFormula(name);
  model_.CalculateCurve(0);
  return true;
}

bool CKLineIndicatorSet::ClearExpertFormulas() {
  if (model_.GetCurveCount() == 0) return false;
  model_.GetCurve(0)->SetTradeFormula({});
  model_.GetCurve(0)->SetColorFormula({});
  model_.CalculateCurve(0);
  return true;
}
