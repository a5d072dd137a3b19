/*
 * Turns typed characters into one choice for the owner. Each change of the edit's text filters
 * rows_ and refills the visible list, while shown_ records which row of rows_ stands at each
 * visible position; the two must change together. Enter or a double click maps the current
 * position back to its row, and Send passes the resulting choice on. Edit and list forward keys to
 * each other, so the user can type and walk the rows without changing focus by hand. Hiding
 * empties the input but keeps rows_, and Close hands the keyboard back to the widget remembered in
 * keysFrom_.
 */
#include "quillon/shell/KeyDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/qt/FindControl.h"
#include "quillon/market/settings/UserStocks.h"

namespace shell {

namespace {

// Room above the list for the two bands across the top.
constexpr int kBandTop = 3;
constexpr int kBandHeight = 3;
// The bands cover y 3 to 8, two of height 3 starting at 3, so a margin of 10 keeps the list clear
// of them.
constexpr int kTopMargin = 10;
// Distance from the parent's bottom right corner when first shown.
constexpr int kCornerGap = 5;

bool IsListKey(int key) {
  return key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down;
}

// A three-dimensional band: highlight on the top and left, shadow on the
// bottom and right.
void DrawBand(QPainter& painter, const QRect& band, const QColor& light, const QColor& dark) {
  painter.setPen(light);
  painter.drawLine(band.topLeft(), band.topRight());
  painter.drawLine(band.topLeft(), band.bottomLeft());
  painter.setPen(dark);
  painter.drawLine(band.bottomLeft(), band.bottomRight());
  painter.drawLine(band.topRight(), band.bottomRight());
}

}  // namespace

CKeyEdit::CKeyEdit(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(static_cast<int>(CKeyRows::kMaxTyped));
  platform::SetControlId(this, CKeyDlg::kEditId);
}

void CKeyEdit::keyPressEvent(QKeyEvent* event) {
  if (list_ && IsListKey(event->key())) {
    // Moving the focus sends later keys straight to the list; the event is passed on as well, so
    // that the first press already moves the selection.
    list_->setFocus();
    QApplication::sendEvent(list_, event);
    return;
  }
  QLineEdit::keyPressEvent(event);
}

CKeyList::CKeyList(QWidget* parent) : QListWidget(parent) {
  setUniformItemSizes(true);
  platform::SetControlId(this, CKeyDlg::kListId);
}

void CKeyList::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // Enter and Backspace carry control characters as their text, which are not printable, so they
  // are not sent to the edit.
  const bool typed = !text.isEmpty() && text.front().isPrint() && !IsListKey(event->key());
  if (edit_ && typed) {
    edit_->setFocus();
    QApplication::sendEvent(edit_, event);
    return;
  }
  QListWidget::keyPressEvent(event);
}

CKeyDlg::CKeyDlg(CKeyDlgOwner& owner, const MarketDirectory& directory, std::string programFolder, QWidget* parent,
                 int dialogId)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint),
      owner_(owner),
      directory_(directory),
      programFolder_(std::move(programFolder)) {
  setProperty("dialogId", dialogId);
  list_ = new CKeyList(this);
  edit_ = new CKeyEdit(this);
  edit_->SetList(list_);
  list_->SetEdit(edit_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(2, kTopMargin, 2, 2);
  column->setSpacing(2);
  column->addWidget(list_, 1);
  column->addWidget(edit_);
  resize(180, 220);

  connect(edit_, &QLineEdit::textChanged, this, &CKeyDlg::OnTextChanged);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

void CKeyDlg::FillList() {
  // shown_ holds positions in rows_, so it is emptied before those rows go.
  ClearInput();
  rows_.Clear();
  rows_.AddFixedRows();
  for (std::string& row : owner_.GetWizardRankingRows()) rows_.Add(std::move(row));
  // A formula row that is already present is skipped, whereas the ranking rows above are added
  // without this check.
  for (std::string& row : owner_.GetWizardFormulaRows())
    if (!rows_.Contains(row)) rows_.Add(std::move(row));
  rows_.AddIndexRows();
  rows_.AddShortcutRows();
}

void CKeyDlg::ClearInput() {
  // Without the blocker, clearing a text would run OnTextChanged, which filters by the empty text
  // in the middle of the clearing.
  const QSignalBlocker blocker(edit_);
  edit_->clear();
  list_->clear();
  shown_.clear();
}

void CKeyDlg::AddMarketRows(const StockTable& table) { rows_.AddMarketRows(table); }

void CKeyDlg::AddStockRows(std::span<const StockEntry31> stocks) { rows_.AddStockRows(stocks); }

bool CKeyDlg::UpdateBlockRows() {
  CUserStocks list(programFolder_, directory_);
  std::vector<std::string> names;
  // Returning here leaves the earlier block rows as they were.
  if (!list.Open(kUserListUserBlocks)) return false;
  list.GetBlockNames(names);
  rows_.UpdateBlockRows(names);
  return true;
}

void CKeyDlg::SetShortcuts(const std::vector<ShortcutEntry>& records) {
  // The server's list, then the pages of the notice menu that every list
  // offers.
  std::vector<ShortcutEntry> all = records;
  for (const ShortcutEntry& page : BuiltInShortcuts()) all.push_back(page);
  rows_.SetShortcuts(std::move(all));
}

void CKeyDlg::FillRows(const MarketDirectory& directory) {
  FillList();
  UpdateBlockRows();
  for (int m = 0; m < directory.GetMarketCount(); ++m) {
    const MarketTable* market = directory.GetMarketAt(m);
    // Market 127 still gives rows, 128 and above do not.
    if (!market || market->GetMarketId() >= 128) continue;
    for (int t = 0; t < market->GetClassCount(); ++t) AddMarketRows(*market->GetStockTableAt(t));
  }
}

// chosen_ is not reset, so this keeps giving the last stock chosen even after a later choice of
// another kind. On false, `stock` is left untouched.
bool CKeyDlg::GetChosenStock(StockEntry31& stock) {
  if (!chosen_) return false;
  stock = m_ChosenStock;
  return true;
}

void CKeyDlg::OnTextChanged(const QString& text) {
  const WizardMatch match = rows_.Filter(text.toStdString(), directory_);
  const std::vector<std::string>& rows = rows_.GetRows();
  QStringList shown;
  shown.reserve(static_cast<qsizetype>(match.rows.size()));
  for (int row : match.rows) shown << QString::fromStdString(rows[static_cast<size_t>(row)]);
  list_->clear();
  list_->addItems(shown);
  // With matches 4, 9 and 12 the list shows three rows, and its row 1 stands for row 9 of rows_.
  // match.selected is a position in the visible list, not in rows_.
  shown_ = match.rows;
  if (match.selected >= 0) list_->setCurrentRow(match.selected);
}

void CKeyDlg::OnOK() {
  const int current = list_->currentRow();
  if (current < 0 || static_cast<size_t>(current) >= shown_.size()) {
    ClearInput();
    Close();
    return;
  }
  // The text is copied before Close, because hiding runs ClearInput, which empties shown_ and the
  // list.
  const std::string row = rows_.GetRows()[static_cast<size_t>(shown_[static_cast<size_t>(current)])];
  // The keys are back with the view before the choice runs, so that a
  // view the choice opens takes them from there.
  Close();
  const WizardEntry entry = rows_.ReadEntry(row);
  SelectEntry(entry.key, entry.caption, entry.market, entry.rowKind);
}

void CKeyDlg::SelectEntry(const std::string& key, const std::string& caption, int market, int rowKind) {
  // The qualified name reaches the namespace's function, which the member of the same name would
  // hide.
  Send(shell::SelectEntry(key, caption, market, rowKind, directory_));
}

void CKeyDlg::SelectTypedEntry(const std::string& key, const std::string& caption, int market, int rowKind) {
  Send(shell::SelectEntry(key, caption, market, rowKind, directory_, false));
}

void CKeyDlg::Send(const WizardChoice& choice) {
  if (choice.kind == kWizardNothing) return;
  if (choice.kind == kWizardStock) {
    // Stored before the owner is told, so that its handler can already read the stock through
    // GetChosenStock.
    m_ChosenStock = choice.stock;
    m_ChosenQuote = choice.quote;
    chosen_ = true;
  }
  owner_.OnWizardResult(choice.kind, choice.text);
}

void CKeyDlg::ShowOrHide(bool show) {
  if (!show) {
    Close();
    return;
  }
  // Remembered only when the wizard opens: TypeText also comes here while it is up, when the focus
  // may be on its own edit.
  if (isHidden()) {
    QWidget* typing = QApplication::focusWidget();
    keysFrom_ = typing && typing->window() != this ? typing : nullptr;
  }
  this->show();
  raise();
  activateWindow();
  edit_->setFocus();
}

void CKeyDlg::TypeText(const QString& text) {
  ShowOrHide(true);
  edit_->insert(text);
}

void CKeyDlg::reject() { Close(); }

void CKeyDlg::Close() {
  // Read before hide, after which the window no longer counts as active.
  const bool active = isActiveWindow();
  hide();
  // A hidden active window leaves no window active behind it, so the keys
  // would reach no view and the frame's shortcuts (Ctrl+X) would answer to
  // none. The window the keys came from is activated again; a wizard the
  // user left for another window (deactivation) keeps out of the way.
  QWidget* back = keysFrom_ ? keysFrom_.data() : parentWidget();
  keysFrom_ = nullptr;
  if (!active || !back || !back->isVisible()) return;
  back->activateWindow();
  // For the parent, activating the window is enough, and the focus inside it is left alone.
  if (back != parentWidget()) back->setFocus(Qt::OtherFocusReason);
}

void CKeyDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!placed_ && parentWidget()) {
    // The first time in the run: the parent's bottom right corner.
    const QWidget* parent = parentWidget();
    const QPoint corner = parent->mapToGlobal(parent->rect().bottomRight());
    // The + 1 is there because bottomRight is the last pixel inside: with that pixel at x 999 and
    // a width of 180 the wizard starts at 815 and ends at 994, leaving 5 pixels free.
    move(corner.x() - width() - kCornerGap + 1, corner.y() - height() - kCornerGap + 1);
    placed_ = true;
  }
  edit_->setFocus();
}

bool CKeyDlg::event(QEvent* event) {
  // The user went to another window, so the wizard only hides and, unlike Close, activates
  // nothing.
  if (event->type() == QEvent::WindowDeactivate) hide();
  return QDialog::event(event);
}

void CKeyDlg::hideEvent(QHideEvent* event) {
  // Hidden, the wizard starts afresh the next time the user types.
  ClearInput();
  QDialog::hideEvent(event);
}

void CKeyDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    OnOK();
    return;
  }
  // Esc reaches QDialog here, which calls reject and so Close.
  QDialog::keyPressEvent(event);
}

void CKeyDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor light = palette().color(QPalette::Light);
  const QColor dark = palette().color(QPalette::Dark);
  for (int top : {kBandTop, kBandTop + kBandHeight})
    DrawBand(painter, QRect(0, top, width(), kBandHeight), light, dark);
}

// The whole window drags like a caption.
void CKeyDlg::mousePressEvent(QMouseEvent* event) {
  // Pressed at (310, 205) in a window at (300, 200), the offset is (10, 5); dragging to (400, 300)
  // then moves the window to (390, 295).
  dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CKeyDlg::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - dragOffset_);
}

}  // namespace shell
