/*
 * Shows the engine's formula store as a tree and turns the buttons into changes of that store. The
 * tree is a view: its items carry group numbers and plain addresses of formulas the store owns, so
 * it has to be brought up to date whenever the store changes. New and Modify open the edit dialog,
 * which calls back into InsertFormu or ReplaceFormu while it is still running; both rebuild the
 * tree on success. Delete takes out its own item and writes the file itself, and a restore
 * replaces the file but leaves the store and the tree alone.
 */
#include "quillon/formutools/FormuLDlg.h"

#include "platform/Trace.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/formula/DefaultFormuFile.h"
#include "quillon/formula/FormuEngine.h"
#include "quillon/formutools/ChangeDlg.h"
#include "quillon/formutools/FormuSave.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Formuate {

namespace {

// Item data: what an item is, and its group number or its formula.
constexpr int kKindRole = Qt::UserRole;
// The kind decides how this value is read: an int for a group, a CFormu address held as quintptr
// for a formula. Check kKindRole first.
constexpr int kValueRole = Qt::UserRole + 1;
enum ItemKind : int { kGroupItem = 0, kFormulaItem = 1 };

// Lets a selected formula stand for its group; a group item, or null, comes back as it is.
QTreeWidgetItem* GroupOf(QTreeWidgetItem* item) {
  return item && item->data(0, kKindRole).toInt() == kFormulaItem ? item->parent() : item;
}

}  // namespace

CFormuLDlg::CFormuLDlg(CFormuEngine& engine, QWidget* parent) : QDialog(parent), engine_(engine) {
  setWindowTitle(QStringLiteral("公式管理"));
  tabs_ = platform::MakeControl<QTabBar>(this, IDC_TABS);
  for (const char* tab : {"指标公式", "选股公式", "智能买卖公式", "K线模式库"}) tabs_->addTab(QString::fromUtf8(tab));
  tree_ = platform::MakeControl<QTreeWidget>(this, IDC_TREE);
  tree_->setHeaderHidden(true);
  tree_->setIconSize(QSize(15, 15));

  struct Button {
    int id;
    const char* text;
    void (CFormuLDlg::*slot)();
  };
  const Button buttons[] = {{IDC_NEW, "新建(&N)", &CFormuLDlg::OnNew},
                            {IDC_MODIFY, "修改(&M)", &CFormuLDlg::OnModify},
                            {IDC_DELETE, "删除(&D)", &CFormuLDlg::OnDelete},
                            {IDC_RESTORE, "恢复默认", &CFormuLDlg::OnRestoreDefault},
                            {IDC_EXIT, "退出(&X)", nullptr}};
  auto* column = new QVBoxLayout;
  for (const Button& b : buttons) {
    auto* button = platform::MakeControl<QPushButton>(this, b.id, QString::fromUtf8(b.text));
    // Buttons in a QDialog are auto-default, so Return would press the one with the focus, Delete
    // included. With this off, Return goes to the default button, New.
    button->setAutoDefault(false);
    column->addWidget(button);
    if (b.slot) {
      connect(button, &QPushButton::clicked, this, b.slot);
    } else {
      connect(button, &QPushButton::clicked, this, &CFormuLDlg::reject);
    }
    if (b.id == IDC_NEW) button->setDefault(true);
  }
  column->addStretch();
  auto* body = new QHBoxLayout;
  body->addWidget(tree_, 1);
  body->addLayout(column);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(body);
  resize(460, 420);

  // Connected only now because adding the first tab already emits currentChanged, at a time when
  // tree_ is not yet set. The first fill is therefore called by hand below.
  connect(tabs_, &QTabBar::currentChanged, this, [this] { FillTree(); });
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (FormulaOf(item)) OnModify();
  });
  FillTree();
}

// The tab order is the type numbering: tab 0 is type 1, tab 3 is type 4. Moving a tab would change
// the type it shows.
int32_t CFormuLDlg::GetType() const { return tabs_->currentIndex() + 1; }

CFormu* CFormuLDlg::FormulaOf(const QTreeWidgetItem* item) {
  if (!item || item->data(0, kKindRole).toInt() != kFormulaItem) return nullptr;
  return reinterpret_cast<CFormu*>(item->data(0, kValueRole).value<quintptr>());
}

// Clearing deletes all items, so no QTreeWidgetItem pointer may be kept across this call. The
// selection ends on the first group, and a formula whose group number matches no listed group gets
// no item.
void CFormuLDlg::FillTree() {
  tree_->clear();
  const int32_t type = GetType();
  const CFormuManage& store = engine_.GetFormuManage();
  const CFormuManage::FormuList* list = store.GetList(type);
  if (!list) return;
  QStyle* style = QApplication::style();
  const QIcon groupIcon = style->standardIcon(QStyle::SP_DirClosedIcon);
  const QIcon formulaIcon = style->standardIcon(QStyle::SP_FileIcon);
  for (const JGroupName& group : store.GetGroups(type)) {
    auto* groupItem = new QTreeWidgetItem(tree_, {QString::fromStdString(group.name)});
    groupItem->setIcon(0, groupIcon);
    groupItem->setData(0, kKindRole, kGroupItem);
    groupItem->setData(0, kValueRole, group.number);
    for (const auto& formula : *list) {
      if (formula->group != group.number) continue;
      auto* item = new QTreeWidgetItem(groupItem, {QString::fromStdString(formula->name + formula->description)});
      item->setIcon(0, formulaIcon);
      item->setData(0, kKindRole, kFormulaItem);
      item->setData(0, kValueRole, QVariant::fromValue(reinterpret_cast<quintptr>(formula.get())));
    }
  }
  if (tree_->topLevelItemCount() > 0) tree_->setCurrentItem(tree_->topLevelItem(0));
}

// The group is remembered by number, before exec, because InsertFormu needs it while the dialog
// runs and its FillTree deletes the group item.
void CFormuLDlg::RunEditDialog(int32_t mode, CFormu* formula, QTreeWidgetItem* group) {
  groupNumber_ = group->data(0, kValueRole).toInt();
  CChangeDlg dialog(engine_, mode, this, formula, this);
  dialog.exec();
}

void CFormuLDlg::OnNew() {
  QTreeWidgetItem* group = GroupOf(tree_->currentItem());
  if (!group) {
    platform::MessageBox(this, "请选择公式组!\n", {}, platform::MB_OK | platform::MB_ICONWARNING);
    return;
  }
  RunEditDialog(GetType(), nullptr, group);
}

CFormu* CFormuLDlg::SelectedFormula() {
  CFormu* formula = FormulaOf(tree_->currentItem());
  if (!formula) platform::MessageBox(this, "请选择公式!\n", {}, platform::MB_OK | platform::MB_ICONWARNING);
  return formula;
}

void CFormuLDlg::OnModify() {
  // Edit modes 1 to 4 create and 5 to 8 modify: an indicator, type 1, is modified in mode 5.
  if (CFormu* formula = SelectedFormula()) RunEditDialog(GetType() + 4, formula, tree_->currentItem()->parent());
}

void CFormuLDlg::OnDelete() {
  CFormu* formula = SelectedFormula();
  if (!formula) return;
  QTreeWidgetItem* item = tree_->currentItem();
  if (platform::MessageBox(this, "确认执行删除操作么？", "删除", platform::MB_OKCANCEL | platform::MB_ICONWARNING) !=
      platform::IDOK)
    return;
  // The parent is selected first so that the selection ends on the group and not on a neighbour Qt
  // would pick.
  tree_->setCurrentItem(item->parent());
  // The item goes before the formula, so the tree holds no address of a formula the store has
  // dropped.
  delete item;
  CFormuManage& store = engine_.GetFormuManage();
  // A file that cannot be written is named to the user; it still holds the
  // formula, and the store is written again at the next change or at exit.
  if (store.RemoveFormu(GetType(), formula) && !SaveFormuFile(this, store))
    platform::Trace("formula manager: the deletion is not in the formula file yet");
}

void CFormuLDlg::OnRestoreDefault() {
  if (platform::MessageBox(this, kRestoreQuestion, {}, platform::MB_OKCANCEL) != platform::IDOK) return;
  // The file is replaced whole or not at all. When it could not be, the
  // user hears so and the formulas in memory are still saved at the end,
  // as nothing was restored.
  if (!ExtractDefaultFormuFile(false)) {
    platform::MessageBox(this, kRestoreFailed, {}, platform::MB_OK | platform::MB_ICONWARNING);
    return;
  }
  platform::MessageBox(this, "恢复完成!重新启动程序生效", {}, platform::MB_OK);
  // The formulas in memory stay until the program starts again; the file
  // just written must not be overwritten by them.
  engine_.GetFormuManage().SetRestored(true);
}

// The group is set before the formula is moved into the store, and replaces any group number the
// dialog left in it.
bool CFormuLDlg::InsertFormu(int32_t type, std::unique_ptr<CFormu> formula) {
  formula->group = groupNumber_;
  if (!engine_.GetFormuManage().AddFormu(type, std::move(formula))) return false;
  FillTree();
  return true;
}

// After a successful replacement the old item's address is out of date, so the tree is rebuilt at
// once. The formula's group is left as the caller set it, unlike in InsertFormu.
bool CFormuLDlg::ReplaceFormu(int32_t type, const CFormu* old, std::unique_ptr<CFormu> formula) {
  if (!engine_.GetFormuManage().ReplaceFormu(type, old, std::move(formula))) return false;
  FillTree();
  return true;
}

}  // namespace Formuate
