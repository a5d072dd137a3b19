/*
 * Puts the four settings pages into one tabbed dialog and decides when OK may close it. The
 * constructor hands the pages their starting values; accept() lets the proxy page object first,
 * then refuses unread lists, then passes what Values() gathers from the pages to the store
 * callback. The two flags taken at construction travel through to the result unchanged.
 */
#include "client/login/LoginSettingsSheet.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "client/login/PresetAccountPage.h"
#include "client/login/ProxyPage.h"
#include "client/login/SetInterFace.h"
#include "client/login/TradeServerPage.h"
#include "client/shell/SaveFailure.h"
#include "platform/qt/WidgetKit.h"

// tabs_ is declared ahead of the pages, so it already exists when it becomes their parent.
CLoginSettingsSheet::CLoginSettingsSheet(const LoginSettingsValues& values, shell::InterfaceSettings& live,
                                         QWidget* parent)
    : QDialog(parent),
      automaticFixed_(values.automaticFixed),
      serversUnread_(values.tradeServersUnread),
      tabs_(new QTabWidget(this)),
      accounts_(new CPresetAccountPage(values.accounts, tabs_)),
      servers_(new CTradeServerPage(values.tradeServers, values.selectedSite, values.automatic,
                                    values.automaticFixed, tabs_)),
      proxy_(new CProxyPage(values.proxy, tabs_)),
      interface_(new CSetInterFace(live, tabs_)) {
  setWindowTitle(QStringLiteral("设置"));
  tabs_->addTab(accounts_, QStringLiteral("预设账号"));
  tabs_->addTab(servers_, QStringLiteral("交易服务器"));
  tabs_->addTab(proxy_, QStringLiteral("代理服务器"));
  tabs_->addTab(interface_, QStringLiteral("界面设置"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(platform::MakeOkCancelButtons(this, QStringLiteral("确定"), QStringLiteral("取消")));
}

void CLoginSettingsSheet::accept() {
  if (!proxy_->Check()) {
    tabs_->setCurrentWidget(proxy_);
    return;
  }
  // Checked before the store is called: saving now would replace lists that were never read.
  if (serversUnread_ || accounts_->Accounts().unread) {
    shell::TellStoreUnread(this);
    return;
  }
  // With no store set, OK closes the sheet without saving.
  if (store_ && !store_(Values())) {
    shell::TellSaveFailed(this);
    return;
  }
  QDialog::accept();
}

LoginSettingsValues CLoginSettingsSheet::Values() const {
  LoginSettingsValues values;
  values.accounts = accounts_->Accounts();
  values.tradeServers = servers_->List();
  values.selectedSite = servers_->Selected();
  values.automatic = servers_->Automatic();
  values.automaticFixed = automaticFixed_;
  values.tradeServersUnread = serversUnread_;
  values.proxy = proxy_->Proxy();
  values.ui = interface_->Values();
  return values;
}
