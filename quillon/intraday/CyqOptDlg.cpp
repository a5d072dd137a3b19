/*
 * Edits the chip distribution settings in a dialog: the constructor builds the controls and loads
 * them, and OK or the default button writes back through a fresh CCyqSettings on the same folder.
 * The period lists exist only as text lines in the two list widgets, and their leading digits are
 * parsed again when OK stores them. The other values pass through fields, which ReadControls fills
 * from the edits before an add, an OK or the defaults may go on. Both writing paths end in
 * CloseStored, which accepts the dialog only when its writes succeeded.
 */
#include "quillon/intraday/CyqOptDlg.h"

#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>

namespace {

// Both suffixes start with a non-digit, which is how PeriodOfLine knows where the number ends:
// "10天前成本分布" reads back as 10. A suffix starting with a digit would change the stored period.
const char* LineSuffix(CCyqSettings::PeriodList list) {
  return list == CCyqSettings::kPastList ? "天前成本分布" : "天内成本分布";
}

// The period of a list line: its leading digits, which must be followed by
// other text; 0 for a line without them.
int PeriodOfLine(const std::string& line) {
  std::size_t digits = 0;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
  if (digits == 0 || digits == line.size()) return 0;
  int period = 0;
  // Digits too large for an int make from_chars report an error; the line then counts as 0 and
  // ListedPeriods skips it.
  if (std::from_chars(line.data(), line.data() + digits, period).ec != std::errc()) return 0;
  return period;
}

}  // namespace

CCyqOptDlg::CCyqOptDlg(std::string programFolder, QWidget* parent)
    : QDialog(parent),
      programFolder_(std::move(programFolder)),
      recentList_(platform::WithControlId(new QListWidget(this), IDC_RECENT_LIST)),
      tabs_(platform::WithControlId(new QTabBar(this), IDC_TAB)),
      pastList_(platform::WithControlId(new QListWidget(this), IDC_PAST_LIST)),
      uniform_(platform::WithControlId(new QRadioButton(QStringLiteral("平均分布"), this), IDC_UNIFORM)),
      triangular_(platform::WithControlId(new QRadioButton(QStringLiteral("三角形分布"), this), IDC_TRIANGULAR)),
      turnoverEdit_(platform::WithControlId(new QLineEdit(this), IDC_TURNOVER)),
      decayEdit_(platform::WithControlId(new QLineEdit(this), IDC_DECAY_RATE)),
      periodEdit_(platform::WithControlId(new QLineEdit(this), IDC_PERIOD)) {
  setWindowTitle(QStringLiteral("筹码分布"));
  auto* algorithm = new QGroupBox(QStringLiteral("成本算法"), this);
  auto* algorithmRow = new QHBoxLayout(algorithm);
  algorithmRow->addWidget(uniform_);
  algorithmRow->addWidget(triangular_);

  auto* values = new QGridLayout;
  values->addWidget(new QLabel(QStringLiteral("历史换手衰减率:"), this), 0, 0);
  values->addWidget(decayEdit_, 0, 1);
  values->addWidget(new QLabel(QStringLiteral("无流通盘数据时缺省换手率%:"), this), 1, 0);
  values->addWidget(turnoverEdit_, 1, 1);

  // The two lists share one place; the tab strip shows one of them.
  auto* lists = new QGridLayout;
  // Sorting compares the lines as text, so "10天前成本分布" stands before "5天前成本分布". ListedPeriods walks
  // the rows, so this is also the order OK stores.
  pastList_->setSortingEnabled(true);
  recentList_->setSortingEnabled(true);
  lists->addWidget(pastList_, 0, 0, 4, 1);
  lists->addWidget(recentList_, 0, 0, 4, 1);
  QPushButton* add = platform::WithControlId(new QPushButton(QStringLiteral("加入(&A)"), this), IDC_ADD);
  QPushButton* remove = platform::WithControlId(new QPushButton(QStringLiteral("删除(&D)"), this), IDC_DELETE);
  lists->addWidget(periodEdit_, 0, 1);
  lists->addWidget(add, 1, 1);
  lists->addWidget(remove, 2, 1);

  QPushButton* defaults = platform::WithControlId(new QPushButton(QStringLiteral("默认(&D)"), this), IDC_DEFAULTS);
  QPushButton* ok = platform::WithControlId(new QPushButton(QStringLiteral("确定(&O)"), this), 1);
  QPushButton* cancel = platform::WithControlId(new QPushButton(QStringLiteral("取消(&C)"), this), 2);
  ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(defaults);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(algorithm);
  layout->addLayout(values);
  layout->addWidget(tabs_);
  layout->addLayout(lists);
  layout->addLayout(buttons);

  // Connected before the tabs exist: adding the first tab makes it current, which already runs
  // OnSelchangeTab with 0 and shows the past list.
  connect(tabs_, &QTabBar::currentChanged, this, &CCyqOptDlg::OnSelchangeTab);
  connect(add, &QPushButton::clicked, this, &CCyqOptDlg::OnAdd);
  connect(remove, &QPushButton::clicked, this, &CCyqOptDlg::OnDelete);
  connect(defaults, &QPushButton::clicked, this, &CCyqOptDlg::OnDefaults);
  connect(ok, &QPushButton::clicked, this, &CCyqOptDlg::OnOK);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  recentList_->hide();
  tabs_->addTab(QStringLiteral("火焰山"));
  tabs_->addTab(QStringLiteral("活跃度"));
  // Comes last because it fills the lists, buttons and edits created above.
  LoadFromConfig();
}

QListWidget* CCyqOptDlg::GetList(CCyqSettings::PeriodList list) const {
  return list == CCyqSettings::kPastList ? pastList_ : recentList_;
}

// Any index but 1 means the past list, including the -1 a tab bar without tabs reports.
CCyqSettings::PeriodList CCyqOptDlg::CurrentList() const {
  return tabs_->currentIndex() == 1 ? CCyqSettings::kRecentList : CCyqSettings::kPastList;
}

void CCyqOptDlg::LoadFromConfig() {
  const CCyqSettings settings(programFolder_);
  // Stored periods go through AddPeriod like typed ones, so a stored "5,10,5," gives two lines,
  // not three.
  for (CCyqSettings::PeriodList list : {CCyqSettings::kPastList, CCyqSettings::kRecentList})
    for (int period : settings.GetPeriods(list)) AddPeriod(period, list);
  defaultTurnover_ = settings.GetDefaultTurnover();
  // Any other stored type leaves both buttons as they are.
  const int type = settings.GetCalcType();
  if (type == CCyqSettings::kUniform) uniform_->setChecked(true);
  if (type == CCyqSettings::kTriangular) triangular_->setChecked(true);
  decayRate_ = static_cast<float>(settings.GetDecayRate());
  WriteControls();
}

void CCyqOptDlg::AddPeriod(int period, CCyqSettings::PeriodList list) {
  if (period <= 0) return;
  QListWidget* lines = GetList(list);
  const QString text = QString::number(period) + QString::fromUtf8(LineSuffix(list));
  // The whole line is compared, so 5 does not match the line of 15 or 50.
  const QList<QListWidgetItem*> found = lines->findItems(text, Qt::MatchExactly);
  if (!found.isEmpty()) {
    lines->setCurrentItem(found.front());
    return;
  }
  lines->addItem(text);
}

void CCyqOptDlg::OnSelchangeTab(int tab) {
  pastList_->setVisible(tab == 0);
  recentList_->setVisible(tab == 1);
}

// All three edits must be valid, though only the period is used here: a turnover of 100.5 blocks
// the add as well.
void CCyqOptDlg::OnAdd() {
  if (!ReadControls()) return;
  AddPeriod(periodToAdd_, CurrentList());
}

void CCyqOptDlg::OnDelete() {
  QListWidget* lines = GetList(CurrentList());
  const int row = lines->currentRow();
  // takeItem hands the item over to the caller, so it must be deleted here. The row is -1 when no
  // line is current, and then nothing happens.
  if (row >= 0) delete lines->takeItem(row);
}

std::vector<int> CCyqOptDlg::ListedPeriods(CCyqSettings::PeriodList list) const {
  const QListWidget* lines = GetList(list);
  std::vector<int> periods;
  for (int row = 0; row < lines->count(); ++row) {
    const int period = PeriodOfLine(lines->item(row)->text().toStdString());
    if (period > 0) periods.push_back(period);
  }
  return periods;
}

// The period edit must hold a valid number, but its value is not stored: a period typed without
// pressing the add button is left out.
void CCyqOptDlg::OnOK() {
  if (!ReadControls()) return;
  CCyqSettings settings(programFolder_);
  const bool triangular = !uniform_->isChecked() && triangular_->isChecked();
  // Every value is written even when one write fails.
  const bool stored[] = {
      settings.SetPeriods(ListedPeriods(CCyqSettings::kPastList), CCyqSettings::kPastList),
      settings.SetPeriods(ListedPeriods(CCyqSettings::kRecentList), CCyqSettings::kRecentList),
      settings.SetDefaultTurnover(defaultTurnover_),
      settings.SetCalcType(triangular ? CCyqSettings::kTriangular : CCyqSettings::kUniform),
      settings.SetDecayRate(decayRate_),
  };
  CloseStored(std::all_of(std::begin(stored), std::end(stored), [](bool ok) { return ok; }));
}

// A bad edit stops this button too, although none of the edits is stored by it.
void CCyqOptDlg::OnDefaults() {
  if (!ReadControls()) return;
  CCyqSettings settings(programFolder_);
  const bool past = settings.SetPeriods(CCyqSettings::DefaultPeriods(), CCyqSettings::kPastList);
  // Written before the two results are combined, so a failure on the past list does not skip this
  // one.
  const bool recent = settings.SetPeriods(CCyqSettings::DefaultPeriods(), CCyqSettings::kRecentList);
  CloseStored(past && recent);
}

void CCyqOptDlg::CloseStored(bool stored) {
  // A settings file that cannot be written keeps the dialog open, so the
  // user learns that the choices were not kept.
  if (!stored) {
    platform::MessageBox(this, "筹码分布设置无法保存到config.ini。", {}, platform::MB_ICONERROR);
    return;
  }
  accept();
}

// Stops at the first bad edit, so the user sees one message at a time, in the order turnover,
// decay rate, period.
bool CCyqOptDlg::ReadControls() {
  const std::optional<double> turnover =
      ReadNumber(turnoverEdit_, CCyqSettings::kMinTurnover, CCyqSettings::kMaxTurnover, false);
  if (!turnover) return false;
  const std::optional<double> decay =
      ReadNumber(decayEdit_, CCyqSettings::kMinDecayRate, CCyqSettings::kMaxDecayRate, false);
  if (!decay) return false;
  const std::optional<double> period = ReadNumber(periodEdit_, CCyqSettings::kMinPeriod, CCyqSettings::kMaxPeriod, true);
  if (!period) return false;
  // The fields change only here, after all three edits passed; a refused read leaves their former
  // values.
  defaultTurnover_ = *turnover;
  decayRate_ = static_cast<float>(*decay);
  periodToAdd_ = static_cast<int>(*period);
  return true;
}

void CCyqOptDlg::WriteControls() {
  turnoverEdit_->setText(QString::number(defaultTurnover_, 'g', 15));
  // Six digits hide the float's rounding: 0.1f widened to double is about 0.1000000015 and still
  // shows as 0.1.
  decayEdit_->setText(QString::number(static_cast<double>(decayRate_), 'g', 6));
  periodEdit_->setText(QString::number(periodToAdd_));
}

std::optional<double> CCyqOptDlg::ReadNumber(QLineEdit* edit, double low, double high, bool integer) {
  const QString text = edit->text().trimmed();
  // Numbers are read in the C locale, without group separators.
  QLocale locale = QLocale::c();
  // Without this option a period typed as "1,234" would be read as 1234 instead of being refused.
  locale.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  // Whole numbers go through toInt so that "2.5" fails for the period; an int fits a double
  // exactly, so ReadControls can cast it back without loss.
  const double value = integer ? locale.toInt(text, &ok) : locale.toDouble(text, &ok);
  // Both bounds are allowed: a turnover of 0 or 100 passes. NaN fails the comparisons and is
  // refused like any other bad text.
  if (ok && value >= low && value <= high) return value;
  // The bounds are printed with six significant digits, just enough for 100000; a limit of 1000000
  // would appear as 1e+06.
  const QString message = QStringLiteral("请输入一个介于 %1 和 %2 之间的%3。")
                              .arg(QString::number(low), QString::number(high),
                                   integer ? QStringLiteral("整数") : QStringLiteral("数"));
  platform::MessageBox(this, message.toStdString(), {}, platform::MB_ICONEXCLAMATION);
  edit->setFocus();
  edit->selectAll();
  return std::nullopt;
}
