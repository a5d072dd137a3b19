// "公式解释": shows the usage help of one formula, read-only.
#pragma once

#include <QDialog>

#include <string>

class QPlainTextEdit;

class CFormuHelp : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 224, IDC_TEXT = 1012 };

  CFormuHelp(const std::string& text, QWidget* parent = nullptr);

  QPlainTextEdit* GetEdit() const { return edit_; }

 private:
  QPlainTextEdit* edit_;
};
