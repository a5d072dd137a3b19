/*
 * Builds the finance selection dialog and turns its input into conditions and a run. The chosen
 * list row becomes a field number, which picks the field's text and unit here and its value during
 * the test. Each added condition joins a list whose lines are shown afresh after a change. For a
 * run, the figures of every listed line are gathered first, then a job tests them by item number,
 * and the count of shares without figures is kept for the closing message.
 */
#include "quillon/selection/CwsjSelStkDlg.h"

#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/objects/MainFrameServices.h"
#include "quillon/selection/BarRequest.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>

#include <memory>
#include <optional>

namespace selection {

CCwsjSelStkDlg::CCwsjSelStkDlg(MainFrameServices& frame, QWidget* parent) : CSelStkDlgBase(frame, parent) {
  setWindowTitle("基本面选股");
  tab_ = new QTabBar;
  platform::SetControlId(tab_, IDC_TAB);
  tab_->addTab("基本资料");
  fieldList_ = new QListWidget;
  platform::SetControlId(fieldList_, IDC_FIELDS);
  comparison_ = new QComboBox;
  platform::SetControlId(comparison_, IDC_COMPARISON);
  // The items follow kComparisonWords, so the index of the chosen one can be stored as the
  // comparison and finds the same word again for the condition's line.
  for (const char* word : kComparisonWords) comparison_->addItem(QString::fromUtf8(word));
  value_ = platform::WithControlId(new QLineEdit("0"), IDC_VALUE);
  unit_ = platform::WithControlId(new QLabel("单位"), IDC_UNIT);

  auto* editor = new QWidget;
  auto* layout = new QGridLayout(editor);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tab_, 0, 0, 1, 3);
  layout->addWidget(fieldList_, 1, 0, 1, 3);
  layout->addWidget(comparison_, 2, 0);
  layout->addWidget(value_, 2, 1);
  layout->addWidget(unit_, 2, 2);
  Build(editor);

  FillFieldList();
  connect(fieldList_, &QListWidget::currentRowChanged, this, &CCwsjSelStkDlg::OnFieldChosen);
}

void CCwsjSelStkDlg::FillFieldList() {
  fields_ = FinanceFields(QDate::currentDate().year());
  fieldList_->clear();
  for (const FinanceField& field : fields_) fieldList_->addItem(QString::fromStdString(field.text));
  fieldList_->setCurrentRow(0);
  // Called directly because the constructor connects currentRowChanged only after this first fill,
  // so selecting row 0 there reaches no slot.
  OnFieldChosen();
}

void CCwsjSelStkDlg::OnFieldChosen() {
  const int field = fieldList_->currentRow();
  // The row is -1 while nothing is selected; the unit then stays as it was.
  if (field >= 0 && field < static_cast<int>(fields_.size()))
    unit_->setText(QString::fromStdString(fields_[static_cast<size_t>(field)].unit));
}

void CCwsjSelStkDlg::OnAddCondition() {
  const int field = fieldList_->currentRow();
  if (field < 0) return;
  FinanceCondition condition;
  condition.join = ChosenJoin();
  condition.comparison = comparison_->currentIndex();
  condition.field = field;
  // Text that is not a number converts to 0.
  condition.value = value_->text().toDouble();
  conditions_.Add(condition, FinanceConditionText(condition, fields_));
  ShowConditionLines(conditions_.GetLines());
}

void CCwsjSelStkDlg::OnRemoveCondition() {
  // Removing the first condition also changes the line after it, which loses its connector, so the
  // whole list is shown again.
  if (conditions_.Remove(SelectedConditionLine())) ShowConditionLines(conditions_.GetLines());
}

bool CCwsjSelStkDlg::PrepareRun(const std::vector<std::string>& lines, CParallelRun::Job& job) {
  // The figures are read here, on the window's thread, where quotes are
  // applied; the workers test copies.
  auto figures = std::make_shared<std::vector<std::optional<FinanceFigures>>>();
  withoutFigures_ = 0;
  bool anyKnown = false;
  for (const std::string& line : lines) {
    StockEntry31 stock;
    FinanceFigures found;
    const bool listed = FindStockOfLine(frame_.GetDirectory(), line, stock);
    const bool known = listed && LoadFinanceFigures(frame_.GetDirectory(), stock, found);
    // Only shares count as lacking figures; a line that finds no stock, or a listing that is no
    // share, just fails the test.
    if (listed && !known && TakesFinanceFigures(frame_.GetDirectory(), stock)) ++withoutFigures_;
    anyKnown = anyKnown || known;
    // One entry goes in for each line, empty where figures are lacking, because the job finds a
    // stock by its line's position.
    figures->push_back(known ? std::optional(found) : std::nullopt);
  }
  // Without the figures of a single stock there is nothing to select
  // from: the run does not start, and the bar does not call it done.
  if (!anyKnown && withoutFigures_ > 0) {
    SayStocksWithoutFigures();
    return false;
  }
  // The job shares ownership of the figures and holds its own copy of the conditions, so changing
  // the dialog's list during a run does not affect it.
  job = [figures, conditions = conditions_.GetConditions()](int64_t item, int) {
    const std::optional<FinanceFigures>& stock = (*figures)[static_cast<size_t>(item)];
    return stock && StockMatches(*stock, conditions);
  };
  return true;
}

void CCwsjSelStkDlg::OnRunDone() { SayStocksWithoutFigures(); }

void CCwsjSelStkDlg::SayStocksWithoutFigures() {
  // The figures come from the quote server some seconds after it is
  // connected (the finance tables and the earnings file): a connected user
  // is not told to connect.
  SayStocksLackedData(withoutFigures_, "没有本地财务数据", "选股",
                      frame_.IsQuoteConnected() ? "收到财务数据后再执行选股。"
                                                : "请先连接行情服务器，收到财务数据后再执行选股。");
}

}  // namespace selection
