/*
 * Edits one proxy entry: address, port, kind and credentials. Members hold the values and the
 * widgets mirror them through ShowFields and ReadFields, as on the first show, on a change of kind
 * and on OK. The kind is the index in the combo box, and the helpers from ProxySrvRegKey.h turn
 * that index into a proxy type, a default port and whether a user name and password apply.
 */
#include "quillon/market/ui/ProxyDlg.h"

#include "platform/qt/FindControl.h"
#include "quillon/market/ProxySrvRegKey.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QLineEdit* AddField(QWidget* parent, QFormLayout* form, const char* label, int id) {
  auto* edit = new QLineEdit(parent);
  platform::SetControlId(edit, id);
  form->addRow(QString::fromUtf8(label), edit);
  return edit;
}

}  // namespace

CProxyDlg::CProxyDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8("代理服务器"));
  auto* form = new QFormLayout;
  m_Ip = AddField(this, form, "IP:", IDC_IP);
  m_Port = AddField(this, form, "端口:", IDC_PORT);
  m_Type = new QComboBox(this);
  platform::SetControlId(m_Type, IDC_TYPE);
  // The order of these entries is the kind number kept in m_nType, so it must agree with what the
  // kind helpers expect.
  for (const char* kind : {"HTTP", "HTTP用户验证", "socks5", "socks5用户验证"}) m_Type->addItem(QString::fromUtf8(kind));
  form->addRow(QString::fromUtf8("代理类型:"), m_Type);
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
  connect(ok, &QPushButton::clicked, this, &CProxyDlg::OnOK);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Connected after the items are added: the first addItem moves the index from -1 to 0, which
  // would otherwise run the handler before the dialog has its values.
  connect(m_Type, &QComboBox::currentIndexChanged, this, &CProxyDlg::OnSelchangeType);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

int CProxyDlg::GetProxyType() const { return ProxyTypeOfKind(m_nType); }

void CProxyDlg::showEvent(QShowEvent* event) {
  if (!m_bInitialised) {
    m_bInitialised = true;
    OnInitDialog();
  }
  QDialog::showEvent(event);
}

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
  // Read first, so that an address typed before the kind was changed survives the ShowFields
  // below.
  ReadFields();
  // A kind that verifies users starts with blank credentials; for the other kinds the text stays
  // visible in disabled boxes.
  if (IsUserVerifyKind(m_nType)) {
    m_strUserName.clear();
    m_strPassword.clear();
  }
  // Replaces whatever port was typed, since each choice of kind brings its own default.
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
  // Without the blocker, setCurrentIndex could signal a change of kind and run OnSelchangeType,
  // which would replace a stored port with the default and clear stored credentials.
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
  accept();
}
