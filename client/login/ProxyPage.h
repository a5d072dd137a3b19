// "代理服务器": the proxy the trade sessions go through: none, HTTP/1.1,
// SOCKS5 or SOCKS4, its address and port, and for HTTP and SOCKS5 a user
// and password when the proxy asks for them.
#pragma once

#include <QWidget>

#include "client/shell/ClientSettings.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

class CProxyPage : public QWidget {
 public:
  CProxyPage(const shell::ProxySettings& proxy, QWidget* parent);
  // The values as entered.
  shell::ProxySettings Proxy() const;
  // The page's check before the sheet ends with OK: false, with the message
  // shown and the focus on the field, when a proxy lacks address or port.
  bool Check();

 private:
  void EnableFields();

  QButtonGroup* types_;
  QLineEdit* address_;
  QLineEdit* port_;
  QCheckBox* userCheck_;
  QLineEdit* user_;
  QLineEdit* password_;
};
