// "增加主站" / "修改主站": one of the user's own trade sites on the
// settings sheet: its name, address and port. In add mode a new site is
// appended (at most 100 of the user's own) and becomes the selected one;
// in modify mode the selected one changes.
#pragma once

#include <vector>

#include <QDialog>

#include "common/ServerList.h"

class QLabel;
class QLineEdit;

class CModifyIpDlg : public QDialog {
 public:
  enum Mode { kAdd = 16, kModify = 32 };
  CModifyIpDlg(std::vector<TradeEntryRecord>& list, int& selected, Mode mode, QWidget* parent);

  void accept() override;

 private:
  // The message in the dialog's label; the focus goes to the field.
  void Refuse(const QString& text, QLineEdit* field);

  std::vector<TradeEntryRecord>& list_;
  int& selected_;
  Mode mode_;
  QLineEdit* name_;
  QLineEdit* host_;
  QLineEdit* port_;
  QLabel* message_;
};
