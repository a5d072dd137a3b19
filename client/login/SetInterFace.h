// "界面设置": the idle time and what happens after it, how many clients
// may run at once, where the main window stands and the page it starts
// with. The values are taken back only when the page was shown; the check
// box "交易登陆后不自动登陆岚曜通" acts on the program's setting at once.
#pragma once

#include <QWidget>

#include "client/shell/ClientSettings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CSetInterFace : public QWidget {
 public:
  // live: the program's settings, whose messaging choice the check box
  // changes at once.
  CSetInterFace(shell::InterfaceSettings& live, QWidget* parent);
  // The values of the page, or those it was given when it was never shown.
  shell::InterfaceSettings Values() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Fill();

  shell::InterfaceSettings& live_;
  shell::InterfaceSettings values_;
  bool initialised_ = false;
  QLineEdit* minutes_;
  QButtonGroup* idleAction_;
  QButtonGroup* instances_;
  QButtonGroup* position_;
  QComboBox* startFunction_;
  QCheckBox* noMessaging_;
};
