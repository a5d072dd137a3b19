// The main frame's own requests to the trade server: each a 136-byte
// request of zero bytes with its function code at 0 and, where the server
// needs it, the customer's fund account at 3, submitted through the
// program's request list. Four of them are sent once a run.
#pragma once

#include <cstdint>
#include <string>

#include "common/TradeRequestQueue.h"

namespace frame {

class CFrameRequests {
 public:
  CFrameRequests(TradeRequestQueue& queue, TradeWindow frame, std::string fundAccount);

  // The answer goes to the given window (the frame, a page or the bridge).
  int RequestFunds(TradeWindow window);
  int RequestPositions(TradeWindow window);
  // Answered to the frame, which files the rows into the document.
  void RequestFundInfo();  // once a run
  void RequestFundInfoExtra();
  void RequestRiskQuestions();
  void RequestFundShares();
  void RequestFundAccounts();
  void RequestFundCompanies();  // once a run
  void RequestCustomerInfo();
  void RequestIdTypes();  // once a run
  // Once a run; true when it went out now, so that the caller waits for it.
  bool RequestBankList();
  void QueryRiskGrade();

  TradeWindow Frame() const { return frame_; }
  const std::string& FundAccount() const { return fundAccount_; }

 private:
  int Submit(uint8_t code, bool withAccount, TradeWindow window);

  TradeRequestQueue& queue_;
  TradeWindow frame_;
  std::string fundAccount_;  // ANSI, as the login answer gave it
  bool bankListAsked_ = false;
  bool fundInfoAsked_ = false;
  bool fundCompaniesAsked_ = false;
  bool idTypesAsked_ = false;
};

}  // namespace frame
