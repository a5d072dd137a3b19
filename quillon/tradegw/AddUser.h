// One preset account of the settings ("添加账号" / "修改账号"): its type
// and text, given back on OK; an empty account is refused.
#pragma once

#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;

namespace tradegw {

class AddUser : public QDialog {
 public:
  // `account` null: add mode.
  AddUser(const std::string* account, int type, QWidget* parent = nullptr);
  const std::string& Account() const { return account_; }
  int Type() const { return type_; }
  void accept() override;

 private:
  std::string account_;
  int type_ = 0;
  QComboBox* types_;
  QLineEdit* edit_;
  QLabel* prompt_;
};

}  // namespace tradegw
