// What a page of the trading client asks of the main frame that holds it:
// sending a trade request and reading the answer the frame forwards, the
// login's results and the fund account, the document's result tables, the
// confirmations and the trading-password guard of the run, the security
// table (for the decimals of prices), the skin flag, and the frame's own
// requests and page switches that a page starts. Order, query, fund and
// service pages all take it; the order pages take the quote site's links
// beside it. The frame implements it; tests use the one fake of testing/.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "client/shell/SecurityEntry.h"
#include "common/TradeRequest.h"
#include "common/TradeRequestQueue.h"
#include "platform/qt/WindowMessages.h"

class CClientDoc;
class CLoginResult;
class COrderPrompts;

namespace widgets {
class CTradePasswordGuard;
}

class CPageServices {
 public:
  // SubmitRequest of the request list: kSubmitSent, kSubmitDuplicate or
  // kSubmitFailed.
  virtual int SendTradeRequest(const TradeRequest& request, platform::HWND window) = 0;
  // A request longer than the fixed one: a field-list request (136 bytes
  // and its text), through the same request list.
  virtual int SendFieldListRequest(std::span<const uint8_t> request, platform::HWND window) = 0;
  // The main frame's window: the frame files the answers of the requests
  // sent with it as the receiver into the document and tells the page.
  virtual platform::HWND FrameWindow() const = 0;
  // The answer the frame is forwarding to the page right now.
  virtual std::span<const uint8_t> LastTradeAnswer() const = 0;
  // Asks the funds ('8') with the window as the one that waits.
  virtual void RequestFunds(platform::HWND window) = 0;
  // Asks the positions again, answered to the frame.
  virtual void RequestPositions() = 0;

  virtual const CLoginResult& LoginResult() const = 0;
  // The logged-in fund account, ANSI.
  virtual std::string FundAccount() const = 0;
  virtual CClientDoc& Document() = 0;
  // The program folder, whose client.ini keeps the order-password option.
  virtual const std::string& ProgramFolder() const = 0;
  // The quote site's security table; empty before its stock list came.
  virtual std::span<const shell::SecurityEntry> SecurityTable() const = 0;
  // The banks of the fund account, 56-byte entries, as the frame read them
  // once this run; empty before.
  virtual std::span<const uint8_t> BankList() const = 0;
  // Skin mode: the pages draw their buttons in the skinned look.
  virtual bool Skinned() const = 0;

  virtual COrderPrompts& Prompts() = 0;
  // The run's trading-password guard: it counts wrong entries.
  virtual widgets::CTradePasswordGuard& PasswordGuard() = 0;
  // Wrong trading passwords were typed too often: the session ends.
  virtual void EndSession() = 0;

  // Selects the sell page (the third-board order page for a third-board
  // position) and chooses the position at that index of the document's
  // table there; -1 chooses none.
  virtual void SellPosition(bool thirdBoard, int documentIndex) = 0;
  // Selects the buy page, refreshes it and types the code into its code
  // box, which looks the code up.
  virtual void BuyCode(const std::string& code) = 0;
  // Selects the fund redemption page and presets it with the fund share
  // at that index of the document's table.
  virtual void RedeemFundShare(int documentIndex) = 0;

 protected:
  ~CPageServices() = default;
};
