// "基本面选股": selects stocks by their finance figures. Each condition is
// a field greater than, less than or equal to a value, joined to the
// result so far by the AND or OR shown before it. Modeless; the main frame
// makes it once.
#pragma once

#include "quillon/selection/ConditionLines.h"
#include "quillon/selection/FinanceSelection.h"
#include "quillon/selection/SelStkDlgBase.h"

class QComboBox;
class QLineEdit;
class QTabBar;

namespace selection {

class CCwsjSelStkDlg : public CSelStkDlgBase {
  Q_OBJECT

 public:
  enum {
    IDD = 222,
    IDC_COMPARISON = 1003,
    IDC_TAB = 1124,
    IDC_VALUE = 1144,
    IDC_UNIT = 1145,
    IDC_FIELDS = 1146,
  };

  explicit CCwsjSelStkDlg(MainFrameServices& frame, QWidget* parent = nullptr);

  // Lists the fields of the finance tab, chooses the first, shows its unit.
  void FillFieldList();
  void OnFieldChosen();
  void OnAddCondition() override;
  void OnRemoveCondition() override;

  const CConditionLines<FinanceCondition>& GetConditions() const { return conditions_; }

 protected:
  bool PrepareRun(const std::vector<std::string>& lines, CParallelRun::Job& job) override;
  bool HasConditions() const override { return conditions_.GetCount() > 0; }
  // Says how many stocks had no finance figures to test, and where they
  // come from.
  void OnRunDone() override;

 private:
  // The box that names the stocks of the last run without figures; none
  // when every stock had them.
  void SayStocksWithoutFigures();

  std::vector<FinanceField> fields_;
  CConditionLines<FinanceCondition> conditions_;
  int64_t withoutFigures_ = 0;  // stocks of the last run without finance figures
  QTabBar* tab_;
  QListWidget* fieldList_;
  QComboBox* comparison_;
  QLineEdit* value_;
  QLabel* unit_;
};

}  // namespace selection
