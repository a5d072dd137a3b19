/*
 * Edits one quote site by copying between the public members and the edit boxes. The first show
 * fills the boxes from the members, with defaults for a new site; OK copies them back, checks them
 * and closes the dialog if they pass.
 */
#include "quillon/market/settings/ui/HQSvrDlg.h"

#include "platform/qt/MessageBox.h"

#include <QLineEdit>

namespace {

QString ToQt(const std::string& text) { return QString::fromStdString(text); }
std::string FromQt(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

CHQSvrDlg::CHQSvrDlg(HqSiteDefaults defaults, QWidget* parent)
    : CFieldsDlg("站点信息", parent), m_Defaults(std::move(defaults)) {
  m_Name = AddEdit("站点名称:", IDC_NAME);
  m_Ip = AddEdit("IP:", IDC_IP);
  m_Port = AddPortEdit("端口:", IDC_PORT);
  m_UserName = AddEdit("用户名:", IDC_USERNAME);
  m_Password = AddEdit("密码:", IDC_PASSWORD);
  m_Password->setEchoMode(QLineEdit::Password);
}

void CHQSvrDlg::OnInitDialog() {
  // An empty name marks a new site. The address is not among the defaults, so whatever the caller
  // set stays.
  if (m_strName.empty()) {
    m_strName = m_Defaults.name;
    m_nPort = m_Defaults.port;
    m_strUserName = m_Defaults.userName;
    m_strPassword = m_Defaults.password;
  }
  ShowFields();
}

void CHQSvrDlg::ShowFields() {
  m_Name->setText(ToQt(m_strName));
  m_Password->setText(ToQt(m_strPassword));
  m_Port->setText(QString::number(m_nPort));
  m_UserName->setText(ToQt(m_strUserName));
  m_Ip->setText(ToQt(m_strIp));
}

void CHQSvrDlg::ReadFields() {
  m_strName = FromQt(m_Name);
  m_strPassword = FromQt(m_Password);
  // An empty box gives 0, which the address check then refuses.
  m_nPort = m_Port->text().toInt();
  m_strUserName = FromQt(m_UserName);
  m_strIp = FromQt(m_Ip);
}

void CHQSvrDlg::OnOK() {
  ReadFields();
  if (m_strName.empty() || m_strIp.empty()) {
    // The answer is not used: either button leads back to the dialog for correction.
    platform::MessageBox(this, "请输入完整信息!", "输入出错", platform::MB_ICONERROR | platform::MB_OKCANCEL);
    return;
  }
  if (!CheckAddress(m_strIp, m_nPort)) return;
  accept();
}
