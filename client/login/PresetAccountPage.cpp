/*
 * Shows the preset accounts and applies each change to the page's own copy, accounts_, which the
 * caller fetches with Accounts(). After a change the rows are rebuilt from that copy by Refill(),
 * so list and data keep the same order and a row number is also an index into the accounts.
 */
#include "client/login/PresetAccountPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "client/login/AddUserDlg.h"
#include "client/login/LoginSettings.h"
#include "platform/qt/FindControl.h"

CPresetAccountPage::CPresetAccountPage(const shell::UserAccounts& accounts, QWidget* parent)
    : CEditListPage(parent), accounts_(accounts) {
  auto* warning = new QLabel(QStringLiteral("注意：勿在网吧等公共场所设置账号！"), this);
  warning->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0)"));
  platform::SetControlId(warning, 1398);
  layout_->insertWidget(0, new QLabel(QStringLiteral("预设账号方便用户登录。"), this));
  layout_->addWidget(warning);
  Refill();
}

void CPresetAccountPage::Refill() {
  std::vector<std::string> rows;
  for (const shell::UserAccount& account : accounts_.accounts) rows.push_back(PresetAccountLine(account));
  ShowRows(rows, accounts_.currentSel);
}

void CPresetAccountPage::OnAdd() {
  if (CAddUserDlg(accounts_, CAddUserDlg::kAdd, this).exec() == QDialog::Accepted) Refill();
}

void CPresetAccountPage::OnModify() {
  const int row = SelectedRow();
  if (row < 0) return;
  // The dialog is given no row number, only accounts_, so the selection must be stored there
  // first.
  accounts_.currentSel = row;
  if (CAddUserDlg(accounts_, CAddUserDlg::kModify, this).exec() == QDialog::Accepted) Refill();
}

void CPresetAccountPage::OnRemove() {
  const int row = SelectedRow();
  if (row < 0 || static_cast<size_t>(row) >= accounts_.accounts.size()) return;
  accounts_.accounts.erase(accounts_.accounts.begin() + row);
  // Must follow the erase, because the new selection is worked out from the number of accounts
  // that remain.
  accounts_.currentSel = SelectionAfterRemoval(row, static_cast<int>(accounts_.accounts.size()));
  Refill();
}
