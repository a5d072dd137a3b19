/*
 * A modal form for one quote site. The caller's site values live in members, and the edit boxes
 * are only a view of them: ShowFields copies members to boxes, ReadFields copies boxes back. The
 * first show fills the boxes, so values must be in the members before then; OK reads them back,
 * and the dialog closes as accepted only with a name and an address.
 */
#include "quillon/market/ui/HQSvrDlg.h"

#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* AddField(QWidget* parent, QFormLayout* form, const char* label, int id) {
  auto* edit = new QLineEdit(parent);
  platform::SetControlId(edit, id);
  form->addRow(QString::fromUtf8(label), edit);
  return edit;
}

QString ToQt(const std::string& text) { return QString::fromStdString(text); }
std::string FromQt(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

CHQSvrDlg::CHQSvrDlg(HqSiteDefaults defaults, QWidget* parent) : QDialog(parent), m_Defaults(std::move(defaults)) {
  setWindowTitle(QString::fromUtf8("站点信息"));
  auto* form = new QFormLayout;
  m_Name = AddField(this, form, "站点名称:", IDC_NAME);
  m_Ip = AddField(this, form, "IP:", IDC_IP);
  m_Port = AddField(this, form, "端口:", IDC_PORT);
  m_UserName = AddField(this, form, "用户名:", IDC_USERNAME);
  m_Password = AddField(this, form, "密码:", IDC_PASSWORD);
  m_Port->setValidator(new QIntValidator(0, 65535, m_Port));
  m_Password->setEchoMode(QLineEdit::Password);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QString::fromUtf8("确定(&O)"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(QString::fromUtf8("取消(C)"), QDialogButtonBox::RejectRole);
  platform::SetControlId(ok, 1);
  platform::SetControlId(cancel, 2);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CHQSvrDlg::OnOK);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

void CHQSvrDlg::showEvent(QShowEvent* event) {
  // Runs on the first show only: showing the dialog again after hiding it must not overwrite what
  // the user has typed.
  if (!m_bInitialised) {
    m_bInitialised = true;
    OnInitDialog();
  }
  QDialog::showEvent(event);
}

void CHQSvrDlg::OnInitDialog() {
  // An empty name marks a new site, which starts from the defaults. The address has no default, so
  // m_strIp stays as it was and the user must supply it if it is empty.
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
  // An empty port box gives 0, because toInt returns 0 for text that is not a number.
  m_nPort = m_Port->text().toInt();
  m_strUserName = FromQt(m_UserName);
  m_strIp = FromQt(m_Ip);
}

void CHQSvrDlg::OnOK() {
  ReadFields();
  // Only the name and address are required. The members already hold the rejected input here, but
  // the dialog stays open and the next OK reads the boxes afresh.
  if (m_strName.empty() || m_strIp.empty()) {
    platform::MessageBox(this, "请输入完整信息!", "输入出错", platform::MB_ICONERROR | platform::MB_OKCANCEL);
    return;
  }
  accept();
}
