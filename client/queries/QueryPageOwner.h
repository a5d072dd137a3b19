// What a query page needs of the trading client's main frame: sending a
// trade request with the page as the window that waits, the answer the
// frame just forwarded, the login's results, the document's result tables,
// the confirmations, the security table (for the decimals of prices) and
// the frame's skin flag. The frame implements it; tests build a small one.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/TradeRequest.h"
#include "common/TradeRequestQueue.h"
#include "platform/qt/WindowMessages.h"

class CClientDoc;
class CLoginResult;
class COrderPrompts;

class CQueryPageOwner {
 public:
  // SubmitRequest of the request list: kSubmitSent, kSubmitDuplicate or
  // kSubmitFailed.
  virtual int SendTradeRequest(const TradeRequest& request, platform::HWND window) = 0;
  // The main frame's window: the frame files the answers of the requests
  // sent with it as the receiver into the document and tells the page.
  virtual platform::HWND FrameWindow() const = 0;
  // The answer the frame is forwarding to the page right now.
  virtual std::span<const uint8_t> LastTradeAnswer() const = 0;
  virtual const CLoginResult& LoginResult() const = 0;
  virtual CClientDoc& Document() = 0;
  virtual COrderPrompts& Prompts() = 0;
  // The logged-in fund account, ANSI.
  virtual std::string FundAccount() const = 0;
  // The quote site's security table, 20-byte entries.
  virtual std::span<const uint8_t> SecurityTable() const = 0;
  virtual bool Skinned() const = 0;

 protected:
  ~CQueryPageOwner() = default;
};
