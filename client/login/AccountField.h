// The account part of the trading login: the account combo (1150) with
// the preset accounts, its label (1229, "资金账号" or "股东代码" by login
// mode), the masked field (1192) that takes the combo's place while
// "保护账号" (1024) is on, and "记住账号" (1025). The preset accounts follow
// the login mode: choosing an account picks its mode, choosing another
// mode picks the first preset account of that kind.
//
// The controls are children of the dialog; the dialog lays them out.
#pragma once

#include <string>

#include <QObject>
#include <QString>

#include "client/shell/ClientSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

class CAccountField : public QObject {
 public:
  // mode: the login-mode combo; accounts: the preset accounts, which a
  // remembered account joins.
  CAccountField(QWidget* dialog, QComboBox* mode, shell::UserAccounts& accounts);

  QComboBox* Combo() const { return combo_; }
  QLabel* Label() const { return label_; }
  QLineEdit* Masked() const { return masked_; }
  QCheckBox* Protect() const { return protect_; }
  QCheckBox* Remember() const { return remember_; }
  // The account as typed: the masked field's while protected.
  QString Text() const;
  // Where the key pad writes the account.
  QLineEdit* Target() const;

  // Lists the preset accounts and selects the current one.
  void Fill();
  // A preset account chosen: its mode becomes the login mode.
  void Select(int index);
  // The login mode changed: the label, and the first preset account of
  // that kind unless the chosen one is of it.
  void OnModeChanged();
  // client.ini of the folder: the option, and an account preset there.
  void Load(const std::string& programFolder);
  // After a successful login: the option, and a new account remembered as
  // a preset account and stored; false when either could not be written.
  [[nodiscard]] bool Save(const std::string& programFolder);

 private:
  void ApplyProtection();

  QComboBox* mode_;
  shell::UserAccounts& accounts_;
  QComboBox* combo_;
  QLabel* label_;
  QLineEdit* masked_;
  QCheckBox* protect_;
  QCheckBox* remember_;
};
