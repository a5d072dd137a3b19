// The main frame as far as a trading-client page asks it, for page tests:
// requests are kept and answered with `sendResult`, the answer forwarded
// is the test's, the login and the document are the test's, the
// confirmations answer `confirm`, and the frame's own requests and page
// switches are counted. The order pages take it with the links of
// FakeOrderPageLinks.h beside it. Peer tests route through the real
// request list by overriding the sending calls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "client/shell/ClientDoc.h"
#include "client/shell/LoginResult.h"
#include "client/shell/PageServices.h"
#include "client/widgets/OrderPrompts.h"
#include "client/widgets/TradePasswordGuard.h"
#include "common/LoginAnswer.h"
#include "common/TradeRequestQueue.h"
#include "platform/ProgramFolder.h"
#include "platform/qt/MessageWindow.h"

namespace hollis::test {

// The confirmations, answered `confirm` and kept with their kind; the
// trading password is typed as `password` (none: the question is left).
struct ScriptedConfirmations : COrderPrompts {
  bool confirm = true;
  std::vector<std::pair<int, std::string>> asked;
  std::optional<std::string> password;
  std::vector<std::string> passwordPrompts;
  bool ConfirmOrder(QWidget*, int kind, const std::string& text) override {
    asked.emplace_back(kind, text);
    return confirm;
  }
  bool ConfirmTradePassword(QWidget*, widgets::CTradePasswordGuard& guard, const TradePasswordTexts& texts) override {
    passwordPrompts.push_back(texts.prompt);
    return password && guard.Check(*password) == widgets::CTradePasswordGuard::Outcome::kMatch;
  }
};

class FakePageServices : public CPageServices {
 public:
  explicit FakePageServices(std::string passwordDigest = {}) : guard(std::move(passwordDigest)) {}
  virtual ~FakePageServices() = default;

  // A login of the fund account with the shareholder accounts.
  void LogIn(std::vector<JY::LoginRecord> accounts) {
    LoginAnswer reply;
    reply.outcome = LoginOutcome::Accepted;
    reply.fundAccount = fundAccount;
    reply.accounts = std::move(accounts);
    login.TakeAnswer(reply, "site");
  }
  // Hands the answer to the window as the frame forwards one.
  void Deliver(const platform::MessageWindow& window, std::vector<uint8_t> bytes) {
    answer = std::move(bytes);
    platform::SendMessage(window.GetHandle(), WM_TRADE_ANSWER, answer.size(), 0);
  }

  int SendTradeRequest(const TradeRequest& request, platform::HWND) override {
    sent.push_back(request);
    return sendResult;
  }
  int SendFieldListRequest(std::span<const uint8_t> request, platform::HWND) override {
    fieldLists.emplace_back(request.begin(), request.end());
    return sendResult;
  }
  platform::HWND FrameWindow() const override { return 0; }
  std::span<const uint8_t> LastTradeAnswer() const override { return answer; }
  void RequestFunds(platform::HWND) override { ++fundsRequests; }
  const CLoginResult& LoginResult() const override { return login; }
  std::string FundAccount() const override { return fundAccount; }
  CClientDoc& Document() override { return document; }
  COrderPrompts& Prompts() override { return prompts; }
  std::span<const shell::SecurityEntry> SecurityTable() const override { return {}; }
  bool Skinned() const override { return skinned; }
  std::span<const uint8_t> BankList() const override { return bankList; }
  void RequestPositions() override { ++positionRequests; }
  void SellPosition(bool thirdBoard, int documentIndex) override { sold.emplace_back(thirdBoard, documentIndex); }
  void RedeemFundShare(int documentIndex) override { redeemed.push_back(documentIndex); }
  void BuyCode(const std::string& code) override { bought.push_back(code); }
  const std::string& ProgramFolder() const override { return programFolder; }
  widgets::CTradePasswordGuard& PasswordGuard() override { return guard; }
  void EndSession() override { ++endedSessions; }

  std::string fundAccount = "800100000001";
  CLoginResult login;
  CClientDoc document;
  ScriptedConfirmations prompts;
  bool skinned = false;
  std::vector<uint8_t> bankList;
  int sendResult = kSubmitSent;
  std::vector<TradeRequest> sent;
  std::vector<std::vector<uint8_t>> fieldLists;
  std::vector<uint8_t> answer;
  int positionRequests = 0;
  int fundsRequests = 0;
  std::vector<std::pair<bool, int>> sold;
  std::vector<int> redeemed;  // fund share rows handed to the redemption page
  std::vector<std::string> bought;
  std::string programFolder = platform::ProgramFolder();
  widgets::CTradePasswordGuard guard;  // the password whose digest the test gives
  int endedSessions = 0;
};

}  // namespace hollis::test
