/*
 * Turns typed text or a list choice into a row of the fund table and reports that row to the page.
 * Typing goes through OnEditUpdate, which looks the text up, selects the matching item and hands
 * over to OnSelChange; a pick from the list enters at OnSelChange directly. Both leave the table
 * row in current_, which the getters read the fund's fields from. Items carry their table row as
 * data, because list positions shift when rows are left out.
 */
#include "client/funds/FundCodeCombo.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include "client/shell/ResultTable.h"
#include "client/widgets/CodeEditCut.h"
#include "common/PinyinInitials.h"
#include "platform/CodePage.h"

namespace funds {
namespace {

constexpr size_t kCodeBytes = 6;     // the code an item starts with
constexpr size_t kNameBytes = 17;    // the part of the name an item shows
constexpr int kEditChars = 18;       // what a lookup reads of the edit
// Counts ANSI bytes after trimming, whereas kEditChars counts characters of the edit before
// conversion.
constexpr size_t kCodeTextBytes = 19;

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

std::string ToAnsi(const QString& text) { return platform::Utf8ToAnsi(text.toStdString()); }

}  // namespace

// Both passes run to the end, so a later hit overwrites an earlier one. With code "WJCC" in row 0
// and those initials in rows 1 and 3, typing "WJCC" sets 0, then 1, then 3. Codes compare with
// case, initials without. The typed text itself is not trimmed.
int FindFund(const CResultTable* table, std::string_view ansiText) {
  // An empty text is no fund, not one whose code is blank.
  if (table == nullptr || ansiText.empty()) return -1;
  int found = -1;
  for (size_t i = 0; i < table->GetSize(); ++i) {
    const trade::FundInfoRow row = *table->RowAt<trade::FundInfoRow>(i);
    if (Trimmed(trade::FieldView(row.code)) == ansiText) found = static_cast<int>(i);
  }
  const std::string typed = Lowered(ansiText);
  for (size_t i = 0; i < table->GetSize(); ++i) {
    const trade::FundInfoRow row = *table->RowAt<trade::FundInfoRow>(i);
    if (Lowered(Trimmed(GetPinyinInitials(trade::FieldView(row.name)))) == typed) found = static_cast<int>(i);
  }
  return found;
}

// Trimming comes first, or a leading blank would cut the code to nothing. " 519001 name" gives
// "519001" by the blank, "5190019" gives "519001" by length.
std::string CodeOfEditText(std::string_view ansiText) {
  const std::string_view text = Trimmed(ansiText).substr(0, kCodeTextBytes);
  const size_t blank = text.find(' ');
  return std::string(blank != std::string_view::npos ? text.substr(0, blank) : text.substr(0, kCodeBytes));
}

CFundCodeCombo::CFundCodeCombo(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  // Qt gives an editable combo a completer of its own; without it a prefix such as "51900" stays
  // as typed.
  setCompleter(nullptr);
  lineEdit()->installEventFilter(this);
  // textEdited fires for the customer's edits but not for text set by code, so selecting an item
  // does not start another lookup.
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { OnEditUpdate(); });
  connect(this, &QComboBox::activated, this, [this] { OnSelChange(); });
}

void CFundCodeCombo::OnSetFundTable(const CResultTable* table, Offered offered) {
  // Only the pointer is kept, so the table must stay alive while the box uses it.
  table_ = table;
  offered_ = std::move(offered);
  // Also holds back CodeSelected: the page hears nothing of a choice dropped during the rebuild.
  const QSignalBlocker quiet(this);
  // The list is built anew; what the customer typed stays in the edit.
  const QString typed = currentText();
  clear();
  if (table == nullptr) {
    current_ = -1;
    return;
  }
  for (size_t i = 0; i < table->GetSize(); ++i) {
    if (!Offers(static_cast<int>(i))) continue;
    const trade::FundInfoRow row = *table->RowAt<trade::FundInfoRow>(i);
    const std::string_view name = trade::FieldView(row.name);
    const std::string item = std::string(trade::FieldView(row.code)) + " " + std::string(name.substr(0, kNameBytes));
    addItem(QString::fromStdString(platform::AnsiToUtf8(item)), static_cast<int>(i));
  }
  // Qt makes the first item added current; this undoes that. It also empties the edit, so the
  // typed text is put back afterwards. current_ is a table row, not a list position, and survives
  // the rebuild.
  setCurrentIndex(-1);
  // The fund chosen before stays chosen while the box still offers it; one
  // it no longer offers (a conversion target after the source changed) is
  // gone from the edit too, so the customer chooses again.
  if (current_ >= 0 && !Offers(current_)) {
    current_ = -1;
    clearEditText();
    return;
  }
  setEditText(typed);
}

// The range check comes first because the row may have been chosen from an earlier, longer table.
bool CFundCodeCombo::Offers(int row) const {
  if (table_ == nullptr || row < 0 || static_cast<size_t>(row) >= table_->GetSize()) return false;
  const trade::FundInfoRow fund = *table_->RowAt<trade::FundInfoRow>(static_cast<size_t>(row));
  return !Trimmed(trade::FieldView(fund.code)).empty() && (!offered_ || offered_(fund));
}

void CFundCodeCombo::OnEditUpdate() {
  current_ = FindFund(ToAnsi(currentText().left(kEditChars)));
  if (current_ >= 0 && !Offers(current_)) current_ = -1;
  if (current_ < 0) {
    emit CodeSelected(-1);
    return;
  }
  // Selecting replaces the edit text with the item's, so after typing "wjcc" GetCode returns that
  // fund's code. The match passed Offers, the same test that built the list, so its item can be
  // found.
  setCurrentIndex(findData(current_));
  // setCurrentIndex does not emit activated, so the report has to be made here.
  OnSelChange();
}

void CFundCodeCombo::OnSelChange() {
  current_ = currentIndex() < 0 ? -1 : itemData(currentIndex()).toInt();
  if (current_ >= 0) emit CodeSelected(current_);
}

// Reads the edit, not current_, so true means only that some code text is there, not that a fund
// matched.
bool CFundCodeCombo::GetCode(std::string& code) const {
  code = CodeOfEditText(ToAnsi(currentText()));
  return !code.empty();
}

// Rereads the row on each call, so the getters follow the table's present contents.
std::optional<trade::FundInfoRow> CFundCodeCombo::Current() const {
  if (table_ == nullptr || current_ < 0 || static_cast<size_t>(current_) >= table_->GetSize()) return std::nullopt;
  return table_->RowAt<trade::FundInfoRow>(static_cast<size_t>(current_));
}

int32_t CFundCodeCombo::GetProductId() const { return Current() ? Current()->productId : 0; }
int32_t CFundCodeCombo::GetRegistrarNo() const { return Current() ? Current()->registrarNo : 0; }
float CFundCodeCombo::GetNav() const { return Current() ? Current()->nav : -1.0f; }
int32_t CFundCodeCombo::GetRiskGrade() const { return Current() ? Current()->riskGrade : 0; }
std::string CFundCodeCombo::GetChargeModes() const {
  return Current() ? std::string(trade::FieldView(Current()->chargeModes)) : std::string();
}
std::string CFundCodeCombo::GetCompanyName() const {
  return Current() ? std::string(trade::FieldView(Current()->company)) : std::string();
}

// Keys reach the box or, when it has the focus itself, its edit.
void CFundCodeCombo::CutToCode(int key) {
  // Shortens the text to the code before the key itself acts: "519003 name" becomes "519003", and
  // Backspace then leaves "51900".
  QLineEdit* edit = lineEdit();
  const bool back = key == Qt::Key_Backspace;
  if ((!back && key != Qt::Key_Delete) || edit == nullptr) return;
  const QSignalBlocker quiet(this);
  widgets::CutEditToCode(edit, back, static_cast<int>(kCodeBytes));
}

void CFundCodeCombo::keyPressEvent(QKeyEvent* event) {
  CutToCode(event->key());
  QComboBox::keyPressEvent(event);
}

bool CFundCodeCombo::eventFilter(QObject* watched, QEvent* event) {
  // The event is passed on afterwards, so the edit still carries out the deletion.
  if (watched == lineEdit() && event->type() == QEvent::KeyPress) CutToCode(static_cast<QKeyEvent*>(event)->key());
  return QComboBox::eventFilter(watched, event);
}

}  // namespace funds
