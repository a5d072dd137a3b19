/*
 * Turns the stock picker into an alarm editor: a chosen stock fills the code and name boxes, the
 * checked conditions go into the alarm file, and the list below is drawn again from that file's
 * rows. Adding and deleting change the file first, then the list, and last the watch list, which
 * reads the file for itself; after a deletion the pop-up is cleared too. An item's position in the
 * list is its row index in the file object, so the list has to be redrawn whenever the rows
 * change. A failed write leaves the watch list, the pop-up and the subscription alone.
 */
#include "quillon/monitor/AlarmSetDialog.h"

#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "quillon/monitor/AlarmWatchList.h"
#include "quillon/monitor/ShowAlarmWnd.h"
#include "quillon/uikit/DragListBoxEx.h"
#include "platform/qt/WidgetKit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cctype>

namespace monitor {

namespace {

// Indexed by AlarmType like the checks: yuan for the two prices, per cent for the two changes, and
// no unit for the volume.
constexpr const char* kUnits[kAlarmTypeCount] = {"元时报警", "元时报警", "% 时报警", "% 时报警", "时报警"};
constexpr int kColumnWidths[] = {100, 100, 150, 100};

QLineEdit* MakeReadOnlyEdit(QWidget* parent, int id) {
  auto* edit = platform::MakeControl<QLineEdit>(parent, id);
  edit->setReadOnly(true);
  return edit;
}

}  // namespace

// The base class is initialized before file_, so it reads programFolder before the move takes the
// string. The watch list is held by reference and must outlive the dialog; popup may be null and
// resubscribe may be empty.
CAlarmSetDialog::CAlarmSetDialog(const MarketDirectory& directory, std::string programFolder, CAlarmWatchList& watch,
                                 CShowAlarmWnd* popup, std::function<void()> resubscribe, QWidget* parent)
    : CStockSelectDlg(directory, programFolder, parent, IDD),
      file_(std::move(programFolder)),
      watch_(watch),
      popup_(popup),
      resubscribe_(std::move(resubscribe)) {
  setWindowTitle(QString::fromUtf8("报警设置"));
  // The chosen list and its buttons are not part of this dialog.
  for (QWidget* unused : {static_cast<QWidget*>(chosen_), static_cast<QWidget*>(chosenLabel_),
                          static_cast<QWidget*>(codeOrder_), static_cast<QWidget*>(save_),
                          static_cast<QWidget*>(confirm_), static_cast<QWidget*>(cancel_),
                          static_cast<QWidget*>(up_), static_cast<QWidget*>(down_)})
    unused->hide();
  for (int id : {IDC_REMOVE, IDC_REMOVE_ALL, IDC_ADD_ALL})
    if (QWidget* button = platform::FindControl(this, id)) button->hide();
  // The picker's Add button becomes "添加/修改".
  auto* addOrModify = platform::FindControlAs<QPushButton>(this, IDC_ADD_OR_MODIFY);
  // Drops what the picker connected from this button to the dialog. Otherwise a click would run
  // the picker's own handler besides OnAddOrModify.
  disconnect(addOrModify, nullptr, this, nullptr);
  addOrModify->setText(QString::fromUtf8("添加/修改"));

  code_ = MakeReadOnlyEdit(this, IDC_CODE);
  name_ = MakeReadOnlyEdit(this, IDC_NAME);
  extra_->addWidget(new QLabel(QString::fromUtf8("股票代码"), this), 0, 0);
  extra_->addWidget(code_, 0, 1, 1, 2);
  extra_->addWidget(new QLabel(QString::fromUtf8("股票名称"), this), 1, 0);
  extra_->addWidget(name_, 1, 1, 1, 2);
  // Rows 0 and 1 of the grid hold the code and the name, so condition n goes into row n + 2.
  for (int n = 0; n < kAlarmTypeCount; ++n) {
    auto* check = platform::MakeControl<QCheckBox>(this, kCheckIds[n], QString::fromUtf8(AlarmTypeText(static_cast<AlarmType>(n))));
    checks_[static_cast<size_t>(n)] = check;
    values_[static_cast<size_t>(n)] = MakeReadOnlyEdit(this, kValueIds[n]);
    extra_->addWidget(check, n + 2, 0);
    extra_->addWidget(values_[static_cast<size_t>(n)], n + 2, 1);
    extra_->addWidget(new QLabel(QString::fromUtf8(kUnits[n]), this), n + 2, 2);
  }
  // With five conditions the last one is in row 6, the button in row 7, and the empty row 8 takes
  // the spare height so that the fields stay together at the top.
  extra_->addWidget(addOrModify, kAlarmTypeCount + 2, 1);
  extra_->setRowStretch(kAlarmTypeCount + 3, 1);
  layout_->addWidget(new QLabel(QString::fromUtf8("双击股票名选中"), this), 6, 0);

  alarms_ = platform::MakeControl<QTreeWidget>(this, IDC_ALARMS);
  alarms_->setRootIsDecorated(false);
  alarms_->setSelectionBehavior(QAbstractItemView::SelectRows);
  alarms_->setHeaderLabels({QString::fromUtf8("股票代码"), QString::fromUtf8("股票名称"), QString::fromUtf8("报警类型"),
                            QString::fromUtf8("报警值")});
  for (int column = 0; column < 4; ++column) alarms_->setColumnWidth(column, kColumnWidths[column]);
  // Lets eventFilter see the Delete key before the list handles it.
  alarms_->installEventFilter(this);
  QPushButton* deleteAll = MakeButton(this, "全部删除", IDC_DELETE_ALL);
  QPushButton* exit = MakeButton(this, "退出", IDC_EXIT);
  layout_->addWidget(alarms_, 8, 0, 1, 4);
  auto* foot = new QHBoxLayout;
  foot->addWidget(new QLabel(QString::fromUtf8("双击列表项即可删除"), this));
  foot->addStretch();
  foot->addWidget(deleteAll);
  foot->addWidget(exit);
  layout_->addLayout(foot, 9, 0, 1, 4);

  // The signal is clicked and not toggled: setChecked does not emit clicked, so OnAlarmSelected
  // and ClearEditor can set the checks without running OnCheck, and they set the value edits
  // themselves.
  for (int n = 0; n < kAlarmTypeCount; ++n)
    connect(checks_[static_cast<size_t>(n)], &QCheckBox::clicked, this, [this, n] { OnCheck(n); });
  connect(addOrModify, &QPushButton::clicked, this, &CAlarmSetDialog::OnAddOrModify);
  // The item is null when the list has no current item; that becomes row -1, which OnAlarmSelected
  // ignores.
  connect(alarms_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { OnAlarmSelected(item ? alarms_->indexOfTopLevelItem(item) : -1); });
  connect(alarms_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { DeleteAlarmRow(alarms_->indexOfTopLevelItem(item)); });
  connect(deleteAll, &QPushButton::clicked, this, &CAlarmSetDialog::OnDeleteAll);
  // The qualified name calls QDialog's reject directly, not an override of it.
  connect(exit, &QPushButton::clicked, this, [this] { QDialog::reject(); });

  // Comes after alarms_ has been created, because ShowRows fills that widget.
  file_.LoadAlarmRows();
  ShowRows();
}

// A key that starts with a letter is taken as pinyin and anything else as the code itself, so
// "600001" goes into the box unchanged. The checks and values are left alone, so typed conditions
// can be used for the next stock chosen. The result is 0 on each path.
int CAlarmSetDialog::AddStockByText(const std::string& key, const std::string& name, int) {
  std::string code = key;
  if (!key.empty() && std::isalpha(static_cast<unsigned char>(key.front())) != 0) {
    // A pinyin row: the code is that of the stock of the name.
    StockEntry31 stock;
    // Without a stock of that name both boxes keep what they showed, so code and name stay a pair.
    if (!picker_.GetDirectory().FindStockByNameInAll(stock, name)) return 0;
    code = std::string(FixedFieldText(stock.key.code, sizeof stock.key.code));
  }
  code_->setText(QString::fromStdString(code));
  name_->setText(QString::fromStdString(name));
  return 0;
}

// The type is used directly as an index and must lie in 0 to kAlarmTypeCount - 1.
void CAlarmSetDialog::OnCheck(int type) {
  const bool on = checks_[static_cast<size_t>(type)]->isChecked();
  QLineEdit* value = values_[static_cast<size_t>(type)];
  value->setReadOnly(!on);
  if (!on) value->clear();
}

void CAlarmSetDialog::OnAddOrModify() {
  std::array<std::optional<std::string>, kAlarmTypeCount> values;
  // An unchecked condition stays empty and is skipped by the file. A checked one without text
  // gives an empty string, which is refused as no number. Trimming matters because " 5" would be
  // refused as well.
  for (size_t n = 0; n < values.size(); ++n)
    if (checks_[n]->isChecked()) values[n] = values_[n]->text().trimmed().toStdString();
  const CAlarmFile::AddResult result =
      file_.AddOrModify(code_->text().toStdString(), name_->text().toStdString(), values);
  // The results that leave the file unchanged return early. An invalid value goes on to the redraw
  // like a finished pass, since conditions before it may have been written.
  switch (result) {
    case CAlarmFile::AddResult::kNothing: return;
    case CAlarmFile::AddResult::kTooMany: platform::MessageBox(this, "报警信息不能超过20条"); return;
    case CAlarmFile::AddResult::kInvalid: platform::MessageBox(this, "未输入有效信息!"); break;
    case CAlarmFile::AddResult::kDone: break;
    case CAlarmFile::AddResult::kWriteFailed:
      // The editor keeps what was typed for another try.
      platform::MessageBox(this, kWriteFailedText);
      // A failed commit reads the rows from the file again, so the list is drawn from the new
      // rows.
      ShowRows();
      return;
  }
  // The conditions written before an invalid one stay.
  ShowRows();
  ReloadWatch();
}

// Fills the editor with this one condition. The stock's other alarms stay unchecked, so a
// following add-or-modify leaves them as they are.
void CAlarmSetDialog::OnAlarmSelected(int row) {
  if (row < 0 || row >= static_cast<int>(file_.GetRows().size())) return;
  // The reference points into the file's rows; it stays valid here because nothing below changes
  // them.
  const AlarmRow& alarm = file_.GetRows()[static_cast<size_t>(row)];
  ClearEditor();
  code_->setText(QString::fromStdString(alarm.code));
  name_->setText(QString::fromStdString(alarm.name));
  AlarmType type;
  // A key that is none of the five types still shows its code and name, but checks no condition.
  if (!AlarmTypeOf(alarm.type, type)) return;
  const auto n = static_cast<size_t>(type);
  // setChecked does not run OnCheck, so the edit has to be made writable here.
  checks_[n]->setChecked(true);
  values_[n]->setReadOnly(false);
  values_[n]->setText(QString::fromStdString(alarm.value));
}

void CAlarmSetDialog::DeleteAlarmRow(int row) {
  // Whether the stock has alarms left makes no difference here: the watch list is read from the
  // file again and drops a stock without keys by itself.
  switch (file_.DeleteAlarmRow(row)) {
    case CAlarmFile::DeleteResult::kNoRow: return;
    case CAlarmFile::DeleteResult::kWriteFailed: platform::MessageBox(this, kWriteFailedText); return;
    case CAlarmFile::DeleteResult::kKept:
    case CAlarmFile::DeleteResult::kGone: break;
  }
  ShowRows();
  // Clears the lines of all stocks, not just of the deleted alarm. A condition that still holds
  // adds its line again at a later quote.
  if (popup_) popup_->ClearLines();
  ReloadWatch();
}

void CAlarmSetDialog::OnDeleteAll() {
  // A file the disk keeps still holds every alarm: the list, the watch and
  // the pop-up stay as they are.
  if (!file_.DeleteAll()) {
    platform::MessageBox(this, kWriteFailedText);
    return;
  }
  // A file that was already missing counts as deleted, so this part runs then too, including the
  // resubscription.
  ShowRows();
  if (popup_) popup_->ClearLines();
  ReloadWatch();
}

void CAlarmSetDialog::ShowRows() {
  // Rebuilding the list can change its current item. With signals on, that could run
  // OnAlarmSelected and replace what is typed in the editor.
  const QSignalBlocker quiet(alarms_);
  alarms_->clear();
  for (const AlarmRow& row : file_.GetRows()) {
    alarms_->addTopLevelItem(new QTreeWidgetItem(
        {QString::fromStdString(row.code), QString::fromStdString(row.name), QString::fromStdString(row.type),
         QString::fromStdString(row.value)}));
  }
}

// Does by hand what OnCheck does for a click, as setChecked does not trigger it.
void CAlarmSetDialog::ClearEditor() {
  code_->clear();
  name_->clear();
  for (size_t n = 0; n < checks_.size(); ++n) {
    checks_[n]->setChecked(false);
    values_[n]->clear();
    values_[n]->setReadOnly(true);
  }
}

void CAlarmSetDialog::ReloadWatch() {
  // Comes before resubscribe_, so that a callback asking the watch list for its stocks gets the
  // new ones.
  watch_.LoadAlarmList(picker_.GetProgramFolder(), picker_.GetDirectory());
  if (resubscribe_) resubscribe_();
}

bool CAlarmSetDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == alarms_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // Without a current item the index is -1; the key is then swallowed and nothing is deleted.
    const int row = alarms_->indexOfTopLevelItem(alarms_->currentItem());
    if (row < 0) return true;
    DeleteAlarmRow(row);
    // The row that moved into the deleted one's place, or the last row.
    const int count = alarms_->topLevelItemCount();
    // Of 4 rows, deleting row 1 leaves 3 and selects min(1, 2) = 1; deleting row 3 selects min(3,
    // 2) = 2. The redraw dropped the current item, so this also puts the newly selected alarm into
    // the editor. After a failed delete the same row stays current.
    if (count > 0) alarms_->setCurrentItem(alarms_->topLevelItem(std::min(row, count - 1)));
    return true;
  }
  return CStockSelectDlg::eventFilter(watched, event);
}

}  // namespace monitor
