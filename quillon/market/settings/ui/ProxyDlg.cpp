/*
 * Edits one proxy, with the kind chosen in the combo box deciding the default port and whether the
 * user fields can be used. The members are the working copy: a change of kind reads the boxes into
 * them, adjusts them and shows them again. OK reads them once more and checks the address before
 * accepting.
 */
#include "quillon/market/settings/ui/ProxyDlg.h"

#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/market/settings/ProxySrvRegKey.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

CProxyDlg::CProxyDlg(QWidget* parent) : CFieldsDlg("代理服务器", parent) {
  m_Ip = AddEdit("IP:", IDC_IP);
  m_Port = AddPortEdit("端口:", IDC_PORT);
  m_Type = platform::MakeControl<QComboBox>(this, IDC_TYPE);
  // The position in this list is the kind kept in m_nType, so the order must match the functions
  // that take a kind.
  for (const char* kind : {"HTTP", "HTTP用户验证", "socks5", "socks5用户验证"}) m_Type->addItem(QString::fromUtf8(kind));
  AddRow("代理类型:", m_Type);
  m_UserName = AddEdit("用户名:", IDC_USERNAME);
  m_Password = AddEdit("密码:", IDC_PASSWORD);
  m_Password->setEchoMode(QLineEdit::Password);
  // Connected last: adding the first item moves the index from -1 to 0, and the slot would then
  // run before the user boxes exist.
  connect(m_Type, &QComboBox::currentIndexChanged, this, &CProxyDlg::OnSelchangeType);
}

int CProxyDlg::GetProxyType() const { return ProxyTypeOfKind(m_nType); }

// A stored proxy keeps its port and credentials: only a new one starts
// from the first kind's defaults.
void CProxyDlg::OnInitDialog() {
  if (m_nType < 0 || m_nType >= kProxyKindCount) {
    m_nType = 0;
    m_nPort = DefaultPortOfKind(0);
    m_strUserName.clear();
    m_strPassword.clear();
  }
  ShowFields();
  EnableUserFields();
}

void CProxyDlg::OnSelchangeType() {
  // Reads first so that a typed address survives the redisplay; the port is then replaced by the
  // new kind's default.
  ReadFields();
  if (IsUserVerifyKind(m_nType)) {
    m_strUserName.clear();
    m_strPassword.clear();
  }
  m_nPort = DefaultPortOfKind(m_nType);
  EnableUserFields();
  ShowFields();
}

void CProxyDlg::EnableUserFields() {
  const bool verify = IsUserVerifyKind(m_nType);
  m_UserName->setEnabled(verify);
  m_Password->setEnabled(verify);
}

void CProxyDlg::ShowFields() {
  // Without the blocker, setting the index of a stored proxy would run OnSelchangeType, which
  // replaces the stored port with the default and reads back boxes not yet filled.
  const QSignalBlocker blocker(m_Type);
  m_Password->setText(QString::fromStdString(m_strPassword));
  m_Port->setText(QString::number(m_nPort));
  m_Type->setCurrentIndex(m_nType);
  m_UserName->setText(QString::fromStdString(m_strUserName));
  m_Ip->setText(QString::fromStdString(m_strIp));
}

void CProxyDlg::ReadFields() {
  m_strPassword = m_Password->text().toStdString();
  m_nPort = m_Port->text().toInt();
  m_nType = m_Type->currentIndex();
  m_strUserName = m_UserName->text().toStdString();
  m_strIp = m_Ip->text().toStdString();
}

void CProxyDlg::OnOK() {
  ReadFields();
  if (!CheckAddress(m_strIp, m_nPort)) return;
  accept();
}
