/*
 * Collects one preset account through a type list and a text edit. The constructor fills the
 * controls from the values it is given, and accept() copies them into account_ and type_, so the
 * getters give the user's input only after OK.
 */
#include "quillon/tradegw/AddUser.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/tradegw/DialogParts.h"
#include "quillon/tradegw/TradeLoginStore.h"

namespace tradegw {

AddUser::AddUser(const std::string* account, int type, QWidget* parent) : QDialog(parent) {
  setWindowTitle(account ? "修改账号" : "添加账号");
  types_ = platform::MakeControl<QComboBox>(this, 1104);
  for (const char* name : kAccountTypeNames) types_->addItem(name);
  edit_ = SettingsEdit(378, 12, this);
  prompt_ = platform::MakeControl<QLabel>(this, 1191);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(types_);
  layout->addWidget(edit_);
  layout->addWidget(prompt_);
  layout->addWidget(platform::MakeOkCancelButtons(this, QStringLiteral("确定"), QStringLiteral("取消")));
  // A type outside the list, such as -1, shows the first entry; add mode ignores the type passed
  // in.
  types_->setCurrentIndex(account && type >= 0 && type < kAccountTypeCount ? type : 0);
  if (account) edit_->setText(QString::fromStdString(*account));
  types_->setFocus();
}

void AddUser::accept() {
  if (edit_->text().isEmpty()) {
    prompt_->setText("请输入账号");
    edit_->setFocus();
    return;
  }
  account_ = edit_->text().toStdString();
  type_ = types_->currentIndex();
  QDialog::accept();
}

}  // namespace tradegw
