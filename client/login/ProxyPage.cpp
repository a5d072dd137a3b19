/*
 * Lets the user edit the proxy settings and hands them back as entered. The constructor fills the
 * widgets from the stored settings, EnableFields() greys out what the chosen type does not use,
 * and Proxy() builds a new settings value from the widgets. Check() is meant to run before the
 * values are taken over, since Proxy() itself checks nothing.
 */
#include "client/login/ProxyPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "client/login/LoginSettings.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace {

constexpr int kMaxAddress = 50;
constexpr int kMaxPortDigits = 6;
constexpr int kMaxUser = 49;
constexpr int kMaxPassword = 20;
constexpr int kNoProxy = 0;
constexpr int kSocks4 = 1;

}  // namespace

// A stored port of 0 shows as an empty field, and Proxy() reads an empty field back as 0.
CProxyPage::CProxyPage(const shell::ProxySettings& proxy, QWidget* parent)
    : QWidget(parent),
      types_(new QButtonGroup(this)),
      address_(new QLineEdit(QString::fromStdString(proxy.ip), this)),
      port_(new QLineEdit(proxy.port ? QString::number(proxy.port) : QString(), this)),
      userCheck_(new QCheckBox(QStringLiteral("代理服务器需要身份验证"), this)),
      user_(new QLineEdit(QString::fromStdString(proxy.user), this)),
      password_(new QLineEdit(QString::fromStdString(proxy.password), this)) {
  auto* layout = new QFormLayout(this);
  layout->addRow(new QLabel(QStringLiteral("代理服务器适用于在局域网中通过代理上互联\n网的情况。具体设置，请向网络管理员咨询。"), this));
  // The stored type numbers: 0 none, 1 SOCKS4, 2 SOCKS5, 3 HTTP.
  const std::tuple<const char*, int, int> types[] = {
      {"不使用代理服务器", 0, 1383}, {"HTTP/1.1", 3, 1386}, {"SOCKS5", 2, 1385}, {"SOCKS4", 1, 1384}};
  // The order on the page differs from the stored numbers. Each button's group id is its stored
  // number, so checkedId() can be saved without a translation.
  for (const auto& [text, type, id] : types) {
    auto* button = new QRadioButton(QString::fromUtf8(text), this);
    platform::SetControlId(button, id);
    types_->addButton(button, type);
    layout->addRow(button);
  }
  // A stored type without a button gives null here; the page then falls back to no proxy, so one
  // button is checked from the start.
  QAbstractButton* stored = types_->button(proxy.type);
  (stored ? stored : types_->button(kNoProxy))->setChecked(true);
  // In Qt, setMaxLength also cuts text already in the field, so a longer stored value is shortened
  // as the page opens.
  address_->setMaxLength(kMaxAddress);
  port_->setMaxLength(kMaxPortDigits);
  port_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
  user_->setMaxLength(kMaxUser);
  password_->setMaxLength(kMaxPassword);
  password_->setEchoMode(QLineEdit::Password);
  userCheck_->setChecked(proxy.socksCheck5 != 0);
  platform::SetControlIds({{address_, 1380}, {port_, 1381}, {user_, 1390}, {password_, 1391}, {userCheck_, 1146}});
  layout->addRow(QStringLiteral("地址："), address_);
  layout->addRow(QStringLiteral("端口："), port_);
  layout->addRow(userCheck_);
  layout->addRow(QStringLiteral("用户名："), user_);
  layout->addRow(QStringLiteral("密码："), password_);
  // idClicked comes only from the user's clicks, not from setChecked(), which is why the
  // constructor calls EnableFields() itself at the end.
  connect(types_, &QButtonGroup::idClicked, this, [this] { EnableFields(); });
  connect(userCheck_, &QCheckBox::toggled, this, [this] { EnableFields(); });
  EnableFields();
}

void CProxyPage::EnableFields() {
  const int type = types_->checkedId();
  const bool proxy = type != kNoProxy;
  // SOCKS4 has no password, so with it the check box and both credential fields stay disabled.
  const bool credentials = proxy && type != kSocks4;
  address_->setEnabled(proxy);
  port_->setEnabled(proxy);
  userCheck_->setEnabled(credentials);
  user_->setEnabled(credentials && userCheck_->isChecked());
  password_->setEnabled(credentials && userCheck_->isChecked());
}

// Disabled fields are read as well, so an address or password typed earlier is kept when the user
// switches to another type.
shell::ProxySettings CProxyPage::Proxy() const {
  shell::ProxySettings proxy;
  proxy.type = types_->checkedId();
  proxy.ip = address_->text().toStdString();
  proxy.port = port_->text().toInt();
  proxy.socksCheck5 = userCheck_->isChecked() ? 1 : 0;
  proxy.user = user_->text().toStdString();
  proxy.password = password_->text().toStdString();
  return proxy;
}

bool CProxyPage::Check() {
  const shell::ProxySettings proxy = Proxy();
  // Null means there is nothing to refuse. Otherwise the focus goes to the address if that is
  // empty, and to the port in the remaining case.
  const char* refusal = CheckProxy(proxy);
  if (refusal == nullptr) return true;
  platform::MessageBox(this, refusal);
  (proxy.ip.empty() ? address_ : port_)->setFocus();
  return false;
}
