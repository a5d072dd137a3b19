/*
 * Turns what is typed or picked in the box into an index of the security table and tells it on. A
 * key passes FilterKey first; the edit it causes runs MatchCode, while picking a line runs
 * OnSelChange. Both set match_ and end in Report, except that a failed lookup emits -1 and sends
 * nothing over the bridge. The lines and lineEntries_ are built together in FillStockList and
 * stand for table indexes, so they hold only while the table keeps its order; after a change the
 * list must be filled again.
 */
#include "client/orders/StockCodeCombo.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <cstring>

#include "client/orders/EditRules.h"
#include "client/widgets/CodeEditCut.h"
#include "platform/CodePage.h"

namespace {

// The code may fill its array without a NUL, so the length is bounded by the array.
std::string_view EntryCode(const shell::SecurityEntry& entry) {
  return orders::Trimmed(std::string_view(entry.code, strnlen(entry.code, sizeof entry.code)));
}

bool IsSwallowedKey(int key) {
  switch (key) {
    case Qt::Key_Space: case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Select:
    case Qt::Key_Print: case Qt::Key_Printer: case Qt::Key_Execute: case Qt::Key_Insert: case Qt::Key_Help:
      return true;
    default:
      return key >= Qt::Key_A && key <= Qt::Key_Z;
  }
}

}  // namespace

CStockCodeCombo::CStockCodeCombo(TableSource table, BridgeSender bridge, QWidget* parent)
    : QComboBox(parent), table_(std::move(table)), bridge_(std::move(bridge)) {
  setEditable(true);
  // Text entered by hand must not become a line: it would have no table index in lineEntries_.
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  lineEdit()->installEventFilter(this);
  // textEdited comes from the user's edits only, so the text that MatchCode and FillStockList set
  // does not start another lookup.
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { MatchCode(); });
  connect(this, &QComboBox::activated, this, &CStockCodeCombo::OnSelChange);
}

void CStockCodeCombo::FillStockList() {
  const QString typed = currentText();
  const QSignalBlocker block(this);
  clear();
  lineEntries_.clear();
  const auto entries = table_();
  for (size_t i = 0; i < entries.size(); ++i) {
    const shell::SecurityEntry& entry = entries[i];
    // Skipped entries make line numbers and table indexes differ, hence lineEntries_.
    if (entry.flag == 5 || entry.flag == 8 || EntryCode(entry).empty()) continue;
    const std::string name = platform::AnsiToUtf8(std::string(entry.name, strnlen(entry.name, sizeof entry.name)));
    addItem(QString::fromStdString(std::string(EntryCode(entry)) + " " + name));
    lineEntries_.push_back(static_cast<int>(i));
  }
  // Adding the first line to an empty box selects it and overwrites the edit text; both are undone
  // here.
  setCurrentIndex(-1);
  setEditText(typed);
}

void CStockCodeCombo::MatchCode() {
  const std::string text = currentText().left(18).toStdString();
  // "600000 PFYH" gives "600000"; text that does not begin with a digit gives nothing and matches
  // no entry.
  const std::string digits = text.substr(0, text.find_first_not_of("0123456789"));
  const auto entries = table_();
  int found = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!digits.empty() && EntryCode(entries[i]) == digits) found = static_cast<int>(i);
  }
  match_ = found;
  if (found < 0) {
    emit CodeSelected(-1);
    return;
  }
  for (size_t line = 0; line < lineEntries_.size(); ++line) {
    if (lineEntries_[line] != found) continue;
    // Choosing the line replaces the typed digits with code and name. An entry without a line
    // leaves the text alone but is still reported.
    const QSignalBlocker block(this);
    setCurrentIndex(static_cast<int>(line));
    break;
  }
  Report(found);
}

void CStockCodeCombo::OnSelChange(int line) {
  if (line < 0 || line >= static_cast<int>(lineEntries_.size())) return;
  match_ = lineEntries_[static_cast<size_t>(line)];
  Report(match_);
}

void CStockCodeCombo::Report(int index) {
  emit CodeSelected(index);
  // Slots connected directly have already run, so the index is checked against the table as it is
  // now.
  const auto entries = table_();
  if (!bridge_ || index < 0 || static_cast<size_t>(index) >= entries.size()) return;
  const shell::SecurityEntry& entry = entries[static_cast<size_t>(index)];
  bridge_(bridge::MakeStockRecord(entry.market, std::string_view(entry.code, sizeof entry.code)));
}

bool CStockCodeCombo::GetStockCode(std::string& code) const {
  const std::string text(orders::Trimmed(currentText().left(19).toStdString()));
  const auto blank = text.find(' ');
  code = blank == std::string::npos ? text.substr(0, kCodeLength) : text.substr(0, blank);
  return !code.empty();
}

bool CStockCodeCombo::FilterKey(QKeyEvent* event) {
  QLineEdit* edit = lineEdit();
  const int key = event->key();
  if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
    widgets::CutEditToCode(edit, key == Qt::Key_Backspace, kCodeLength);
    return false;
  }
  if (IsSwallowedKey(key)) return true;
  const QString typed = event->text();
  // Keys without text, such as the arrows, go through.
  if (typed.size() != 1) return false;
  const char16_t ch = typed[0].unicode();
  if ((ch >= 32 && ch <= 47) || (ch >= 58 && ch <= 127)) return true;
  // Six characters at most may be typed.
  const bool digit = ch >= '0' && ch <= '9';
  // Selected text will be replaced, so it does not count: "600000 PFYH" fully selected leaves 11 -
  // 11 = 0 and the digit gets in; with nothing selected 11 >= 6 swallows it.
  return digit && edit->text().size() - edit->selectedText().size() >= kCodeLength;
}

void CStockCodeCombo::keyPressEvent(QKeyEvent* event) {
  // The keyboard reaches the box, which hands the keys on to its edit field
  // past the field's filter: they are filtered here as they come.
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Left to the form: Enter presses its default button. The box does not
    // take it to choose the shown line once more.
    event->ignore();
    return;
  }
  if (FilterKey(event)) return;
  QComboBox::keyPressEvent(event);
}

bool CStockCodeCombo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::KeyPress) return FilterKey(static_cast<QKeyEvent*>(event));
  return QComboBox::eventFilter(watched, event);
}
