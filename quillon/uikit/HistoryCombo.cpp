/*
 * Keeps a most-recent-first list in an editable combo box and mirrors it to an ini file.
 * LoadHistory must come first, as it sets the section and prefix that AddString and SaveHistory
 * depend on; until then AddString just appends and SaveHistory writes nothing. Text is UTF-8 or
 * QString in memory and ANSI in the file, converted at each read and write.
 */
#include "quillon/uikit/HistoryCombo.h"

#include <QLineEdit>

#include "platform/CodePage.h"
#include "platform/Profile.h"

namespace {

// Bounds the search for leftover keys in SaveHistory.
constexpr int kMaxKeys = 1000;

std::string ToAnsi(const QString& text) { return platform::Utf8ToAnsi(text.toStdString()); }

QString FromAnsi(const std::string& text) { return QString::fromStdString(platform::AnsiToUtf8(text)); }

std::string NumberedKey(const std::string& prefix, int n) { return prefix + std::to_string(n); }

}  // namespace

CHistoryCombo::CHistoryCombo(bool allowSort, std::string profilePath, QWidget* parent)
    : QComboBox(parent), profilePath_(std::move(profilePath)), allowSort_(allowSort) {
  setEditable(true);
  // Stops Qt from adding typed text itself, so that it enters the list through AddString.
  setInsertPolicy(QComboBox::NoInsert);
}

int CHistoryCombo::AddString(const QString& text) {
  if (section_.empty() || prefix_.empty()) {
    addItem(text);
    return count() - 1;
  }
  const QString entry = text.trimmed();
  insertItem(0, entry);
  // Starts at 1 because row 0 is the entry just inserted.
  for (int i = 1; i < count(); ++i) {
    if (itemText(i).compare(entry, Qt::CaseInsensitive) == 0) {
      removeItem(i);
      break;
    }
  }
  while (count() > historySize_) removeItem(count() - 1);
  setCurrentIndex(0);
  return 0;
}

// With prefix "host" and no key of its own, the current text is stored under "host", beside host0,
// host1 and so on.
std::string CHistoryCombo::CurrentKey() const {
  if (!currentKey_.empty()) return currentKey_;
  return prefix_.empty() ? "Last" : prefix_;
}

QString CHistoryCombo::LoadHistory(const std::string& section, const std::string& prefix, bool saveCurrent,
                                   const std::string& currentKey) {
  if (section.empty() || prefix.empty()) return QString();
  section_ = section;
  prefix_ = prefix;
  saveCurrent_ = saveCurrent;
  currentKey_ = currentKey;
  for (int n = 0; n < historySize_; ++n) {
    const std::string entry = platform::GetPrivateProfileString(section_, NumberedKey(prefix_, n), "", profilePath_);
    // The first missing or empty key ends the list, so the numbering must have no gaps.
    if (entry.empty()) break;
    addItem(FromAnsi(entry));
  }
  // Entries stay in the order they were used unless sorting is allowed.
  if (allowSort_) model()->sort(0);
  if (!saveCurrent_) return QString();
  const QString current = FromAnsi(platform::GetPrivateProfileString(section_, CurrentKey(), "", profilePath_));
  if (current.isEmpty()) return current;
  // Text that matches no entry exactly, case included, goes into the edit field without joining
  // the list.
  const int index = findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0) {
    setCurrentIndex(index);
  } else if (isEditable()) {
    setEditText(current);
  }
  return current;
}

bool CHistoryCombo::SaveHistory(bool addCurrentFirst) {
  if (section_.empty()) return true;
  if (addCurrentFirst) {
    const QString current = currentText().trimmed();
    if (!current.isEmpty()) AddString(current);
  }
  // The whole list is one rewrite of the file.
  platform::ProfileChanges changes(profilePath_);
  const int written = std::min(count(), historySize_ + 1);
  for (int n = 0; n < written; ++n) changes.WriteString(section_, NumberedKey(prefix_, n), ToAnsi(itemText(n)));
  // Keys of a longer list written before go, up to the first one missing.
  for (int n = written; n < kMaxKeys; ++n) {
    const std::string key = NumberedKey(prefix_, n);
    // A default that differs from an empty value tells a missing key from one stored empty. After
    // seven entries shrink to three, keys 3 to 6 are deleted and the loop stops at 7.
    const std::string missing = "\x01";
    if (platform::GetPrivateProfileString(section_, key, missing, profilePath_) == missing) break;
    changes.WriteString(section_, key, std::nullopt);
  }
  if (saveCurrent_) changes.WriteString(section_, CurrentKey(), ToAnsi(currentText()));
  return changes.Commit();
}
