// The trading client's end of the trade bridge: a hidden message window
// that receives the analysis program's copy-data messages for the main
// window, turns its orders and questions into trade requests of its own,
// and turns their answers into bridge replies.
//
// Its port only takes messages of the same user (the sockets live in the
// user's private folder, and the peer's user is checked besides). Answers
// are bounded: rows are read only within the answer, an accounts answer
// carries at most kMaxBridgeAccounts rows, and a positions answer in
// several parts is answered once, after its last part.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/BridgeRecords.h"
#include "common/TradeRequest.h"
#include "common/trade/AnswerRows.h"
#include "platform/qt/CopyData.h"
#include "platform/qt/MessageWindow.h"

namespace bridge {

// One shareholder account of the login, as the bridge reports it.
struct BridgeShareholder {
  std::string code;  // raw GB2312
  char market = 0;
  char currency = 0;
};

// What the bridge asks of the trading client's main frame.
class CCopyDataOwner {
 public:
  virtual ~CCopyDataOwner() = default;
  // Sends a trade request with `requester` as the window its answer goes
  // to (kSubmitSent and kin).
  virtual int SubmitBridgeRequest(std::span<const uint8_t> request, platform::HWND requester) = 0;
  // Sends the funds ('8') or positions ('6') query of the logged-in
  // customer for the requester.
  virtual int SubmitBridgeQuery(uint8_t functionCode, platform::HWND requester) = 0;
  // The login's fund account and shareholder accounts.
  virtual std::string FundAccount() const = 0;
  virtual std::vector<BridgeShareholder> Shareholders() const = 0;
  // The document's positions and funds lists, which the pages show too.
  virtual void ClearPositionList() = 0;
  virtual void AppendPositionRow(std::span<const uint8_t> row) = 0;
  virtual void ClearFundsList() = 0;
  virtual void AppendFundsRow(std::span<const uint8_t> row) = 0;
  // Opens the day's orders page and brings the main window to the front.
  virtual void ShowTradeWindow() = 0;
};

class CCopyDataWnd : public platform::MessageWindow {
 public:
  // Receives the copy-data messages sent to `mainWindow`, the trading
  // client's main window; `analysisWindow` is the window given on the
  // command line (" -h%d"), 0 when none.
  CCopyDataWnd(CCopyDataOwner& owner, platform::HWND mainWindow, platform::HWND analysisWindow);
  ~CCopyDataWnd() override;

  bool IsListening() const { return port_ && port_->IsListening(); }
  platform::HWND AnalysisWindow() const { return analysisWindow_; }

  // Replies; nothing is sent without an analysis window.
  void SendLoginState(int32_t state, platform::HWND window);
  void AnswerHeartbeat();
  void SendBuyResult(const std::string& text);
  void SendSellResult(const std::string& text);
  void SendAccounts();
  void SendHolding(const BridgeHoldingRecord& holding);
  void SendPriceAnswer(int32_t quantity);
  void SendShowStock(const BridgeStockRecord& record);

  void OnBuyOrder(const BridgeOrderRecord& order);
  void OnSellOrder(const BridgeOrderRecord& order);
  void OnMaxQuantityQuery(const BridgeOrderRecord& question);
  void OnSetPeerWindow(const BridgePeerRecord& peer);

  // The dispatch of incoming messages; result 0.
  platform::LRESULT OnCopyData(const platform::CopyDataMessage& message);
  // One answer of a bridge request (the answer's whole bytes).
  void OnTradeAnswer(std::span<const uint8_t> answer);
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  void Send(std::span<const uint8_t> data);
  void SubmitOrder(const BridgeOrderRecord& order, uint8_t functionCode);
  void OnOrderAnswer(const TradeAnswer& answer, std::span<const uint8_t> bytes);
  void OnPositionsAnswer(const TradeAnswer& answer, bool lastPart);
  void OnFundsAnswer(const TradeAnswer& answer, bool lastPart);
  void OnMaxQuantityAnswer(const TradeAnswer& answer);
  void AnswerPosition();

  CCopyDataOwner& owner_;
  platform::HWND mainWindow_;
  platform::HWND analysisWindow_;
  std::unique_ptr<platform::CopyDataPort> port_;
  BridgePositionQuery query_{};
  // The positions answer being gathered: complete before its first part.
  bool positionsComplete_ = true;
  std::optional<BridgeHoldingRecord> holding_;
  bool fundsComplete_ = true;
  std::vector<trade::FundsRow> funds_;
};

}  // namespace bridge
