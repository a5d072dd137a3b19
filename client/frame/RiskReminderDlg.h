// "提示": offers the risk questionnaire to a customer who has not been
// assessed yet. OK (the first button) means the customer wants to start.
#pragma once

#include <QDialog>

class CRiskReminderDlg : public QDialog {
 public:
  explicit CRiskReminderDlg(QWidget* parent = nullptr);
};
