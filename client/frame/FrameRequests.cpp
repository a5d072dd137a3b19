/*
 * Builds the frame's requests and hands them to the shared queue. Each public method only chooses
 * a function code, whether the fund account goes along and which window gets the answer; Submit
 * does the rest. The once-a-run requests each keep a flag that lasts as long as this object.
 */
#include "client/frame/FrameRequests.h"

#include <algorithm>
#include <cstring>

#include "common/trade/FieldText.h"

namespace frame {

CFrameRequests::CFrameRequests(TradeRequestQueue& queue, TradeWindow frame, std::string fundAccount)
    : queue_(queue), frame_(frame), fundAccount_(std::move(fundAccount)) {}

int CFrameRequests::Submit(uint8_t code, bool withAccount, TradeWindow window) {
  // The braces zero the whole request, so the fields not set here go out as zero bytes.
  TradeRequest request{};
  request.functionCode = code;
  if (withAccount) {
    trade::PutFieldText(request.fundAccount, fundAccount_);
  }
  return queue_.SubmitRequest({reinterpret_cast<const uint8_t*>(&request), sizeof request}, 1, window);
}

int CFrameRequests::RequestFunds(TradeWindow window) { return Submit(kTradeFunds, true, window); }
int CFrameRequests::RequestPositions(TradeWindow window) { return Submit(kTradePositions, true, window); }

void CFrameRequests::RequestFundInfo() {
  if (fundInfoAsked_) return;
  // The flag goes up before the submission and does not depend on its result, so later calls send
  // nothing either way.
  fundInfoAsked_ = true;
  Submit(kTradeFundInfo, true, frame_);
}

void CFrameRequests::RequestFundInfoExtra() { Submit(kTradeFundSupplement, true, frame_); }
void CFrameRequests::RequestRiskQuestions() { Submit(kTradeRiskQuestions, true, frame_); }
void CFrameRequests::RequestFundShares() { Submit(kTradeFundShares, true, frame_); }
void CFrameRequests::RequestFundAccounts() { Submit(kTradeFundAccounts, true, frame_); }

void CFrameRequests::RequestFundCompanies() {
  if (fundCompaniesAsked_) return;
  fundCompaniesAsked_ = true;
  Submit(kTradeFundCompanies, true, frame_);
}

// Sent without the account: that field stays zero.
void CFrameRequests::RequestCustomerInfo() { Submit(kTradeCustomerInfo1, false, frame_); }

void CFrameRequests::RequestIdTypes() {
  if (idTypesAsked_) return;
  idTypesAsked_ = true;
  Submit(kTradeCustomerInfo2, false, frame_);
}

bool CFrameRequests::RequestBankList() {
  // False covers both a repeat and a request that was not sent; in either case this call gives the
  // caller no answer to wait for.
  if (bankListAsked_) return false;
  bankListAsked_ = true;
  return Submit(kTradeBankList, true, frame_) == kSubmitSent;
}

void CFrameRequests::QueryRiskGrade() { Submit(kTradeCustomerRisk, true, frame_); }

}  // namespace frame
