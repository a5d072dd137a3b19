// "设置": the settings sheet of the trading login, with the pages of the
// preset accounts, the trade sites, the proxy and the interface, in this
// order. Each page works on a copy of the program's values; OK stores them
// through the opener's store and then the opener takes them back (Values).
// A store that fails is told and keeps the sheet open with the edits; so do
// lists the store could not give, which are never stored over the stored
// ones.
#pragma once

#include <functional>
#include <vector>

#include <QDialog>

#include "client/shell/ClientSettings.h"
#include "common/ServerList.h"

class CPresetAccountPage;
class CProxyPage;
class CSetInterFace;
class CTradeServerPage;
class QTabWidget;

struct LoginSettingsValues {
  shell::UserAccounts accounts;
  std::vector<TradeEntryRecord> tradeServers;  // the visible entries, then the user's own
  bool tradeServersUnread = false;  // the store could not give the user's own servers
  int selectedSite = 0;
  bool automatic = true;
  bool automaticFixed = false;  // a hardware token is present
  shell::ProxySettings proxy;
  shell::InterfaceSettings ui;
};

class CLoginSettingsSheet : public QDialog {
 public:
  // live: the program's interface settings (the messaging choice acts at
  // once); values.ui is filled from them.
  CLoginSettingsSheet(const LoginSettingsValues& values, shell::InterfaceSettings& live, QWidget* parent);

  // Stores the values on OK; false when they could not be written.
  using Store = std::function<bool(const LoginSettingsValues&)>;
  void SetStore(Store store) { store_ = std::move(store); }

  // The values of the pages; meaningful after OK.
  LoginSettingsValues Values() const;
  // The proxy page's check comes first: a refused proxy keeps the sheet open
  // on that page.
  void accept() override;

 private:
  bool automaticFixed_;
  bool serversUnread_;
  QTabWidget* tabs_;
  CPresetAccountPage* accounts_;
  CTradeServerPage* servers_;
  CProxyPage* proxy_;
  CSetInterFace* interface_;
  Store store_;
};
