/*
 * Lets the user build a list of formula conditions, each with its parameter values, and selects
 * the stocks whose bars satisfy them. OnFormulaChosen shows the edits that belong to the chosen
 * formula, and OnAddCondition reads just those edits, adds a condition and stores fitting values
 * in the engine. PrepareRun turns the inputs into a job on the window's thread; the job then tests
 * one stock per item and touches no control. OnRunDone asks the selection kept from that run how
 * many stocks lacked bars.
 */
#include "quillon/selection/FormuCndSelStkDlg.h"

#include "platform/Printf.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/objects/MainFrameServices.h"
#include "quillon/uikit/ButtonEx.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace selection {

namespace {

constexpr int kDefaultDays = 5184000;  // 60 days, in seconds

}  // namespace

// The combo is filled and OnFormulaChosen called once by hand before the signals are connected, so
// filling the list does not run the handler for entries still being added.
CFormuCndSelStkDlg::CFormuCndSelStkDlg(CFormuEngine& engine, MainFrameServices& frame, QWidget* parent)
    : CSelStkDlgBase(frame, parent), engine_(engine) {
  setWindowTitle("条件选股");
  formula_ = new QComboBox;
  platform::SetControlId(formula_, IDC_FORMULA);
  auto* help = platform::WithControlId(new QPushButton("公式解释(&F)"), IDC_HELP);
  // Qt makes push buttons in a dialog auto-default; without this, Enter in a parameter edit could
  // open the help.
  help->setAutoDefault(false);
  auto* params = new QGroupBox("公式参数");
  auto* paramLayout = new QGridLayout(params);
  // The ids follow k: the third parameter has edit 1136 and label 1140. The two id ranges touch,
  // so a fifth edit would take 1138, the id of the first label.
  for (int k = 0; k < kShownParams; ++k) {
    paramLabels_[k] = new QLabel(QString("参数%1：").arg(k + 1));
    paramEdits_[k] = new QLineEdit;
    platform::SetControlId(paramLabels_[k], IDC_PARAM_LABEL + k);
    platform::SetControlId(paramEdits_[k], IDC_PARAM_EDIT + k);
    paramLayout->addWidget(paramLabels_[k], k, 0);
    paramLayout->addWidget(paramEdits_[k], k, 1);
  }
  period_ = MakePeriodCombo();
  start_ = MakeDatePicker(IDC_START, kDefaultDays);
  end_ = MakeDatePicker(IDC_END, 0);

  auto* editor = new QWidget;
  auto* layout = new QGridLayout(editor);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel("公式："), 0, 0);
  layout->addWidget(formula_, 0, 1);
  layout->addWidget(help, 1, 1);
  layout->addWidget(params, 2, 0, 1, 2);
  layout->addWidget(new QLabel("周期："), 3, 0);
  layout->addWidget(period_, 3, 1);
  layout->addWidget(new QLabel("起始日期："), 4, 0);
  layout->addWidget(start_, 4, 1);
  layout->addWidget(new QLabel("终止日期："), 5, 0);
  layout->addWidget(end_, 5, 1);
  Build(editor);

  FillFormulaCombo(formula_, engine_, kFormuCondition);
  OnFormulaChosen();
  connect(formula_, &QComboBox::currentIndexChanged, this, &CFormuCndSelStkDlg::OnFormulaChosen);
  connect(help, &QPushButton::clicked, this, &CFormuCndSelStkDlg::OnFormulaHelp);
  connect(start_, &QDateEdit::dateChanged, this, [this] { OnDateChanged(start_); });
  connect(end_, &QDateEdit::dateChanged, this, [this] { OnDateChanged(end_); });
}

// Hides all the pairs first, so a formula with fewer parameters, or one the engine does not find,
// leaves none of the previous formula's edits behind. OnAddCondition relies on this hidden state.
void CFormuCndSelStkDlg::OnFormulaChosen() {
  for (int k = 0; k < kShownParams; ++k) {
    paramLabels_[k]->hide();
    paramEdits_[k]->hide();
  }
  const FormuSummary* summary = engine_.FindFormuInfo(kFormuCondition, ChosenFormulaName(formula_));
  if (!summary) return;
  for (int k = 0; k < std::min(summary->paramCount, kShownParams); ++k) {
    const FormuParamEntry& param = summary->params[k];
    paramLabels_[k]->setText(QString::fromUtf8(param.name));
    paramEdits_[k]->setText(QString::number(param.defaultValue));
    paramLabels_[k]->show();
    paramEdits_[k]->show();
  }
}

void CFormuCndSelStkDlg::OnFormulaHelp() { ShowFormulaHelp(engine_, kFormuCondition, formula_, this, runDialog_); }

void CFormuCndSelStkDlg::OnAddCondition() {
  const std::string name = ChosenFormulaName(formula_);
  if (name.empty()) return;
  FormuCondition condition{};
  // The condition starts zeroed and the copy stops one byte short, so the name stays terminated; a
  // longer name is cut.
  std::strncpy(condition.name, name.c_str(), sizeof condition.name - 1);
  condition.join = ChosenJoin();

  // "(" and "%.0f," of each shown parameter, the last "," turned into ")".
  std::string params;
  std::vector<float> values;
  for (int k = 0; k < kShownParams; ++k) {
    // isHidden tells whether the edit itself was hidden; isVisible would also be false while the
    // whole dialog is not on screen.
    if (paramEdits_[k]->isHidden()) continue;
    // Text that is no number, an empty edit included, reads as 0.
    values.push_back(paramEdits_[k]->text().toFloat());
    params += platform::Printf("%.0f,", values.back());
  }
  // Values 5 and 10 give "5,10," and then "(5,10)"; a formula without parameters keeps its bare
  // name. The rounding affects only this text: 5.6 shows as 6 but stays 5.6 in values.
  if (!params.empty()) params = "(" + params.substr(0, params.size() - 1) + ")";
  conditions_.Add(condition, name + params);
  ShowConditionLines(conditions_.GetLines());

  // The values belong to the formula: each one within the parameter's
  // range becomes its current value; one outside it is not kept.
  const FormuSummary* summary = engine_.FindFormuInfo(kFormuCondition, name);
  if (!summary) return;
  for (size_t k = 0; k < values.size() && static_cast<int>(k) < summary->paramCount; ++k) {
    const FormuParamEntry& param = summary->params[k];
    // Both ends of the range count as inside: with a range of 1 to 100, 100 is stored and 101
    // leaves the current value as it was.
    if (values[k] >= param.minimum && values[k] <= param.maximum && param.current) *param.current = values[k];
  }
}

void CFormuCndSelStkDlg::OnRemoveCondition() {
  if (conditions_.Remove(SelectedConditionLine())) ShowConditionLines(conditions_.GetLines());
}

void CFormuCndSelStkDlg::OnDateChanged(QDateEdit* changed) {
  runButton_->setEnabled(CheckDateRange(start_, end_, changed));
}

// OnRunDone reads these three again to word its message, so they have to keep the values the run
// was started with.
std::vector<QWidget*> CFormuCndSelStkDlg::RunLockedControls() const { return {period_, start_, end_}; }

// selection_ is null until a run has been prepared, which counts as no stock lacking bars.
void CFormuCndSelStkDlg::OnRunDone() {
  SayStocksLackedData(selection_ ? selection_->GetLackingCount() : 0, LackingBarsText(start_, end_, period_), "选股",
                      DownloadBarsText("选股"));
}

bool CFormuCndSelStkDlg::PrepareRun(const std::vector<std::string>& lines, CParallelRun::Job& job) {
  BarRequest request;
  // The period comes first because both date conversions below depend on it.
  request.period = static_cast<uint8_t>(ChosenPeriodCode(period_));
  const MarketDirectory& directory = frame_.GetDirectory();
  request.start = DateToBarTime(PickerTime(start_), request.period, true, directory);
  request.end = DateToBarTime(PickerTime(end_), request.period, false, directory);

  // The stocks are looked up here, on the window's thread; the workers
  // read only files and the compiled conditions.
  auto keys = std::make_shared<std::vector<std::optional<StockKey>>>();
  for (const std::string& line : lines) {
    StockEntry31 stock;
    keys->push_back(FindStockOfLine(directory, line, stock) ? std::optional(stock.key) : std::nullopt);
  }
  // Each run gets a new selection: the job shares ownership of it, and selection_ keeps it for
  // OnRunDone.
  auto selection = selection_ = std::make_shared<CCndSelection>();
  // A condition whose formula is gone selects nothing, as the engine's
  // run of it fails on every stock.
  const bool prepared =
      selection->Prepare(engine_, EngineConditions(conditions_.GetConditions()), CParallelRun::CoreCount());
  // The item number indexes keys, which has one entry per line; a line without a stock holds an
  // empty entry, so later lines keep their places. All captures are copies or shared pointers,
  // none of them the dialog.
  job = [keys, selection, prepared, request, folder = frame_.GetProgramFolder()](int64_t item, int worker) {
    const std::optional<StockKey>& key = (*keys)[static_cast<size_t>(item)];
    if (!prepared || !key) return false;
    // The captured request is shared by the workers, so each item fills in its stock on a copy.
    BarRequest stock = request;
    stock.key = *key;
    return selection->SelectStock(folder, stock, worker);
  };
  // True even when the conditions could not be prepared: the job then answers false for every
  // stock.
  return true;
}

}  // namespace selection
