// The modeless find dialog of a text window ("查找"): the search text with
// its history, match case, whole word and the direction. Each "find next"
// selects the next match in the window, or keeps the old selection and
// says so when there is none.
#pragma once

#include <QDialog>
#include <QPointer>

class CHistoryCombo;
class QCheckBox;
class QRadioButton;
class QTextEdit;

class CRichFindDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr char kHistorySection[] = "HistoryComboBoxSetting";
  static constexpr char kHistoryPrefix[] = "HistoryCombo";

  // The history lives in the program's private ini file.
  CRichFindDialog(QTextEdit* target, QWidget* parent);
  ~CRichFindDialog() override;

  // Find next: true when a match was selected.
  bool FindNext();
  CHistoryCombo* GetHistory() const { return history_; }
  QCheckBox* GetMatchCase() const { return matchCase_; }
  QCheckBox* GetWholeWord() const { return wholeWord_; }
  QRadioButton* GetUp() const { return up_; }

 protected:
  void accept() override { FindNext(); }

 private:
  QPointer<QTextEdit> target_;
  CHistoryCombo* history_ = nullptr;
  QCheckBox* matchCase_ = nullptr;
  QCheckBox* wholeWord_ = nullptr;
  QRadioButton* down_ = nullptr;
  QRadioButton* up_ = nullptr;
};
