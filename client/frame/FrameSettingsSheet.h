// "设置" of the main frame: the preset accounts, the interface settings
// and the quote site, in this order. The pages edit copies; OK stores them
// and then copies them back into the program's settings. A store that
// fails is told and keeps the sheet open with the edits.
// The quote-site choice and the messaging check box act at once.
#pragma once

#include <QDialog>

#include "client/frame/QuoteSiteChoice.h"
#include "client/shell/ClientSettings.h"

class CPresetAccountPage;
class CSetHqSite;
class CSetInterFace;
class QTabWidget;

class CFrameSettingsSheet : public QDialog {
 public:
  CFrameSettingsSheet(shell::UserAccounts& accounts, shell::InterfaceSettings& settings,
                      frame::QuoteSiteAccess quoteSites, QWidget* parent);

  // Stores the accounts and the interface settings and copies them back.
  void accept() override;

  QTabWidget* Tabs() const { return tabs_; }

 private:
  shell::UserAccounts& accounts_;
  shell::InterfaceSettings& settings_;
  QTabWidget* tabs_;
  CPresetAccountPage* accountsPage_;
  CSetInterFace* interface_;
  CSetHqSite* quoteSite_;
};
