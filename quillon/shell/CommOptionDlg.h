// The communication options dialog: the quote sites and the proxies of
// the analysis program, the current site and proxy, automatic connection
// and reconnection. The lists are edited with the site and proxy entry
// dialogs; CCommOptions holds what is edited and stores it.
#pragma once

#include <QDialog>

#include <functional>

#include "quillon/shell/CommOptions.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

class CCommOptionDlg : public QDialog {
  Q_OBJECT

 public:
  enum {
    IDD = 172,
    IDC_SITES = 1003,
    IDC_SITE_DELETE = 1004,
    IDC_SITE_MODIFY = 1005,
    IDC_PROXY_DELETE = 1006,
    IDC_PROXY_MODIFY = 1007,
    IDC_PROXIES = 1025,
    IDC_USE_PROXY = 1042,
    IDC_SITE_ADD = 1044,
    IDC_PROXY_ADD = 1045,
    IDC_INTERVAL = 1046,
    IDC_AUTO_CONNECT = 1047,
    IDC_AUTO_RECONNECT = 1049,
    IDC_PROXY_LABEL = 1053,
  };

  // Runs an entry dialog modally and returns its result (a test answers in
  // place of the user).
  using DialogRunner = std::function<int(QDialog&)>;
  // Told where each added site is stored in the site list, so the frame
  // can connect to it.
  using SiteAdded = std::function<void(int)>;

  CCommOptionDlg(bool vip, DialogRunner runDialog, SiteAdded siteAdded, QWidget* parent = nullptr);

  void EnableControls();
  void OnAddSite();
  void OnModifySite();
  void OnDeleteSite();
  void OnAddProxy();
  void OnModifyProxy();
  void OnDeleteProxy();
  // Stores everything and closes; a reconnect interval that is not a
  // number of minutes above 0 is refused while reconnection is on, and a
  // store that does not take the options keeps the dialog open.
  void OnOK();

  const CCommOptions& GetOptions() const { return options_; }

 private:
  void BuildControls();
  void ShowLists();
  void ReadControls();
  // Keeps the switches as shown, makes one change of the lists and, when
  // it took place, shows the lists again; otherwise tells the user.
  void ApplyChange(const std::function<bool()>& change);
  // The options (or a change of them) were not stored: says why.
  void TellNotSaved();

  bool vip_;
  CCommOptions options_;
  DialogRunner runDialog_;
  SiteAdded siteAdded_;
  // Child widgets, owned by the dialog's widget tree.
  QComboBox* m_Sites = nullptr;
  QComboBox* m_Proxies = nullptr;
  QPushButton* m_SiteModify = nullptr;
  QPushButton* m_SiteDelete = nullptr;
  QPushButton* m_ProxyAdd = nullptr;
  QPushButton* m_ProxyModify = nullptr;
  QPushButton* m_ProxyDelete = nullptr;
  QLabel* m_ProxyLabel = nullptr;
  QCheckBox* m_AutoConnect = nullptr;
  QCheckBox* m_AutoReconnect = nullptr;
  QCheckBox* m_UseProxy = nullptr;
  QLineEdit* m_Interval = nullptr;
};

}  // namespace shell
