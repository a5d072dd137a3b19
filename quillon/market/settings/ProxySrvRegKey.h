// The proxy list of the registry (Software\Hollis\ProxySvr): one numbered
// group of values per proxy (Ip0, Port0, UserName0, PassWord0, ProxyType0,
// IsUserVerify0, ...), whether to use a proxy and which one. The proxy
// dialog's four kinds map onto a stored type and a user-check flag; the
// chosen proxy maps onto a quote session's proxy mode.
#pragma once

#include "platform/Registry.h"
#include "platform/RegistryKeys.h"

#include <string>
#include <string_view>

inline constexpr const char* kProxySvrKeyPath = platform::kQuoteProxyKey;

// Stored proxy types.
inline constexpr int kProxyTypeHttp = 0;
inline constexpr int kProxyTypeSocks5 = 2;

// Proxy modes of the quote sessions, numbered as the sessions take them.
enum QuoteProxyMode : int {
  kQuoteProxyNone = 0,
  kQuoteProxyHttp = 1,
  kQuoteProxySocks5 = 2,
};

class CProxySrvRegKey : public platform::RegKey {
 public:
  CProxySrvRegKey() = default;
  ~CProxySrvRegKey() override = default;

  // Creates or opens the key, closing an open key first.
  platform::RegResult Open();

  // 0 or 1: any non-zero stored value is 1.
  int GetIsUseProxy() const;
  int GetProxyServerCount() const;
  int GetCursel() const;
  [[nodiscard]] bool SetIsUseProxy(int use);  // writes 0 or 1
  [[nodiscard]] bool SetProxyServerCount(int count);
  [[nodiscard]] bool SetCursel(int index);

  std::string GetIp(int index) const;
  int GetPort(int index) const;
  std::string GetUserName(int index) const;
  std::string GetPassWord(int index);
  int GetProxyType(int index) const;
  int GetIsUserVerify(int index) const;  // 0 or 1
  [[nodiscard]] bool SetIp(int index, std::string_view ip);
  [[nodiscard]] bool SetPort(int index, int port);
  [[nodiscard]] bool SetUserName(int index, std::string_view userName);
  [[nodiscard]] bool SetPassWord(int index, std::string_view password);
  [[nodiscard]] bool SetProxyType(int index, int type);
  [[nodiscard]] bool SetIsUserVerify(int index, int verify);  // writes 0 or 1
};

// The kinds of the proxy dialog: 0 "HTTP", 1 "HTTP用户验证", 2 "socks5",
// 3 "socks5用户验证".
inline constexpr int kProxyKindCount = 4;
// The stored type of a kind: 0 for kinds 0 and 1, 2 for kinds 2 and 3.
int ProxyTypeOfKind(int kind);
// Whether the kind sends user name and password (kinds 1 and 3).
bool IsUserVerifyKind(int kind);
// The port a kind starts with: 80 for HTTP, 1080 for SOCKS5.
int DefaultPortOfKind(int kind);
// The kind of a stored proxy; -1 for a type the dialog does not know.
int ProxyKindOf(int type, bool userVerify);

// The proxy to connect through, as a quote session takes it.
struct ChosenProxy {
  QuoteProxyMode mode = kQuoteProxyNone;
  std::string host;
  int port = 0;
  bool userVerify = false;
  std::string userName;
  std::string password;
};

enum class ProxyChoice {
  kDirect,  // no proxy: the list cannot be opened, is off, Cursel is negative,
            // or the chosen proxy's type is neither HTTP nor SOCKS5
  kProxy,   // connect through the proxy
};

// Reads the chosen proxy of the list, as every quote session takes it. The
// socket negotiates only HTTP and SOCKS5, so a stored type of any other
// value (the dialog never writes one) connects directly.
ProxyChoice ReadChosenProxy(ChosenProxy& proxy);
