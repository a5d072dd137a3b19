/*
 * Shows a stock picker as a dialog: a category tree, the rows of the chosen category, an input
 * line for searching and the list of chosen stocks. The picker holds the data and the widgets
 * mirror it: a category refills the rows, adding resolves a row to a stock and lists it, and
 * ShowChosen redraws the chosen lines. Drags and the up and down buttons take the other way, from
 * the list widget through OnChosenMoved to the picker. The enabled state of the Save button serves
 * as the mark for unsaved changes, and OnConfirm copies the lines out as the result.
 */
#include "quillon/monitor/StockSelectDlg.h"

#include "platform/qt/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "quillon/uikit/DragListBoxEx.h"
#include "quillon/uikit/TreeCombo.h"
#include "platform/qt/WidgetKit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cctype>

namespace monitor {

namespace {

bool BeginsWithLetter(const std::string& text) {
  return !text.empty() && std::isalpha(static_cast<unsigned char>(text.front())) != 0;
}

}  // namespace

QPushButton* CStockSelectDlg::MakeButton(QWidget* parent, const char* text, int id) {
  auto* button = platform::MakeControl<QPushButton>(parent, id, QString::fromUtf8(text));
  // Qt makes push buttons in a dialog auto-default, so Enter would click one; here Enter has to
  // reach keyPressEvent, which adds the current stock.
  button->setAutoDefault(false);
  return button;
}

CStockSelectDlg::CStockSelectDlg(const MarketDirectory& directory, std::string programFolder, QWidget* parent,
                                 int templateId)
    : QDialog(parent), picker_(directory, std::move(programFolder)) {
  setProperty("templateId", templateId);
  // The pickers built on this dialog give their own titles.
  setWindowTitle(QString::fromUtf8("选择股票"));
  tree_ = platform::MakeControl<CTreeCombo>(this, IDC_TREE);
  // The combo lays out no size of its own: keep the height it starts with.
  tree_->setMinimumHeight(tree_->height());
  path_ = platform::MakeControl<QLabel>(this, IDC_PATH, QString::fromUtf8("选择"));
  input_ = platform::MakeControl<QLineEdit>(this, IDC_INPUT);
  input_->setMaxLength(kMaxInput);
  stocks_ = platform::MakeControl<QListWidget>(this, IDC_STOCKS);
  chosen_ = platform::MakeControl<CDragListBoxEx>(this, IDC_CHOSEN);
  chosen_->setSelectionMode(QAbstractItemView::SingleSelection);
  chosenLabel_ = new QLabel(QString::fromUtf8("已选股票:"), this);
  codeOrder_ = platform::MakeControl<QCheckBox>(this, IDC_CODE_ORDER, QString::fromUtf8("按代码排序"));
  codeOrder_->hide();
  QPushButton* add = MakeButton(this, "添加(&A) >", IDC_ADD);
  QPushButton* remove = MakeButton(this, "删除(&D) <", IDC_REMOVE);
  QPushButton* addAll = MakeButton(this, "全加  >>", IDC_ADD_ALL);
  QPushButton* removeAll = MakeButton(this, "全删  <<", IDC_REMOVE_ALL);
  up_ = MakeButton(this, "上移(&U)", IDC_UP);
  down_ = MakeButton(this, "下移(&W)", IDC_DOWN);
  save_ = MakeButton(this, "保存(&S)", IDC_SAVE);
  // OnCancel asks about unsaved changes only when this button is not hidden, so showing it also
  // turns that question on.
  save_->hide();
  confirm_ = MakeButton(this, "确定(&O)", IDC_CONFIRM);
  cancel_ = MakeButton(this, "取消(&X)", IDC_CANCEL);

  auto* moves = new QVBoxLayout;
  for (QPushButton* button : {add, remove, addAll, removeAll, up_, down_}) moves->addWidget(button);
  moves->addStretch();
  extra_ = new QGridLayout;
  layout_ = new QGridLayout(this);
  layout_->addWidget(path_, 0, 0);
  layout_->addWidget(tree_, 1, 0);
  layout_->addWidget(new QLabel(QString::fromUtf8("输入选择框:(回车选择)"), this), 2, 0);
  layout_->addWidget(input_, 3, 0);
  layout_->addWidget(new QLabel(QString::fromUtf8("股票列表:"), this), 4, 0);
  layout_->addWidget(stocks_, 5, 0);
  layout_->addLayout(moves, 5, 1);
  layout_->addWidget(chosenLabel_, 4, 2);
  layout_->addWidget(chosen_, 5, 2);
  // An empty grid spanning rows 0 to 5 of the fourth column; it takes no widgets in this
  // constructor.
  layout_->addLayout(extra_, 0, 3, 6, 1);
  layout_->addWidget(codeOrder_, 6, 2);
  auto* ends = new QHBoxLayout;
  for (QPushButton* button : {save_, confirm_, cancel_}) ends->addWidget(button);
  layout_->addLayout(ends, 7, 0, 1, 4);

  connect(tree_, &CTreeCombo::Notified, this, [this](int, int code) {
    if (code == CTreeCombo::CBN_SELENDOK) FillStockList();
  });
  // textEdited reports typing by the user but not clear() from code, so emptying the input in
  // OnAdd does not start a new search.
  connect(input_, &QLineEdit::textEdited, this, &CStockSelectDlg::OnTyped);
  connect(stocks_, &QListWidget::itemDoubleClicked, this, &CStockSelectDlg::OnAdd);
  connect(chosen_, &CDragListBase::ItemMoved, this, &CStockSelectDlg::OnChosenMoved);
  connect(add, &QPushButton::clicked, this, &CStockSelectDlg::OnAdd);
  connect(remove, &QPushButton::clicked, this, &CStockSelectDlg::OnRemove);
  connect(addAll, &QPushButton::clicked, this, &CStockSelectDlg::OnAddAll);
  connect(removeAll, &QPushButton::clicked, this, &CStockSelectDlg::OnRemoveAll);
  connect(up_, &QPushButton::clicked, this, &CStockSelectDlg::OnUp);
  connect(down_, &QPushButton::clicked, this, &CStockSelectDlg::OnDown);
  // clicked is not emitted by setChecked, so SetCodeOrderState can set the box without calling
  // OnCodeOrder again.
  connect(codeOrder_, &QCheckBox::clicked, this, [this] { OnCodeOrder(); });
  connect(save_, &QPushButton::clicked, this, [this] { OnSave(); });
  connect(confirm_, &QPushButton::clicked, this, &CStockSelectDlg::OnConfirm);
  connect(cancel_, &QPushButton::clicked, this, &CStockSelectDlg::OnCancel);

  // The initial state is set after all widgets exist, because these calls use the check box, the
  // chosen list and the buttons.
  SetCodeOrderState(m_codeOrder != 0);
  EnableSave(false);
  FillCategoryTree();
}

void CStockSelectDlg::FillCategoryTree() {
  stocks_->clear();
  picker_.ClearRows();
  for (const std::string& path : picker_.CategoryPaths()) tree_->AddString(QString::fromStdString(path));
  SelectCategory(kAllCategory);
}

void CStockSelectDlg::SelectCategory(const std::string& path) {
  tree_->SelectString(QString::fromStdString(path));
  // The rows are filled directly here, without relying on a notice from the tree.
  FillStockList();
}

void CStockSelectDlg::FillStockList() {
  const std::string path = tree_->GetSelectedText().toStdString();
  path_->setText(QString::fromStdString(path));
  picker_.FillRows(path);
  stocks_->clear();
  QStringList rows;
  rows.reserve(static_cast<int>(picker_.GetRows().size()));
  for (const std::string& row : picker_.GetRows()) rows.push_back(QString::fromStdString(row));
  // The items go in picker order, so a line index in the list is also a row index in the picker.
  // OnTyped and OnAdd depend on this; sorting the widget by itself would add the wrong stocks.
  stocks_->addItems(rows);
}

void CStockSelectDlg::OnTyped(const QString& text) {
  const int row = picker_.FindRow(text.toStdString());
  if (row >= 0) stocks_->setCurrentRow(row);
}

void CStockSelectDlg::AddListItem(int row) {
  std::string key, name;
  int market = 0;
  // With no current row the index is -1, which SplitRow refuses, so nothing is added.
  if (picker_.SplitRow(row, key, name, market)) AddStockByText(key, name, market);
}

// Returns the number of lines added, 0 or 1. A stock listed already gives 0 too, but AddStocks
// still moves the selection to its line.
int CStockSelectDlg::AddStockByText(const std::string& key, const std::string& name, int market) {
  StockEntry31 stock;
  if (!picker_.FindStock(key, name, market, stock)) return 0;
  const bool added = AddStocks({stock});
  if (added && !IsSaveEnabled()) EnableSave(true);
  return added ? 1 : 0;
}

bool CStockSelectDlg::AddStocks(const std::vector<StockEntry31>& stocks) {
  const bool added = picker_.AddChosen(stocks);
  // Redrawn even when nothing was added, since the picker may have selected another line. Marking
  // the change for Save is left to the callers.
  ShowChosen();
  return added;
}

void CStockSelectDlg::ShowChosen() {
  chosen_->clear();
  for (const std::string& line : picker_.GetChosen()) chosen_->AddString(QString::fromStdString(line));
  // Clearing the widget loses its current row, so the selection is taken from the picker; -1
  // selects nothing.
  chosen_->setCurrentRow(picker_.GetSelectedChosen());
}

void CStockSelectDlg::OnAdd() {
  BeforeAdding();
  AddListItem(stocks_->currentRow());
  input_->clear();
}

void CStockSelectDlg::OnAddAll() {
  // Code rows sort before pinyin rows: adding up to the first pinyin row
  // adds each stock once.
  std::vector<StockEntry31> stocks;
  const std::vector<std::string>& rows = picker_.GetRows();
  // In a category of 3 stocks, rows 0 to 2 are codes and row 3 begins with a letter, which ends
  // the loop.
  for (int row = 0; row < static_cast<int>(rows.size()) && !BeginsWithLetter(rows[static_cast<size_t>(row)]); ++row) {
    std::string key, name;
    int market = 0;
    StockEntry31 stock;
    if (picker_.SplitRow(row, key, name, market) && picker_.FindStock(key, name, market, stock)) stocks.push_back(stock);
  }
  if (stocks.empty()) return;
  BeforeAdding();
  if (AddStocks(stocks)) EnableSave(true);
}

void CStockSelectDlg::OnRemove() {
  const int line = chosen_->currentRow();
  // A line the list reports as not movable cannot be removed either.
  if (line < 0 || !chosen_->IsItemMovable(line)) return;
  picker_.RemoveChosen(line);
  ShowChosen();
  EnableSave(true);
}

void CStockSelectDlg::OnRemoveAll() {
  if (picker_.GetChosen().empty()) return;
  picker_.ClearChosen();
  ShowChosen();
  EnableSave(true);
}

void CStockSelectDlg::OnUp() {
  const int line = chosen_->currentRow();
  // Only the widget is moved here; its ItemMoved signal brings the picker into step through
  // OnChosenMoved.
  if (line > 0) chosen_->MoveItem(line, line - 1);
}

void CStockSelectDlg::OnDown() {
  // The line below moves up: the same exchange, and possible for the last
  // two lines as well.
  const int line = chosen_->currentRow();
  if (line < 0 || line + 1 >= chosen_->count() || !chosen_->MoveItem(line + 1, line)) return;
  // With A at 0 and B at 1, moving B to 0 puts A at 1, while MoveChosen has selected index 0 in
  // the picker. Both selections are therefore set back to A.
  chosen_->setCurrentRow(line + 1);
  picker_.SetSelectedChosen(line + 1);
}

void CStockSelectDlg::OnChosenMoved(int from, int to) {
  picker_.MoveChosen(from, to);
  EnableSave(true);
}

// Keeps the flag, the check box, the list's lock, the move buttons and the picker in agreement. It
// does not redraw the lines, so a caller that turns the order on has to call ShowChosen.
void CStockSelectDlg::SetCodeOrderState(bool on) {
  m_codeOrder = on ? 1 : 0;
  codeOrder_->setChecked(on);
  chosen_->SetLocked(on);
  up_->setEnabled(!on);
  down_->setEnabled(!on);
  picker_.SetCodeOrder(on);
}

void CStockSelectDlg::OnCodeOrder() {
  const bool on = codeOrder_->isChecked();
  SetCodeOrderState(on);
  if (!on) return;
  ShowChosen();
  OnSave();
  // This has to follow OnSave, which disables the button.
  EnableSave(true);
}

void CStockSelectDlg::OnSave() { EnableSave(false); }

void CStockSelectDlg::EnableSave(bool enable) { save_->setEnabled(enable); }

bool CStockSelectDlg::IsSaveEnabled() const { return save_->isEnabled(); }

void CStockSelectDlg::OnConfirm() {
  // A copy, so later changes in the picker do not alter the confirmed result.
  m_chosenLines = picker_.GetChosen();
  QDialog::accept();
}

void CStockSelectDlg::OnCancel() {
  if (IsSaveEnabled() && !save_->isHidden()) {
    // Cancel keeps the dialog open, No closes it without saving, and Yes closes it once OnSave has
    // disabled the button.
    const int answer = platform::MessageBox(this, "是否保存数据?", {}, platform::MB_ICONQUESTION | platform::MB_YESNOCANCEL);
    if (answer == platform::IDCANCEL) return;
    if (answer == platform::IDYES) OnSave();
    // A save that did not take leaves Save enabled: the edits stay.
    if (answer == platform::IDYES && IsSaveEnabled()) return;
  }
  QDialog::reject();
}

void CStockSelectDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: OnAdd(); return;
    // QDialog would reject at once on Escape; going through OnCancel gives the question about
    // unsaved changes its turn.
    case Qt::Key_Escape: OnCancel(); return;
    default: QDialog::keyPressEvent(event);
  }
}

}  // namespace monitor
