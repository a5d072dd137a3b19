// The link to the information server: sends the information login when the
// link is ready and delivers every pushed body; never part of the race of
// quote sites.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "quillon/market/link/Session.h"

// The program's account on the information server, a deployment setting.
struct InfoLoginSettings {
  std::string userName;
  std::string password = "807394";
};

// What the trading client's login stored for the information login: the
// scrambled account text and the customer class.
struct TradingClientAccount {
  std::string storedAccount;
  uint32_t customerClass = 0;
};

class CInfoSession : public CSession {
 public:
  static constexpr uint32_t kBodyLimit = 0xA00000;

  void SetLoginSettings(InfoLoginSettings settings) { m_settings = std::move(settings); }
  // Reads the trading client's stored values when the login is sent; no
  // value (the store cannot be opened) means no login is sent.
  void SetAccountSource(std::function<std::optional<TradingClientAccount>()> source) {
    m_accountSource = std::move(source);
  }

  void OnClose() override;
  void OnReceive() override;
  void OnConnect(int error) override;
  void Close() override;

 private:
  InfoLoginSettings m_settings;
  std::function<std::optional<TradingClientAccount>()> m_accountSource;
};
