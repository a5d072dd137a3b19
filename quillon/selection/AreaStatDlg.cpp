/*
 * Lets the user choose a range of bars and shows its statistics. The constructor builds the
 * controls and, when given a valid pair of indices, calculates at once and writes that range into
 * the inputs. After that the refresh button, the spin buttons and a closing calendar all lead to
 * OnRefresh, which reads the inputs, looks up first_ and last_ again, and either calculates or
 * clears the results. Results pass through texts_, which ShowTexts copies to the labels.
 */
#include "quillon/selection/AreaStatDlg.h"

#include "platform/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "quillon/market/model/KLineBarSeries.h"
#include "quillon/market/settings/SharedHelpers.h"
#include "quillon/selection/ToolParts.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace selection {

namespace {

// Splits the number by decimal places, so 20240105 becomes 2024, 1 and 5; DateValue is the
// inverse.
QDate DateOf(int64_t yyyymmdd) {
  return QDate(static_cast<int>(yyyymmdd / 10000), static_cast<int>(yyyymmdd / 100 % 100),
               static_cast<int>(yyyymmdd % 100));
}

int64_t DateValue(const QDate& date) { return int64_t{date.year()} * 10000 + date.month() * 100 + date.day(); }

}  // namespace

CAreaStatDlg::CAreaStatDlg(int first, int last, const StockEntry31& stock, const KLineBarSeries& series, int period,
                           const MarketDirectory& directory, QWidget* parent)
    : QDialog(parent), first_(first), last_(last), stock_(stock), series_(series), period_(period),
      directory_(directory) {
  setWindowTitle("时段统计");
  auto* grid = new QGridLayout;
  static constexpr struct {
    int id;
    const char* label;
  } kResults[] = {{IDC_OPEN, "开盘:"},      {IDC_HIGH, "最高:"},          {IDC_LOW, "最低:"},
                  {IDC_CLOSE, "收盘:"},     {IDC_PREV_CLOSE, "昨收价:"},  {IDC_VOLUME, "成交量:"},
                  {IDC_AMOUNT, " 成交额:"}, {IDC_CHANGE, "涨跌:"},        {IDC_CHANGE_PERCENT, "涨跌幅:"},
                  {IDC_AMPLITUDE, "振幅:"}, {IDC_TURNOVER, " 换手率:"}};
  // Counts results to place them two to a row, each taking a label column and a value column: the
  // sixth, at 5, lands in row 2, columns 2 and 3.
  int at = 0;
  for (const auto& result : kResults) {
    auto* label = new QLabel(QString::fromUtf8(result.label));
    if (result.id == IDC_TURNOVER) platform::SetControlId(label, IDC_TURNOVER_LABEL);
    // Kept so that ShowTexts can grey the caption together with its value.
    if (result.id == IDC_TURNOVER) turnoverLabel_ = label;
    results_[result.id] = WithId(new QLabel, result.id);
    grid->addWidget(label, at / 2, at % 2 * 2);
    grid->addWidget(results_[result.id], at / 2, at % 2 * 2 + 1);
    ++at;
  }
  // Stored with the other results so that ShowTexts can fill it, but laid out on its own above the
  // grid.
  results_[IDC_COUNT] = WithId(new QLabel("共XX组数据"), IDC_COUNT);

  startDate_ = WithId(new QDateEdit, IDC_START_DATE);
  endDate_ = WithId(new QDateEdit, IDC_END_DATE);
  for (QDateEdit* picker : {startDate_, endDate_}) {
    // calendarWidget() returns null unless the popup is enabled, so the event filters installed
    // below depend on this.
    picker->setCalendarPopup(true);
    picker->setDisplayFormat("yyyy-MM-dd");
  }
  startEdit_ = WithId(new QLineEdit, IDC_START_EDIT);
  endEdit_ = WithId(new QLineEdit, IDC_END_EDIT);
  // The click handlers copy start because they run long after this lambda's parameters are gone.
  // Up moves the value later by one bar length, down moves it earlier.
  const auto makeSpin = [this](int id, bool start) {
    auto* spin = WithId(new QWidget, id);
    auto* up = new QToolButton(spin);
    auto* down = new QToolButton(spin);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    auto* layout = new QVBoxLayout(spin);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up);
    layout->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this, start] { OnSpin(start, 1); });
    connect(down, &QToolButton::clicked, this, [this, start] { OnSpin(start, -1); });
    return spin;
  };
  startSpin_ = makeSpin(IDC_START_SPIN, true);
  endSpin_ = makeSpin(IDC_END_SPIN, false);
  auto* range = new QHBoxLayout;
  range->addWidget(new QLabel("从:"));
  range->addWidget(startDate_);
  range->addWidget(startEdit_);
  range->addWidget(startSpin_);
  range->addWidget(new QLabel("到:"));
  range->addWidget(endDate_);
  range->addWidget(endEdit_);
  range->addWidget(endSpin_);

  auto* refresh = WithId(new QPushButton("刷新(R)"), IDC_REFRESH);
  // As the default button, it is what Enter presses in the dialog.
  refresh->setDefault(true);
  auto* exit = WithId(new QPushButton("退出(&X)"), 2);
  auto* note = WithId(new QLabel("说明:未进行除权计算, 为正确计算换手率,请对K线进行除权."), IDC_NOTE);
  note->setWordWrap(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(refresh);
  buttons->addWidget(exit);
  // The widgets above were created without a parent; those placed in this layout tree become
  // children of the dialog, which then deletes them.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(range);
  layout->addWidget(results_[IDC_COUNT]);
  layout->addLayout(grid);
  // The note is for bars without ex-rights adjustment.
  if (series_.GetAdjustMode() == KLineBarSeries::kAdjustNone) layout->addWidget(note);
  else note->hide();
  layout->addLayout(buttons);

  // Period 1 is entered through the date pickers, every other period as a typed number.
  // EnteredValue and ShowRange make the same choice and must stay in step with this one, or they
  // would use hidden controls.
  const bool day = period_ == 1;
  for (QWidget* control : std::initializer_list<QWidget*>{startEdit_, endEdit_, startSpin_, endSpin_})
    control->setVisible(!day);
  startDate_->setVisible(day);
  endDate_->setVisible(day);

  connect(refresh, &QPushButton::clicked, this, &CAreaStatDlg::OnRefresh);
  // This button ends the dialog with accept, so exec() returns Accepted, whereas Escape rejects.
  connect(exit, &QPushButton::clicked, this, &QDialog::accept);
  // A date picked from a calendar refreshes when the calendar closes; the
  // picker losing the focus does not, or leaving the dialog would ask for
  // the figures again.
  for (QDateEdit* picker : {startDate_, endDate_})
    if (QCalendarWidget* calendar = picker->calendarWidget()) calendar->installEventFilter(this);

  // With a negative index nothing is calculated, and the result labels wait for the first refresh.
  if (first_ >= 0 && last_ >= 0) {
    Calculate();
    ShowRange();
  }
}

CAreaStatDlg::~CAreaStatDlg() {
  // The base class deletes the calendars after this part of the dialog is
  // gone; they report to it no more.
  for (QDateEdit* picker : {startDate_, endDate_})
    if (QCalendarWidget* calendar = picker->calendarWidget()) calendar->removeEventFilter(this);
}

bool CAreaStatDlg::eventFilter(QObject* watched, QEvent* event) {
  const bool calendar = watched == startDate_->calendarWidget() || watched == endDate_->calendarWidget();
  // Hiding is the trigger, so closing the calendar without a new choice refreshes as well. The
  // event still goes on to the base class.
  if (calendar && event->type() == QEvent::Hide) OnRefresh();
  return QDialog::eventFilter(watched, event);
}

int CAreaStatDlg::MinuteYear() const {
  const int count = series_.GetCount();
  // Typed minute values have no year, so both ends are placed in that of the last bar, read from
  // the bits above 20. For other periods this number means nothing, but the conversion functions
  // ignore it there.
  return count > 0 ? static_cast<int>(series_.GetBars()[count - 1].time >> 20) : QDate::currentDate().year();
}

int64_t CAreaStatDlg::EnteredValue(bool start) const {
  if (period_ == 1) return DateValue((start ? startDate_ : endDate_)->date());
  // Text that is no number reads as 0, so an empty end after a positive start fails the order
  // check in FindRange.
  return (start ? startEdit_ : endEdit_)->text().toLongLong();
}

bool CAreaStatDlg::FindRange() {
  const int year = MinuteYear();
  const int64_t start = EnteredValue(true), end = EnteredValue(false);
  // The order is checked on the typed values because conversion clamps: -5 and -9 would both
  // become 0 and no longer look reversed.
  if (end < start) return false;
  // The search overwrites first_ and last_ even when it fails, so they may be used only after a
  // true result.
  return FindAreaRange(series_.GetBars(), series_.GetCount(), BarTimeOfRangeValue(start, period_, year),
                       BarTimeOfRangeValue(end, period_, year), first_, last_);
}

void CAreaStatDlg::OnRefresh() {
  if (FindRange())
    Calculate();
  else
    ClearResults();
}

void CAreaStatDlg::Calculate() {
  FinanceRecord120 finance;
  const bool hasFinance = directory_.GetFinanceRecord(stock_, finance);
  const AreaStatResult result =
      CalculateAreaStat(series_.GetBars(), series_.GetCount(), first_, last_, hasFinance ? &finance : nullptr,
                        GetPriceDecimals(stock_.flags), stock_.volumeUnit, texts_);
  // texts_ was not changed in this case, so the labels stay as they are.
  if (result == AreaStatResult::kNoRange) return;
  // The figures go up before the message box, since a missing finance record costs only the
  // turnover rate.
  ShowTexts();
  if (result == AreaStatResult::kNoFinance) platform::MessageBox("财务数据不全！");
}

void CAreaStatDlg::ShowTexts() {
  const std::pair<int, const std::string*> shown[] = {
      {IDC_OPEN, &texts_.open},           {IDC_HIGH, &texts_.high},
      {IDC_LOW, &texts_.low},             {IDC_CLOSE, &texts_.close},
      {IDC_PREV_CLOSE, &texts_.prevClose}, {IDC_VOLUME, &texts_.volume},
      {IDC_AMOUNT, &texts_.amount},       {IDC_CHANGE, &texts_.change},
      {IDC_CHANGE_PERCENT, &texts_.changePercent}, {IDC_AMPLITUDE, &texts_.amplitude},
      {IDC_TURNOVER, &texts_.turnover},   {IDC_COUNT, &texts_.count}};
  // Each id listed needs a label stored by the constructor: the eleven grid results and IDC_COUNT.
  for (const auto& [id, text] : shown) results_[id]->setText(QString::fromStdString(*text));
  results_[IDC_TURNOVER]->setEnabled(texts_.turnoverEnabled);
  turnoverLabel_->setEnabled(texts_.turnoverEnabled);
}

void CAreaStatDlg::ShowRange() {
  const int count = series_.GetCount();
  if (first_ < 0 || last_ < first_ || last_ >= count) return;
  const int64_t start = RangeValueOfBar(series_.GetBars()[first_].time, period_);
  const int64_t end = RangeValueOfBar(series_.GetBars()[last_].time, period_);
  // Filling the inputs starts no new calculation, because none of their change signals is
  // connected.
  if (period_ == 1) {
    startDate_->setDate(DateOf(start));
    endDate_->setDate(DateOf(end));
  } else {
    startEdit_->setText(QString::number(start));
    endEdit_->setText(QString::number(end));
  }
}

void CAreaStatDlg::ClearResults() {
  texts_.Clear();
  ShowTexts();
}

void CAreaStatDlg::OnSpin(bool start, int delta) {
  QLineEdit* edit = start ? startEdit_ : endEdit_;
  // The step follows the clock or calendar, not the bars present: with 60-minute bars 1051500
  // becomes 1051600 even if no bar has that time, and FindAreaRange then settles on bars inside
  // the range. An entry that names no date turns into -1.
  edit->setText(QString::number(StepRangeValue(edit->text().toLongLong(), period_, delta, MinuteYear())));
  OnRefresh();
}

}  // namespace selection
