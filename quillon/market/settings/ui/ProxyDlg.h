// The dialog in which the user enters or edits one proxy: address, port,
// kind (HTTP or SOCKS5, each with or without a user check), user name and
// password. The caller fills the fields before showing it (m_nType from
// ProxyKindOf for a stored proxy, -1 for a new one) and stores them after
// OK.
#pragma once

#include "quillon/market/settings/ui/FieldsDlg.h"

#include <string>

class QComboBox;
class QLineEdit;

class CProxyDlg : public CFieldsDlg {
  Q_OBJECT

 public:
  enum {
    IDD = 174,
    IDC_TYPE = 1045,
    IDC_PASSWORD = 1047,
    IDC_IP = 1048,
    IDC_PORT = 1049,
    IDC_USERNAME = 1050,
  };

  explicit CProxyDlg(QWidget* parent = nullptr);

  // The stored type of the chosen kind: 0 HTTP, 2 SOCKS5.
  int GetProxyType() const;

  void OnSelchangeType();
  void OnOK() override;

  std::string m_strPassword;
  int m_nPort = 0;
  int m_nType = -1;  // the kind; -1 for a new proxy
  std::string m_strUserName;
  std::string m_strIp;

 protected:
  void OnInitDialog() override;

 private:
  void ShowFields();
  void ReadFields();
  void EnableUserFields();

  // Child widgets, owned by the dialog's widget tree.
  QLineEdit* m_Password = nullptr;
  QLineEdit* m_Port = nullptr;
  QComboBox* m_Type = nullptr;
  QLineEdit* m_UserName = nullptr;
  QLineEdit* m_Ip = nullptr;
};
