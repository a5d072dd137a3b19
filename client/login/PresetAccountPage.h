// "预设账号": the preset accounts of the settings sheet, added, changed and
// removed on a copy that the sheet hands back on OK.
#pragma once

#include "client/login/EditListPage.h"
#include "client/shell/ClientSettings.h"

class CPresetAccountPage : public CEditListPage {
 public:
  CPresetAccountPage(const shell::UserAccounts& accounts, QWidget* parent);
  const shell::UserAccounts& Accounts() const { return accounts_; }

 private:
  void OnAdd() override;
  void OnModify() override;
  void OnRemove() override;
  void OnSelect(int row) override { accounts_.currentSel = row; }
  void Refill();

  shell::UserAccounts accounts_;
};
