#include "client/frame/FrameSettingsSheet.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "client/frame/SetHqSite.h"
#include "client/login/PresetAccountPage.h"
#include "client/login/SetInterFace.h"
#include "client/shell/SaveFailure.h"
#include "platform/qt/WidgetKit.h"

CFrameSettingsSheet::CFrameSettingsSheet(shell::UserAccounts& accounts, shell::InterfaceSettings& settings,
                                         frame::QuoteSiteAccess quoteSites, QWidget* parent)
    : QDialog(parent),
      accounts_(accounts),
      settings_(settings),
      tabs_(new QTabWidget(this)),
      accountsPage_(new CPresetAccountPage(accounts, tabs_)),
      interface_(new CSetInterFace(settings, tabs_)),
      quoteSite_(new CSetHqSite(std::move(quoteSites), tabs_)) {
  setWindowTitle(QStringLiteral("设置"));
  tabs_->addTab(accountsPage_, QStringLiteral("预设账号"));
  tabs_->addTab(interface_, QStringLiteral("界面设置"));
  tabs_->addTab(quoteSite_, QStringLiteral("选择行情站点"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(platform::MakeOkCancelButtons(this, QStringLiteral("确定"), QStringLiteral("取消")));
}

void CFrameSettingsSheet::accept() {
  const shell::UserAccounts accounts = accountsPage_->Accounts();
  const shell::InterfaceSettings settings = interface_->Values();
  // Accounts the store could not give are not the user's: nothing is
  // stored over the stored ones, and the sheet stays open with the edits.
  if (accounts.unread) {
    shell::TellStoreUnread(this);
    return;
  }
  // Both are tried, each whole or not at all; the program takes the values
  // only once they are stored, and the sheet stays open with the edits.
  const bool accountsStored = shell::SaveUserAccounts(accounts);
  if (!shell::SaveInterfaceSettings(settings) || !accountsStored) {
    shell::TellSaveFailed(this);
    return;
  }
  accounts_ = accounts;
  settings_ = settings;
  QDialog::accept();
}
