// The analysis program's end of the trade bridge: it starts the trading
// client with this window's handle, learns from it whether a customer is
// logged in, keeps a heartbeat with it, and passes it the quick orders and
// questions of the quick-order dialogs, whose answers it delivers back.
//
// Only the client this bridge started may report its state: a JY_STATE of
// any other process is dropped, so another program of the same user cannot
// pose as the trading client and receive the orders.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "common/BridgeRecords.h"
#include "platform/qt/CopyData.h"
#include "platform/qt/MessageWindow.h"
#include "quillon/tradegw/FastOrderForm.h"

namespace tradegw {

inline constexpr uint32_t TIMER_TEST_JY = 20001;
inline constexpr uint32_t TIMER_TEST_JY_RETURN = 20002;
inline constexpr int kHeartbeatMs = 5000;

// What the bridge asks of the main frame.
class CTradeBridgeOwner {
 public:
  virtual ~CTradeBridgeOwner() = default;
  // The trading pane of the status bar.
  virtual void SetTradeStateText(const std::string& text) = 0;
  // JY_SHOW_STOCK: open the stock of that market and code, if it exists.
  virtual void ShowStock(int market, const std::string& code) = 0;
  // Quick buy ("21") or sell ("23") in the active view.
  virtual void OnQuickTrade(const std::string& text) = 0;
};

// An open quick-order dialog, registered with the bridge while it is open.
class CFastOrderHost {
 public:
  virtual ~CFastOrderHost() = default;
  virtual CFastOrderForm& Form() = 0;
  // The form changed from an answer: show it.
  virtual void FormChanged() = 0;
};

class CTradeBridge : public platform::MessageWindow {
 public:
  // `clientProgram` is the trading client's file in the program folder.
  CTradeBridge(CTradeBridgeOwner& owner, std::string clientProgram);
  ~CTradeBridge() override;

  // Starts the trading client with "-h<handle>" as its one argument.
  void OnTrade();
  // Keyboard-wizard codes "21", "22", "23": 1 when handled, else 0.
  int StartFastTrade(const std::string& text);

  // Senders; nothing is sent while no trading window is known.
  void SendTradeHeartbeat();
  void AskTradeAccounts();
  void SendTradeBuyOrder(const bridge::BridgeOrderRecord& order);
  void SendTradeSellOrder(const bridge::BridgeOrderRecord& order);
  void SendTradePriceQuery(const bridge::BridgeOrderRecord& question);
  void ShowTradeWindow();
  void AskTradePosition(const FastStock& stock);

  // The receiver of the client's messages; result 0.
  platform::LRESULT OnCopyData(const platform::CopyDataMessage& message);

  void RegisterFastBuy(CFastOrderHost* host) { fastBuy_ = host; }
  void RegisterFastSell(CFastOrderHost* host) { fastSell_ = host; }
  void UnregisterFastOrder(CFastOrderHost* host);

  int TradeState() const { return m_nTradeState; }
  platform::HWND TradeWindow() const { return m_hTradeWnd; }
  // The process that OnTrade started; tests set it for a client they run.
  void SetClientProcess(int pid) { clientPid_ = pid; }
  bool IsListening() const { return port_ && port_->IsListening(); }

  void OnTimer(uint32_t id) override;

 private:
  void Send(std::span<const uint8_t> data);
  void SendType(int32_t type);
  void SendOrder(const bridge::BridgeOrderRecord& order, int32_t type);
  void SetTradeLoginState(const bridge::BridgeStateRecord& state);
  void OnTradeAccounts(std::span<const uint8_t> data);
  void OnTradePosition(std::span<const uint8_t> data);
  void OnTradeQuantity(std::span<const uint8_t> data);
  void ShowOrderResult(std::span<const uint8_t> data);
  void OnShowStock(std::span<const uint8_t> data);
  void StopHeartbeat();

  CTradeBridgeOwner& owner_;
  std::string clientProgram_;
  std::unique_ptr<platform::CopyDataPort> port_;
  int clientPid_ = 0;
  platform::HWND m_hTradeWnd = 0;
  int m_nTradeState = 0;
  CFastOrderHost* fastBuy_ = nullptr;
  CFastOrderHost* fastSell_ = nullptr;
};

}  // namespace tradegw
