// "条件选股": selects stocks by condition formulas. The user builds a list
// of conditions joined by AND or OR, picks stocks, a bar period and a date
// range; a run reads each stock's bars of that period from the local
// K-line files once, runs the conditions on them, and lists the stocks for
// which they hold. Modeless; the main frame makes it once.
#pragma once

#include "quillon/formula/FormuEngine.h"
#include "quillon/selection/CndSelection.h"
#include "quillon/selection/ConditionLines.h"
#include "quillon/selection/SelStkDlgBase.h"

#include <array>
#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace selection {

class CFormuCndSelStkDlg : public CSelStkDlgBase {
  Q_OBJECT

 public:
  enum {
    IDD = 220,
    IDC_FORMULA = 1003,
    IDC_HELP = 1008,
    IDC_PARAM_EDIT = 1134,   // 1134-1137
    IDC_PARAM_LABEL = 1138,  // 1138-1141
    IDC_START = 1106,
    IDC_END = 1108,
  };
  static constexpr int kShownParams = 4;

  CFormuCndSelStkDlg(CFormuEngine& engine, MainFrameServices& frame, QWidget* parent = nullptr);

  // The chosen formula's first four parameters, shown with their defaults.
  void OnFormulaChosen();
  void OnFormulaHelp();
  void OnAddCondition() override;
  void OnRemoveCondition() override;
  // The date checks of either picker.
  void OnDateChanged(QDateEdit* changed);

  const CConditionLines<FormuCondition>& GetConditions() const { return conditions_; }

 protected:
  bool PrepareRun(const std::vector<std::string>& lines, CParallelRun::Job& job) override;
  bool HasConditions() const override { return conditions_.GetCount() > 0; }
  std::vector<QWidget*> RunLockedControls() const override;
  // Says how many stocks lacked local bars for the conditions, and that
  // the data download fetches them.
  void OnRunDone() override;

 private:
  CFormuEngine& engine_;
  CConditionLines<FormuCondition> conditions_;
  std::shared_ptr<CCndSelection> selection_;  // of the last run
  QComboBox* formula_;
  std::array<QLabel*, kShownParams> paramLabels_;
  std::array<QLineEdit*, kShownParams> paramEdits_;
  QComboBox* period_;
  QDateEdit* start_;
  QDateEdit* end_;
};

}  // namespace selection
