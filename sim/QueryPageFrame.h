// The main frame as far as a query page under test against jysim needs
// it: it routes the session's answers to the window that asked, holds the
// demo customer's login and the document, and asks its confirmations of
// `PromptsType`.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "client/login/LoginResult.h"
#include "client/orders/OrderPrompts.h"
#include "client/queries/QueryPageOwner.h"
#include "client/shell/ClientDoc.h"
#include "common/TradeRequestQueue.h"
#include "sim/TradeTestSession.h"

namespace jysim::test {

template <typename PromptsType = COrderPrompts>
class QueryPageFrame : public AnswerRoutingWindow, public CQueryPageOwner {
 public:
  int SendTradeRequest(const TradeRequest& request, platform::HWND window) override {
    return SubmitRequest(&request, sizeof request, 0, window);
  }
  std::span<const uint8_t> LastTradeAnswer() const override { return TradeRequests().LastAnswer(); }
  const CLoginResult& LoginResult() const override { return login; }
  CClientDoc& Document() override { return document; }
  COrderPrompts& Prompts() override { return prompts; }
  std::string FundAccount() const override { return fundAccount; }
  std::span<const uint8_t> SecurityTable() const override { return {}; }
  bool Skinned() const override { return false; }

  CLoginResult login;
  CClientDoc document;
  PromptsType prompts;
  std::string fundAccount = DemoCustomer().fundAccount;
};

}  // namespace jysim::test
