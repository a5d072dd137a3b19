/*
 * Moves indicator formulas between a list of available ones and an ordered list of chosen ones,
 * and stores the chosen names through SaveCommonIndicators. An item's text is its only data: the
 * name before the first tab identifies the formula in lookups and when saving. FillAllList must
 * run before FillChosenList, which takes each chosen formula out of the left list. Moves change
 * only the two lists; OnOK and RestoreDefaults write to the settings.
 */
#include "quillon/techanalysis/ZBCommonUseOptDlg.h"

#include "platform/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/formula/FormuEngine.h"
#include "quillon/techanalysis/CommonIndicators.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A missing name or description becomes empty text, but the tab is there either way, so NameOf can
// cut at it. A name must not contain a tab itself.
std::string ItemText(const FormuSummary& summary) {
  return std::string(summary.name ? summary.name : "") + "\t" + (summary.description ? summary.description : "");
}

std::string TextOf(const QListWidgetItem* item) { return item ? item->text().toStdString() : std::string(); }

}  // namespace

CZBCommonUseOptDlg::CZBCommonUseOptDlg(CFormuEngine& engine, std::string programFolder, QWidget* parent)
    : QDialog(parent),
      engine_(engine),
      programFolder_(std::move(programFolder)),
      all_(new QListWidget(this)),
      chosen_(new QListWidget(this)) {
  setWindowTitle(QString::fromUtf8("常用指标设置"));
  resize(465, 350);
  platform::SetControlIds({{all_, IDC_ALL_LIST}, {chosen_, IDC_CHOSEN_LIST}});
  chosen_->setDragDropMode(QAbstractItemView::InternalMove);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QString::fromUtf8("指标列表"), this), 0, 0);
  grid->addWidget(new QLabel(QString::fromUtf8("已选指标列表(也可以用鼠标拖动)"), this), 0, 2);
  grid->addWidget(all_, 1, 0);
  grid->addWidget(chosen_, 1, 2);
  auto* buttons = new QVBoxLayout;
  grid->addLayout(buttons, 1, 1);
  const std::pair<int, const char*> commands[] = {
      {IDC_ADD, "添加(&A) >"},     {IDC_REMOVE, "删除(&D) <"}, {IDC_REMOVE_ALL, "全删  <<"},
      {IDC_ADD_ALL, "全加  >>"},   {IDC_MOVE_UP, "上移↑"},     {IDC_MOVE_DOWN, "下移↓"},
      {IDC_RESTORE, "恢复默认"},   {platform::IDOK, "确定(&O)"}, {platform::IDCANCEL, "取消(&C)"},
  };
  for (const auto& [id, text] : commands) {
    auto* button = platform::MakeControl<QPushButton>(this, id, QString::fromUtf8(text));
    buttons->addWidget(button);
    // The id is copied into the closure because the loop variable is gone by the time a button is
    // clicked. Cancel has no case of its own and ends in reject().
    connect(button, &QPushButton::clicked, this, [this, id = id] {
      switch (id) {
        case IDC_ADD: Add(); break;
        case IDC_REMOVE: Remove(); break;
        case IDC_REMOVE_ALL: RemoveAll(); break;
        case IDC_ADD_ALL: AddAll(); break;
        case IDC_MOVE_UP: MoveUp(); break;
        case IDC_MOVE_DOWN: MoveDown(); break;
        case IDC_RESTORE: RestoreDefaults(); break;
        case platform::IDOK: OnOK(); break;
        default: reject(); break;
      }
    });
  }
  connect(all_, &QListWidget::itemDoubleClicked, this, [this] { Add(); });
  connect(chosen_, &QListWidget::itemDoubleClicked, this, [this] { Remove(); });
  FillAllList();
  FillChosenList();
  // Both lists as wide as the widest item either may come to hold, so that
  // no name or description is cut; the dialog grows to fit them.
  const int widest = std::max(all_->sizeHintForColumn(0), chosen_->sizeHintForColumn(0));
  for (QListWidget* list : {all_, chosen_})
    list->setMinimumWidth(widest + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width());
  resize(std::max(width(), sizeHint().width()), height());
}

// Without a tab, find returns npos and the whole text is the name.
std::string CZBCommonUseOptDlg::NameOf(const std::string& item) { return item.substr(0, item.find('\t')); }

// Compares whole names, so looking for "MA" does not stop at an item that begins with "MACD".
int CZBCommonUseOptDlg::FindByName(const QListWidget* list, const std::string& name) {
  for (int row = 0; row < list->count(); ++row)
    if (NameOf(TextOf(list->item(row))) == name) return row;
  return -1;
}

// Lists the chosen formulas too; the caller has to take them out with FillChosenList or empty the
// right list. Of several formulas with one name only the first is listed.
void CZBCommonUseOptDlg::FillAllList() {
  all_->clear();
  for (FormuPosition position = engine_.GetHeadPosition(kFormuIndicator); position;) {
    const FormuSummary* summary = engine_.GetNextFormu(position);
    if (summary == nullptr) break;
    const std::string text = ItemText(*summary);
    if (FindByName(all_, NameOf(text)) < 0) all_->addItem(QString::fromStdString(text));
  }
}

// Keeps the stored order but drops names the engine does not know and repeats:
// "MACD,GONE,MA,MACD," gives MACD, MA if GONE is unknown. Items cleared from the right are not
// returned to the left, hence the need for a fresh left list.
void CZBCommonUseOptDlg::FillChosenList() {
  chosen_->clear();
  for (const std::string& name : LoadCommonIndicators(programFolder_)) {
    const FormuSummary* summary = engine_.FindFormuInfo(kFormuIndicator, name);
    if (summary == nullptr) continue;
    if (FindByName(chosen_, name) >= 0) continue;
    chosen_->addItem(QString::fromStdString(ItemText(*summary)));
    const int row = FindByName(all_, name);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    if (row >= 0) delete all_->takeItem(row);
  }
}

void CZBCommonUseOptDlg::MoveToChosen(int row) {
  if (row < 0 || row >= all_->count()) return;
  // The text is copied first, since the item is deleted before its replacement is added on the
  // right.
  const std::string text = TextOf(all_->item(row));
  delete all_->takeItem(row);
  if (FindByName(chosen_, NameOf(text)) < 0) chosen_->addItem(QString::fromStdString(text));
}

void CZBCommonUseOptDlg::Add() { MoveToChosen(all_->currentRow()); }

void CZBCommonUseOptDlg::AddAll() {
  // Each call removes row 0 and the next item moves up into it, so the count taken at the start
  // gives the right number of calls.
  for (int n = all_->count(); n > 0; --n) MoveToChosen(0);
}

void CZBCommonUseOptDlg::Remove() {
  const int row = chosen_->currentRow();
  if (row < 0) return;
  const std::string text = TextOf(chosen_->item(row));
  delete chosen_->takeItem(row);
  // The formula goes to the end of the left list, not to its former place; only a refill restores
  // the engine's order.
  if (!text.empty()) all_->addItem(QString::fromStdString(text));
  update();
}

void CZBCommonUseOptDlg::RemoveAll() {
  // Refilling from the engine brings the chosen formulas back on the left in engine order, without
  // moving items one by one.
  FillAllList();
  if (chosen_->count() == 0) return;
  chosen_->clear();
  update();
}

void CZBCommonUseOptDlg::MoveUp() {
  const int row = chosen_->currentRow();
  if (row <= 0) return;
  // The item is taken out before the insertion, so row - 1 counts in the shortened list. Selecting
  // it again lets repeated clicks carry the same item further up.
  chosen_->insertItem(row - 1, chosen_->takeItem(row));
  chosen_->setCurrentRow(row - 1);
}

void CZBCommonUseOptDlg::MoveDown() {
  const int row = chosen_->currentRow();
  if (row < 0 || row + 1 >= chosen_->count()) return;
  // With A, B, C and row 0, taking A leaves B, C, and inserting at 1 gives B, A, C.
  chosen_->insertItem(row + 1, chosen_->takeItem(row));
  chosen_->setCurrentRow(row + 1);
}

void CZBCommonUseOptDlg::RestoreDefaults() {
  if (platform::MessageBox(this, "确定恢复默认？", {}, platform::MB_YESNO) != platform::IDYES) return;
  // The default is reset before the refill because an empty stored list makes LoadCommonIndicators
  // fall back on it. OnOK then stores the names that were actually found, replacing the empty
  // entry.
  CommonDefault() = kBuiltinCommon;
  if (!SaveCommonIndicators(programFolder_, {})) {
    platform::MessageBox(this, kCommonSaveFailedText, {}, platform::MB_ICONWARNING);
    return;
  }
  FillAllList();
  FillChosenList();
  OnOK();
}

std::vector<std::string> CZBCommonUseOptDlg::ChosenNames() const {
  std::vector<std::string> names;
  for (int row = 0; row < chosen_->count(); ++row) names.push_back(NameOf(TextOf(chosen_->item(row))));
  return names;
}

void CZBCommonUseOptDlg::OnOK() {
  const std::vector<std::string> names = ChosenNames();
  // A list that cannot be written keeps the dialog open with the choice.
  if (!SaveCommonIndicators(programFolder_, names)) {
    platform::MessageBox(this, kCommonSaveFailedText, {}, platform::MB_ICONWARNING);
    return;
  }
  // An emptied list stays empty for the rest of the run too, instead of
  // falling back on the default.
  if (names.empty()) CommonDefault().clear();
  accept();
}
