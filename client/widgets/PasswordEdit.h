// The password box of every password field: the window shows one '*' per
// character and the characters themselves live masked in CPasswordCells.
// Each edit of the shown text is turned into an insertion or removal of
// cells; a selection is always collapsed, so typing never replaces one.
// Keys reach it only while it has the focus, as for any box.
#pragma once

#include <QLineEdit>

#include <string>
#include <string_view>

#include "client/widgets/PasswordCells.h"

class CPasswordEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit CPasswordEdit(QWidget* parent = nullptr);
  ~CPasswordEdit() override;

  // Replaces the content; an empty text clears it.
  void SetPassword(std::string_view text);
  // Writes the plain password into `out` (the caller wipes it after use)
  // and returns its length.
  int GetPassword(std::string& out) const;
  void ClearCells();

 signals:
  // The box gained the focus (a login shows its password prompt).
  void FocusGained();

 protected:
  // Keys, mouse and focus: handled as usual, then the selection collapsed.
  bool event(QEvent* event) override;

 private:
  void OnTextUpdate(const QString& text);
  void ShowMasked(int caret);
  void CollapseSelection();

  widgets::CPasswordCells cells_;
  int shownLength_ = 0;
};
