// "添加账号" / "修改账号": one preset account of the settings sheet, its
// kind and its text. In add mode a new account is appended (at most 50)
// and becomes the selected one; in modify mode the selected one changes.
#pragma once

#include <QDialog>

#include "client/shell/ClientSettings.h"

class QComboBox;
class QLabel;
class QLineEdit;

class CAddUserDlg : public QDialog {
 public:
  enum Mode { kAdd = 16, kModify = 32 };
  CAddUserDlg(shell::UserAccounts& accounts, Mode mode, QWidget* parent);

  void accept() override;

 private:
  shell::UserAccounts& accounts_;
  Mode mode_;
  QComboBox* type_;
  QLineEdit* account_;
  QLabel* message_;
};
