// "公式解释": one formula's usage help, read-only, in a modal dialog.
#pragma once

#include <QDialog>

#include <string>

namespace selection {

class CFormuHelp : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 224, IDC_TEXT = 1012 };
  CFormuHelp(const std::string& text, QWidget* parent = nullptr);
};

}  // namespace selection
