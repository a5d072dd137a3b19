// What an order page needs of the trading client's main frame: sending a
// trade request and reading the routed answer, the login's results and
// the document, the quote site and its security table, the run's
// trading-password guard and the bridge to the analysis program. The
// frame implements it; tests build a small one.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "client/orders/OrderRecords.h"
#include "common/BridgeRecords.h"
#include "common/TradeRequest.h"
#include "common/TradeRequestQueue.h"
#include "platform/qt/WindowMessages.h"

class CClientDoc;
class CLoginResult;
class COrderPrompts;

namespace orders {
class CTradePasswordGuard;
}

namespace quotesite {
class CHqSiteSession;
class CLimitList;
class CSecurityTable;
}  // namespace quotesite

class COrderPageOwner {
 public:
  // SubmitRequest of the request list with the page's window as the one
  // that waits: kSubmitSent, kSubmitDuplicate or kSubmitFailed.
  virtual int SendTradeRequest(const TradeRequest& request, platform::HWND window) = 0;
  // A request longer than the fixed one (a field-list request), through
  // the same request list.
  virtual int SendLongTradeRequest(std::span<const uint8_t> request, platform::HWND window) {
    return SubmitRequest(request.data(), request.size(), 0, window);
  }
  // The answer the frame just forwarded to the page.
  virtual std::span<const uint8_t> LastTradeAnswer() const = 0;
  // Asks the funds ('8') with the window as the one that waits.
  virtual void RequestFunds(platform::HWND window) = 0;

  virtual const CLoginResult& LoginResult() const = 0;
  virtual CClientDoc& Document() = 0;
  virtual const std::string& ProgramFolder() const = 0;

  // The quote site in use, or null.
  virtual quotesite::CHqSiteSession* QuoteSite() const = 0;
  virtual bool IsConnectingQuoteSite() const = 0;
  virtual const quotesite::CSecurityTable& Securities() const = 0;
  virtual const quotesite::CLimitList& Limits() const = 0;
  // The user picked another quote site: drop the sessions and connect.
  virtual void ReconnectQuoteSites() = 0;

  virtual orders::CTradePasswordGuard& PasswordGuard() = 0;
  // Wrong trading passwords were typed too often: the session ends.
  virtual void EndSession() = 0;
  virtual COrderPrompts& Prompts() = 0;
  // Skin mode: the pages draw their buttons in the skinned look.
  virtual bool Skinned() const { return false; }
  // Tells the analysis program which security the customer chose.
  virtual void ShowStockInAnalysisProgram(const bridge::BridgeStockRecord& record) = 0;

 protected:
  ~COrderPageOwner() = default;
};
