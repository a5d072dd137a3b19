// "公式使用说明": edits the usage help of a formula. It works on its own
// copy; "确认" copies the edited text back into the caller's text.
#pragma once

#include <QDialog>

#include <string>

class QPlainTextEdit;

namespace Formuate {

class CHelpDlg : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 21005, IDC_TEXT = 21014 };

  CHelpDlg(std::string& text, QWidget* parent = nullptr);

  void accept() override;
  QPlainTextEdit* GetEdit() const { return edit_; }

 private:
  std::string& text_;
  QPlainTextEdit* edit_;
};

}  // namespace Formuate
