/*
 * Connects the program with the trading client, a separate process, through copy-data messages.
 * OnTrade starts the client and tells it this window's handle; the client's JY_STATE message then
 * brings its own window, and until that arrives Send drops everything. Answers enter through
 * OnCopyData and go to the registered buy or sell form, to the owner or into a message box. While
 * logged in, a timer sends heartbeats, and a missing echo clears the window again.
 */
#include "quillon/tradegw/TradeBridge.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Trace.h"
#include "quillon/tradegw/TradeCodes.h"

namespace tradegw {

CTradeBridge::CTradeBridge(CTradeBridgeOwner& owner, std::string clientProgram)
    : owner_(owner), clientProgram_(std::move(clientProgram)) {
  // The handler captures this, so the port must not outlive the bridge.
  port_ = std::make_unique<platform::CopyDataPort>(
      GetHandle(), [this](const platform::CopyDataMessage& message) { return OnCopyData(message); });
}

CTradeBridge::~CTradeBridge() = default;

void CTradeBridge::OnTrade() {
  // Without the trading client installed beside the program the command
  // says so instead of doing nothing.
  if (!std::filesystem::is_regular_file(clientProgram_)) {
    platform::MessageBox("没有安装交易客户端，找不到交易程序:\n" + clientProgram_, "提示");
    return;
  }
  // The client learns where to send its messages from this argument: handle 1234 is passed as
  // "-h1234".
  const std::optional<int> pid = platform::StartProgramWithId(clientProgram_, {"-h" + std::to_string(GetHandle())});
  if (!pid) {
    platform::MessageBox("启动交易客户端失败!\n" + clientProgram_, "提示");
    return;
  }
  // OnCopyData accepts state messages from this process only; a later start replaces the id.
  clientPid_ = *pid;
}

// Returns 1 when the text is one of the three trade commands and 0 when it is not. "21" and "23"
// go to the owner even while the client is locked, whereas "22" then only shows a notice. When the
// client is not logged in, all three start it.
int CTradeBridge::StartFastTrade(const std::string& text) {
  const bool reachable = m_nTradeState == bridge::kTradeLoggedIn || m_nTradeState == bridge::kTradeLocked;
  if (text == "21" || text == "23") {
    if (reachable) {
      owner_.OnQuickTrade(text);
    } else {
      OnTrade();
    }
    return 1;
  }
  if (text != "22") return 0;
  if (m_nTradeState == bridge::kTradeLocked) {
    platform::MessageBox("交易客户端已锁定", "提示");
  } else if (m_nTradeState == bridge::kTradeLoggedIn) {
    ShowTradeWindow();
  } else {
    OnTrade();
  }
  return 1;
}

void CTradeBridge::Send(std::span<const uint8_t> data) {
  // Messages without a receiver are dropped, not queued for a later login.
  if (m_hTradeWnd == 0) return;
  platform::SendCopyData(m_hTradeWnd, 0, data);
}

void CTradeBridge::SendType(int32_t type) {
  // A message without content consists of its 32-bit type alone.
  const int32_t record = type;
  Send(bridge::BridgeBytes(record));
}

void CTradeBridge::SendOrder(const bridge::BridgeOrderRecord& order, int32_t type) {
  // The type is part of the record, so it is set in a copy and the caller's order stays unchanged.
  bridge::BridgeOrderRecord copy = order;
  copy.type = type;
  Send(bridge::BridgeBytes(copy));
}

void CTradeBridge::SendTradeHeartbeat() {
  if (m_hTradeWnd == 0) return;
  platform::Trace("SetTimer TIMER_TEST_JY_RETURN \n");
  // The echo timer starts before the question is sent. In the other order, an echo arriving during
  // the send would find no timer to stop, and the one started afterwards would report a lost
  // client.
  SetTimer(TIMER_TEST_JY_RETURN, kHeartbeatMs);
  SendType(bridge::JY_TEST);
}

void CTradeBridge::AskTradeAccounts() { SendType(bridge::JY_ACCOUNTS); }
void CTradeBridge::SendTradeBuyOrder(const bridge::BridgeOrderRecord& order) { SendOrder(order, bridge::JY_BUY); }
void CTradeBridge::SendTradeSellOrder(const bridge::BridgeOrderRecord& order) { SendOrder(order, bridge::JY_SELL); }
void CTradeBridge::SendTradePriceQuery(const bridge::BridgeOrderRecord& question) {
  SendOrder(question, bridge::JY_PRICE);
}
void CTradeBridge::ShowTradeWindow() { SendType(bridge::JY_SHOW); }

void CTradeBridge::AskTradePosition(const FastStock& stock) {
  bridge::BridgePositionQuery query{};
  query.type = bridge::JY_POSITION;
  query.market = GetTradeMarketCode(stock.market, stock.classCode);
  query.currency = GetTradeShareClass(stock.market, stock.classCode);
  // The query was zeroed, so shorter texts end in zeros. One that fills its field is cut to size
  // and has no terminator.
  std::memcpy(query.securityCode, stock.code.data(), std::min(stock.code.size(), sizeof(query.securityCode)));
  std::memcpy(query.name, stock.name.data(), std::min(stock.name.size(), sizeof(query.name)));
  Send(bridge::BridgeBytes(query));
}

// The hosts are plain pointers, so a form must be taken out before it is destroyed. Both slots are
// checked because nothing here keeps one host from holding both.
void CTradeBridge::UnregisterFastOrder(CFastOrderHost* host) {
  if (fastBuy_ == host) fastBuy_ = nullptr;
  if (fastSell_ == host) fastSell_ = nullptr;
}

platform::LRESULT CTradeBridge::OnCopyData(const platform::CopyDataMessage& message) {
  const std::optional<int32_t> type = bridge::BridgeMessageType(message.data);
  if (!type) return 0;
  switch (*type) {
    case bridge::JY_STATE:
      // This message sets the window that orders are sent to, so it must come from the client
      // started here. The test for 0 keeps a sender without a known id from matching before any
      // start.
      if (clientPid_ == 0 || message.senderPid != clientPid_) {
        platform::Trace("JY_STATE of process %d refused: not the trading client started here\n", message.senderPid);
        return 0;
      }
      if (auto state = bridge::ReadBridgeRecord<bridge::BridgeStateRecord>(message.data)) SetTradeLoginState(*state);
      return 0;
    case bridge::JY_TEST:
      platform::Trace("JY_TEST return   KillTimer(TIMER_TEST_JY_RETURN) \n");
      KillTimer(TIMER_TEST_JY_RETURN);
      return 0;
    case bridge::JY_ACCOUNTS: OnTradeAccounts(message.data); return 0;
    case bridge::JY_BUY_RESULT:
    case bridge::JY_SELL_RESULT: ShowOrderResult(message.data); return 0;
    case bridge::JY_POSITION: OnTradePosition(message.data); return 0;
    case bridge::JY_PRICE: OnTradeQuantity(message.data); return 0;
    case bridge::JY_SHOW_STOCK: OnShowStock(message.data); return 0;
    default: return 0;
  }
}

void CTradeBridge::SetTradeLoginState(const bridge::BridgeStateRecord& state) {
  switch (state.state) {
    case bridge::kTradeLoggedIn:
      m_nTradeState = bridge::kTradeLoggedIn;
      owner_.SetTradeStateText(" 交易已登录 ");
      // The window must be known before the heartbeat can work, since SendTradeHeartbeat returns
      // at once without one.
      m_hTradeWnd = state.window;
      SetTimer(TIMER_TEST_JY, kHeartbeatMs);
      return;
    case bridge::kTradeLoggedOut:
      m_nTradeState = bridge::kTradeLoggedOut;
      owner_.SetTradeStateText(" 交易未登录 ");
      m_hTradeWnd = 0;
      KillTimer(TIMER_TEST_JY);
      return;
    case bridge::kTradeLocked:
      // Locking keeps the window and the heartbeat, so the client can still be reached.
      m_nTradeState = bridge::kTradeLocked;
      owner_.SetTradeStateText(" 交易已锁定 ");
      return;
    default: return;
  }
}

void CTradeBridge::OnTradeAccounts(std::span<const uint8_t> data) {
  // Accounts matter only to a buy form that already has a stock; otherwise the answer is dropped.
  if (fastBuy_ == nullptr || !fastBuy_->Form().Stock()) return;
  const auto rows = bridge::ReadAccountsAnswer(data);
  if (!rows) return;
  CFastOrderHost* host = fastBuy_;
  const bool askAgain = host->Form().ApplyAccounts(*rows);
  host->FormChanged();
  // The accounts can change what the price question asks. Its answer comes back as JY_PRICE and
  // ends in OnTradeQuantity.
  if (askAgain) SendTradePriceQuery(host->Form().PriceQuestion());
}

// Holdings concern the sell form, as the largest quantity concerns the buy form.
void CTradeBridge::OnTradePosition(std::span<const uint8_t> data) {
  if (fastSell_ == nullptr) return;
  const auto holding = bridge::ReadBridgeRecord<bridge::BridgeHoldingRecord>(data);
  if (!holding) return;
  fastSell_->Form().ApplyHolding(*holding);
  fastSell_->FormChanged();
}

void CTradeBridge::OnTradeQuantity(std::span<const uint8_t> data) {
  if (fastBuy_ == nullptr) return;
  // The answer uses the same record layout as the question, with the quantity read out by
  // AnswerQuantity.
  const auto answer = bridge::ReadBridgeRecord<bridge::BridgeOrderRecord>(data);
  if (!answer) return;
  fastBuy_->Form().ApplyMaxQuantity(bridge::AnswerQuantity(*answer));
  fastBuy_->FormChanged();
}

void CTradeBridge::ShowOrderResult(std::span<const uint8_t> data) {
  const auto record = bridge::ReadBridgeRecord<bridge::BridgeTextRecord>(data);
  if (!record) return;
  const auto text = bridge::FixedText(record->text);
  if (!text) return;
  // The client's text is in the ANSI code page and must be converted before it is shown.
  platform::MessageBox(platform::AnsiToUtf8(*text), "委托返回结果");
}

void CTradeBridge::OnShowStock(std::span<const uint8_t> data) {
  const auto record = bridge::ReadBridgeRecord<bridge::BridgeStockRecord>(data);
  if (!record) return;
  // The length is given explicitly because a code that fills its field has no terminator.
  owner_.ShowStock(MarketOfTradeCode(record->market), std::string(record->securityCode, sizeof(record->securityCode)));
}

void CTradeBridge::StopHeartbeat() {
  KillTimer(TIMER_TEST_JY);
  KillTimer(TIMER_TEST_JY_RETURN);
}

void CTradeBridge::OnTimer(uint32_t id) {
  if (id == TIMER_TEST_JY) {
    SendTradeHeartbeat();
    return;
  }
  if (id != TIMER_TEST_JY_RETURN) return;
  // No echo within the time: the client is gone or hangs.
  owner_.SetTradeStateText(" 交易未登录 ");
  m_hTradeWnd = 0;
  // Both timers stop; the heartbeat resumes only when the client reports a login again.
  StopHeartbeat();
}

}  // namespace tradegw
