// A combo box that remembers what was typed: new texts go to the top, an
// older equal entry (ignoring case) goes away, and at most `history size`
// entries stay. The list and the current text are kept in the program's
// private ini file under a section and a key prefix (prefix0, prefix1, …).
#pragma once

#include <QComboBox>

#include <string>

class CHistoryCombo : public QComboBox {
  Q_OBJECT

 public:
  // `profilePath` is the program's private ini file.
  CHistoryCombo(bool allowSort, std::string profilePath, QWidget* parent = nullptr);

  // Without a section or prefix only appends; otherwise puts the trimmed
  // text at the top, drops an older equal entry and the entries past the
  // history size, selects it and returns 0.
  int AddString(const QString& text);
  // Reads the entries and, when asked, the current text; returns the
  // current text (empty without a section or prefix).
  QString LoadHistory(const std::string& section, const std::string& prefix, bool saveCurrent = true,
                      const std::string& currentKey = "");
  // Writes the entries (after adding the current text when asked) and
  // deletes numbered keys left over from a longer list, in one rewrite of
  // the file; false when it could not be written (the file is then as it
  // was). True without a section: there is nothing to write.
  [[nodiscard]] bool SaveHistory(bool addCurrentFirst = true);
  void SetMaxHistoryItems(int size) { historySize_ = size; }

 private:
  std::string CurrentKey() const;

  std::string profilePath_;
  bool allowSort_;
  std::string section_;
  std::string prefix_;
  std::string currentKey_;
  bool saveCurrent_ = true;
  int historySize_ = 10;
};
