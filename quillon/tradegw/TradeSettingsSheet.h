// The trading login's settings sheet "设置": the preset accounts ("预设账号")
// and the trade sites ("交易服务器"). It works on copies; the login stores
// them when OK is pressed and takes them over when the sheet closes with
// OK, which it does only once they were stored.
#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>
#include <vector>

#include "common/ServerList.h"
#include "quillon/tradegw/TradeLoginStore.h"

class QListWidget;
class QPushButton;
class QRadioButton;

namespace tradegw {

// "交易服务器": the automatic choice, or one site chosen by hand from the
// built-in sites and the user's own, which can be added, changed and
// removed (the built-in ones cannot).
class CInternetIpDlg : public QWidget {
 public:
  CInternetIpDlg(std::vector<TradeEntryRecord> sites, int current, bool automatic, QWidget* parent);
  const std::vector<TradeEntryRecord>& Sites() const { return sites_; }
  int Current() const { return current_; }
  bool Automatic() const { return automatic_; }
  void OnAdd();
  void OnModify();
  void OnDelete();
  void SetAutomatic(bool automatic);

 private:
  void Refill();
  size_t OwnCount() const;

  std::vector<TradeEntryRecord> sites_;
  int current_;
  bool automatic_;
  QListWidget* list_;
  QRadioButton* auto_;
  QRadioButton* manual_;
  std::vector<QPushButton*> buttons_;
};

// "预设账号": the accounts that fill the login's account box.
class SetUser : public QWidget {
 public:
  SetUser(PresetAccounts accounts, QWidget* parent);
  const PresetAccounts& Accounts() const { return accounts_; }
  void OnAdd();
  void OnModify();
  void OnDelete();

 private:
  void Refill();

  PresetAccounts accounts_;
  QListWidget* list_;
};

class CTradeSettingsSheet : public QDialog {
 public:
  CTradeSettingsSheet(std::vector<TradeEntryRecord> sites, int currentSite, bool automatic,
                      PresetAccounts accounts, QWidget* parent = nullptr);
  CInternetIpDlg& SitePage() { return *sites_; }
  SetUser& AccountPage() { return *accounts_; }
  // Run by OK: the sheet closes only when it returns true, and otherwise
  // stays open with the user's edits (the saver has said why).
  void SetSaver(std::function<bool()> save) { save_ = std::move(save); }
  void accept() override;

 private:
  SetUser* accounts_;
  CInternetIpDlg* sites_;
  std::function<bool()> save_;
};

}  // namespace tradegw
