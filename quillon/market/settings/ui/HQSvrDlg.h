// The dialog in which the user enters or edits one quote site: name,
// address, port, user name and password. The caller fills the fields
// before showing it and writes them into the site list after OK.
#pragma once

#include "quillon/market/settings/HqSrvRegKey.h"
#include "quillon/market/settings/ui/FieldsDlg.h"

#include <string>

class QLineEdit;

class CHQSvrDlg : public CFieldsDlg {
  Q_OBJECT

 public:
  enum {
    IDD = 176,
    IDC_PASSWORD = 1047,
    IDC_IP = 1048,
    IDC_PORT = 1049,
    IDC_USERNAME = 1050,
    IDC_NAME = 1051,
  };

  // A site without a name is new: it starts with the defaults given (see
  // CHqSrvRegKey::GetNewSiteDefaults).
  explicit CHQSvrDlg(HqSiteDefaults defaults, QWidget* parent = nullptr);

  void OnOK() override;

  std::string m_strName;
  std::string m_strPassword;
  int m_nPort = 0;
  std::string m_strUserName;
  std::string m_strIp;

 protected:
  void OnInitDialog() override;

 private:
  void ShowFields();
  void ReadFields();

  HqSiteDefaults m_Defaults;
  // Child widgets, owned by the dialog's widget tree.
  QLineEdit* m_Name = nullptr;
  QLineEdit* m_Password = nullptr;
  QLineEdit* m_Port = nullptr;
  QLineEdit* m_UserName = nullptr;
  QLineEdit* m_Ip = nullptr;
};
