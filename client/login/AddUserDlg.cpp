/*
 * Edits one preset account directly in the caller's list: the constructor fills the fields from
 * the selected entry in modify mode, and accept writes them back or appends a new entry.
 * Cancelling leaves the list as it was, and a refused entry keeps the dialog open.
 */
#include "client/login/AddUserDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "common/AccountInput.h"
#include "client/login/LoginSettings.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace {

constexpr int kMaxAccountLength = 12;

}  // namespace

CAddUserDlg::CAddUserDlg(shell::UserAccounts& accounts, Mode mode, QWidget* parent)
    : QDialog(parent),
      accounts_(accounts),
      mode_(mode),
      type_(new QComboBox(this)),
      account_(new QLineEdit(this)),
      message_(new QLabel(this)) {
  setWindowTitle(mode == kAdd ? QStringLiteral("添加账号") : QStringLiteral("修改账号"));
  for (const char* text : kLoginModeTexts) type_->addItem(QString::fromUtf8(text));
  account_->setMaxLength(kMaxAccountLength);
  message_->setStyleSheet(QStringLiteral("color: rgb(168, 4, 77)"));
  // A selection of -1 becomes a huge unsigned number, so the one size comparison rejects both ends
  // of the range.
  const auto selected = static_cast<size_t>(accounts_.currentSel);
  if (mode == kModify && selected < accounts_.accounts.size()) {
    type_->setCurrentIndex(accounts_.accounts[selected].type);
    account_->setText(QString::fromStdString(accounts_.accounts[selected].account));
  }
  auto* buttons = platform::MakeOkCancelButtons(this, QStringLiteral("确定"), QStringLiteral("取消"));
  platform::SetControlIds({{type_, 1217}, {account_, 1059}, {message_, 1321}});
  auto* layout = new QFormLayout(this);
  layout->addRow(QStringLiteral("类型:"), type_);
  layout->addRow(QStringLiteral("账号:"), account_);
  layout->addRow(message_);
  layout->addRow(buttons);
  type_->setFocus();
}

void CAddUserDlg::accept() {
  if (account_->text().isEmpty()) {
    message_->setText(QStringLiteral("请输入账号"));
    account_->setFocus();
    return;
  }
  const shell::UserAccount entered{account_->text().toStdString(), type_->currentIndex()};
  if (mode_ == kModify) {
    const auto selected = static_cast<size_t>(accounts_.currentSel);
    // If the selection is outside the list nothing is changed, but the dialog still closes as
    // accepted.
    if (selected < accounts_.accounts.size()) accounts_.accounts[selected] = entered;
    QDialog::accept();
    return;
  }
  // Checked in add mode alone, since modifying an entry does not lengthen the list.
  if (accounts_.accounts.size() >= kMaxPresetAccounts) {
    platform::MessageBox(this, "最多可以只设置" + std::to_string(kMaxPresetAccounts) + "个账号!");
    return;
  }
  accounts_.accounts.push_back(entered);
  // The new entry is the last one: the third account gets index 2.
  accounts_.currentSel = static_cast<int>(accounts_.accounts.size()) - 1;
  QDialog::accept();
}
