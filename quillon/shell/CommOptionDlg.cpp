/*
 * Builds the dialog in code and moves values between its widgets and options_, the working copy of
 * both lists and the switches. The constructor creates the widgets, loads options_, then fills the
 * widgets from it. Each list edit goes through ApplyChange, which reads the widgets back, changes
 * options_ and redraws both boxes from it. Box rows and list positions therefore match, and the
 * handlers use the current row directly as an index. Additions and modifications report whether
 * they were stored, while a deletion stays in options_ until OnOK saves.
 */
#include "quillon/shell/CommOptionDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "quillon/market/settings/HqSrvRegKey.h"
#include "quillon/market/settings/ProxySrvRegKey.h"
#include "quillon/market/settings/ui/HQSvrDlg.h"
#include "quillon/market/settings/ui/ProxyDlg.h"
#include "platform/qt/WidgetKit.h"

namespace shell {

namespace {

// The upper bound, in minutes, for both the field's validator and the check in OnOK; the message
// text there spells out the same range.
constexpr int kMaxInterval = 9999;

// Passes the control back with its own type, so that creating a widget, tagging it with its id and
// assigning it fit in one expression.
template <typename T>
T* Control(int id, T* control) {
  return platform::WithControlId(control, id);
}

QPushButton* Button(QWidget* dialog, const char* text, int id) {
  return Control(id, new QPushButton(QString::fromUtf8(text), dialog));
}

QCheckBox* Check(QWidget* dialog, const char* text, int id) {
  return Control(id, new QCheckBox(QString::fromUtf8(text), dialog));
}

// Signals are blocked because clear() and the first addItem() change the current index, which
// would run EnableControls on a half-filled box. The index is set explicitly since Qt selects row
// 0 when an item enters an empty box; a selection of -1 leaves nothing chosen.
void FillBox(QComboBox* box, const std::vector<std::string>& labels, int selection) {
  const QSignalBlocker blocker(box);
  box->clear();
  for (const std::string& label : labels) box->addItem(QString::fromStdString(label));
  box->setCurrentIndex(selection);
}

// Splits the dialog's single kind into a proxy type and a 0/1 user-check flag; OnModifyProxy joins
// the two again with ProxyKindOf. The initializers are positional, so their order must follow
// ProxyEntry's members.
ProxyEntry FromDialog(const CProxyDlg& dialog) {
  return {dialog.m_strIp, dialog.m_nPort, dialog.m_strUserName, dialog.m_strPassword, dialog.GetProxyType(),
          IsUserVerifyKind(dialog.m_nType) ? 1 : 0, {}};
}

SiteEntry FromDialog(const CHQSvrDlg& dialog) {
  return {dialog.m_strName, dialog.m_strIp, dialog.m_nPort, dialog.m_strUserName, dialog.m_strPassword, {}};
}

}  // namespace

// The order matters: the widgets must exist before ShowLists fills them, and options_ must be
// loaded before anything is shown.
CCommOptionDlg::CCommOptionDlg(bool vip, DialogRunner runDialog, SiteAdded siteAdded, QWidget* parent)
    : QDialog(parent), vip_(vip), options_(vip), runDialog_(std::move(runDialog)), siteAdded_(std::move(siteAdded)) {
  setWindowTitle(QString::fromUtf8("通讯设置"));
  BuildControls();
  options_.Load();
  ShowLists();
  {
    // Both boxes are already connected to EnableControls, so they are silenced while being set;
    // one call at the end covers them all.
    const QSignalBlocker reconnect(m_AutoReconnect), proxy(m_UseProxy);
    m_AutoConnect->setChecked(options_.autoConnect != 0);
    m_AutoReconnect->setChecked(options_.autoReconnect != 0);
    m_UseProxy->setChecked(options_.useProxy != 0);
  }
  // An interval of 0 or less appears as an empty field, not as a number OnOK would refuse.
  m_Interval->setText(options_.interval > 0 ? QString::number(options_.interval) : QString());
  EnableControls();
}

void CCommOptionDlg::BuildControls() {
  m_Sites = Control(IDC_SITES, new QComboBox(this));
  m_Proxies = Control(IDC_PROXIES, new QComboBox(this));
  QPushButton* siteAdd = Button(this, "添加(&A)", IDC_SITE_ADD);
  m_SiteModify = Button(this, "修改(&M)", IDC_SITE_MODIFY);
  m_SiteDelete = Button(this, "删除(&D)", IDC_SITE_DELETE);
  m_ProxyAdd = Button(this, "添加(&B)", IDC_PROXY_ADD);
  m_ProxyModify = Button(this, "修改(&N)", IDC_PROXY_MODIFY);
  m_ProxyDelete = Button(this, "删除(&E)", IDC_PROXY_DELETE);
  m_ProxyLabel = Control(IDC_PROXY_LABEL, new QLabel(QString::fromUtf8("当前代理服务器:"), this));
  m_AutoConnect = Check(this, "启动后自动连接", IDC_AUTO_CONNECT);
  m_AutoReconnect = Check(this, "断开后自动连接", IDC_AUTO_RECONNECT);
  m_UseProxy = Check(this, "使用代理服务器", IDC_USE_PROXY);
  m_Interval = Control(IDC_INTERVAL, new QLineEdit(this));
  // The validator limits typing only: an empty field or "0" still counts as unfinished input, and
  // setText bypasses it, so OnOK checks the range again.
  m_Interval->setValidator(new QIntValidator(1, kMaxInterval, m_Interval));
  QPushButton* ok = Button(this, "确定(&O)", 1);
  QPushButton* cancel = Button(this, "取消(C)", 2);
  ok->setDefault(true);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QString::fromUtf8("当前主站:(点击左下角图标或站点名称可直接切换主站)"), this), 0, 0, 1, 4);
  grid->addWidget(m_Sites, 1, 0);
  grid->addWidget(siteAdd, 1, 1);
  grid->addWidget(m_SiteModify, 1, 2);
  grid->addWidget(m_SiteDelete, 1, 3);
  grid->addWidget(m_AutoConnect, 2, 0);
  auto* reconnect = new QHBoxLayout;
  reconnect->addWidget(m_AutoReconnect);
  reconnect->addWidget(new QLabel(QString::fromUtf8("断开时每隔"), this));
  reconnect->addWidget(m_Interval);
  reconnect->addWidget(new QLabel(QString::fromUtf8("分钟重新连接"), this));
  grid->addLayout(reconnect, 3, 0, 1, 4);
  grid->addWidget(m_UseProxy, 4, 0);
  grid->addWidget(m_ProxyLabel, 5, 0, 1, 4);
  grid->addWidget(m_Proxies, 6, 0);
  grid->addWidget(m_ProxyAdd, 6, 1);
  grid->addWidget(m_ProxyModify, 6, 2);
  grid->addWidget(m_ProxyDelete, 6, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 7, 0, 1, 4);

  connect(siteAdd, &QPushButton::clicked, this, &CCommOptionDlg::OnAddSite);
  connect(m_SiteModify, &QPushButton::clicked, this, &CCommOptionDlg::OnModifySite);
  connect(m_SiteDelete, &QPushButton::clicked, this, &CCommOptionDlg::OnDeleteSite);
  connect(m_ProxyAdd, &QPushButton::clicked, this, &CCommOptionDlg::OnAddProxy);
  connect(m_ProxyModify, &QPushButton::clicked, this, &CCommOptionDlg::OnModifyProxy);
  connect(m_ProxyDelete, &QPushButton::clicked, this, &CCommOptionDlg::OnDeleteProxy);
  connect(ok, &QPushButton::clicked, this, &CCommOptionDlg::OnOK);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_UseProxy, &QCheckBox::toggled, this, &CCommOptionDlg::EnableControls);
  connect(m_AutoReconnect, &QCheckBox::toggled, this, &CCommOptionDlg::EnableControls);
  connect(m_Sites, &QComboBox::currentIndexChanged, this, &CCommOptionDlg::EnableControls);
  connect(m_Proxies, &QComboBox::currentIndexChanged, this, &CCommOptionDlg::EnableControls);
}

// Selections come from options_, not from the boxes, so a change that moves the current entry is
// shown correctly.
void CCommOptionDlg::ShowLists() {
  std::vector<std::string> labels;
  for (const SiteEntry& site : options_.sites) labels.push_back(site.label);
  FillBox(m_Sites, labels, options_.currentSite);
  labels.clear();
  for (const ProxyEntry& proxy : options_.proxies) labels.push_back(proxy.label);
  FillBox(m_Proxies, labels, options_.currentProxy);
}

// The interval is left out because its text may be invalid; OnOK parses it separately.
void CCommOptionDlg::ReadControls() {
  options_.currentSite = m_Sites->currentIndex();
  options_.currentProxy = m_Proxies->currentIndex();
  options_.autoConnect = m_AutoConnect->isChecked() ? 1 : 0;
  options_.autoReconnect = m_AutoReconnect->isChecked() ? 1 : 0;
  options_.useProxy = m_UseProxy->isChecked() ? 1 : 0;
}

void CCommOptionDlg::ApplyChange(const std::function<bool()>& change) {
  // Must come before the change, which may itself move the current entry. With two sites and row 1
  // chosen, adding a site makes row 2 current; reading the boxes afterwards would put 1 back.
  ReadControls();
  if (!change()) {
    TellNotSaved();
    return;
  }
  ShowLists();
  // FillBox blocks the signals that normally trigger this, so the buttons are updated by hand.
  EnableControls();
}

void CCommOptionDlg::EnableControls() {
  const bool site = m_Sites->currentIndex() >= 0;
  const bool useProxy = m_UseProxy->isChecked();
  // Modify and delete need a chosen proxy as well as the switch, while adding needs the switch
  // alone.
  const bool proxy = useProxy && m_Proxies->currentIndex() >= 0;
  m_SiteModify->setEnabled(site);
  m_SiteDelete->setEnabled(site);
  m_Interval->setEnabled(m_AutoReconnect->isChecked());
  m_Proxies->setEnabled(useProxy);
  m_ProxyAdd->setEnabled(useProxy);
  m_ProxyLabel->setEnabled(useProxy);
  m_ProxyModify->setEnabled(proxy);
  m_ProxyDelete->setEnabled(proxy);
}

void CCommOptionDlg::OnAddSite() {
  CHqSrvRegKey list;
  HqSiteDefaults defaults;
  // If the site list cannot be opened, the entry dialog starts from default-constructed values.
  if (list.Open(vip_) == platform::kRegSuccess) defaults = list.GetNewSiteDefaults();
  CHQSvrDlg entry(defaults, this);
  if (runDialog_(entry) != QDialog::Accepted) return;
  ApplyChange([&] {
    if (!options_.AddSite(FromDialog(entry))) return false;
    // Reports the storage slot, not the row. With three stored sites, deleting the first and
    // adding one gives row 2 but slot 3, because the deletion is not stored yet.
    if (siteAdded_) siteAdded_(options_.sites.back().slot);
    return true;
  });
}

void CCommOptionDlg::OnModifySite() {
  const int index = m_Sites->currentIndex();
  if (index < 0) return;
  const SiteEntry& site = options_.sites[static_cast<size_t>(index)];
  // Empty defaults suffice here, since the fields are filled from the chosen site below.
  CHQSvrDlg entry(HqSiteDefaults{}, this);
  entry.m_strName = site.name;
  entry.m_strIp = site.address;
  entry.m_nPort = site.port;
  entry.m_strUserName = site.userName;
  entry.m_strPassword = site.password;
  if (runDialog_(entry) != QDialog::Accepted) return;
  ApplyChange([&] { return options_.ModifySite(index, FromDialog(entry)); });
}

void CCommOptionDlg::OnDeleteSite() {
  const int index = m_Sites->currentIndex();
  if (index < 0) return;
  // Returns true unconditionally because nothing is written at this point; a failure to store can
  // only show up in OnOK.
  ApplyChange([&] {
    options_.DeleteSite(index);
    return true;
  });
}

void CCommOptionDlg::OnAddProxy() {
  CProxyDlg entry(this);
  if (runDialog_(entry) != QDialog::Accepted) return;
  ApplyChange([&] { return options_.AddProxy(FromDialog(entry)); });
}

void CCommOptionDlg::OnModifyProxy() {
  const int index = m_Proxies->currentIndex();
  if (index < 0) return;
  const ProxyEntry& proxy = options_.proxies[static_cast<size_t>(index)];
  CProxyDlg entry(this);
  entry.m_strIp = proxy.address;
  entry.m_nPort = proxy.port;
  entry.m_strUserName = proxy.userName;
  entry.m_strPassword = proxy.password;
  // A stored type 1 is shown as SOCKS5, as the list always showed it.
  entry.m_nType = proxy.type == 1 ? 2 : ProxyKindOf(proxy.type, proxy.userCheck != 0);
  if (runDialog_(entry) != QDialog::Accepted) return;
  ApplyChange([&] { return options_.ModifyProxy(index, FromDialog(entry)); });
}

void CCommOptionDlg::OnDeleteProxy() {
  const int index = m_Proxies->currentIndex();
  if (index < 0) return;
  ApplyChange([&] {
    options_.DeleteProxy(index);
    return true;
  });
}

void CCommOptionDlg::OnOK() {
  // Has to run first, as the interval check below depends on the autoReconnect value it reads.
  ReadControls();
  bool valid = false;
  // Empty or non-numeric text leaves valid false. With reconnection off, such text or a "0" is
  // ignored and options_ keeps its earlier interval.
  const int interval = m_Interval->text().toInt(&valid);
  if (valid && interval >= 1 && interval <= kMaxInterval) {
    options_.interval = interval;
  } else if (options_.autoReconnect) {
    platform::MessageBox(this, "请输入正确的重新连接间隔(1-9999分钟)!", "输入出错", platform::MB_ICONERROR);
    return;
  }
  // A list the store would not take keeps the dialog open with the edits.
  if (!options_.Save()) {
    TellNotSaved();
    return;
  }
  accept();
}

void CCommOptionDlg::TellNotSaved() {
  // Unread() separates lists that could not be loaded from a write that failed, so the user learns
  // which of the two happened.
  platform::MessageBox(this, options_.Unread() ? "读取注册表失败!" : "保存设置失败!", "通讯设置", platform::MB_ICONERROR);
}

}  // namespace shell
