// The order round of the fund business page, without widgets: the entry
// checked (code, amount, target fund), the risk gate (a customer without a
// grade is sent on, a fund riskier than the customer asks first), the
// confirmation text, the request bytes, the wait for the answer, the answer
// told apart (the page's funds query, a refusal, the order taken) and the
// result text. What differs between the five businesses (subscription,
// purchase, redemption, conversion and the dividend choice) is a
// FundPageKind: its texts and the parts it has.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "client/session/RequestRound.h"
#include "common/TradeRequest.h"
#include "common/trade/FundRequests.h"

namespace shell {
class CRiskTables;
struct CustomerFacts;
}  // namespace shell

namespace funds {

// What tells one fund business page from another.
struct FundPageKind {
  trade::FundBusiness business;
  const char* title;
  const char* amountCaption;
  const char* availableCaption;
  const char* unit;
  const char* resultTitle;
  // Lists the funds and shows the cash (else lists the customer's fund
  // shares and shows the chosen share's available part).
  bool buys = false;
  bool issueOnly = false;    // lists only the funds in their issue
  bool asksRisk = false;     // the risk gate runs before the order
  bool target = false;       // a target fund box in place of the net asset value
  bool amount = true;        // an amount box (else the dividend choice)
  bool largeRedeem = false;  // the large-redemption choice
};

inline constexpr FundPageKind kSubscriptionPageKind{.business = trade::FundBusiness::Subscription,
                                                    .title = "基金认购",
                                                    .amountCaption = "认购金额",
                                                    .availableCaption = "可用资金",
                                                    .unit = "元",
                                                    .resultTitle = "基金认购委托结果",
                                                    .buys = true,
                                                    .issueOnly = true,
                                                    .asksRisk = true};
inline constexpr FundPageKind kPurchasePageKind{.business = trade::FundBusiness::Purchase,
                                                .title = "基金申购",
                                                .amountCaption = "申购金额",
                                                .availableCaption = "可用资金",
                                                .unit = "元",
                                                .resultTitle = "基金申购委托结果",
                                                .buys = true,
                                                .asksRisk = true};
inline constexpr FundPageKind kRedemptionPageKind{.business = trade::FundBusiness::Redemption,
                                                  .title = "基金赎回",
                                                  .amountCaption = "赎回份额",
                                                  .availableCaption = "可赎份额",
                                                  .unit = "份",
                                                  .resultTitle = "基金赎回委托结果",
                                                  .asksRisk = true,
                                                  .largeRedeem = true};
inline constexpr FundPageKind kConversionPageKind{.business = trade::FundBusiness::Conversion,
                                                  .title = "基金转换",
                                                  .amountCaption = "转换份额",
                                                  .availableCaption = "最大可转",
                                                  .unit = "份",
                                                  .resultTitle = "基金转换委托结果",
                                                  .target = true};
inline constexpr FundPageKind kDividendPageKind{.business = trade::FundBusiness::Dividend,
                                                .title = "基金分红设置",
                                                .amountCaption = "分红方式",
                                                .availableCaption = "可用份额",
                                                .unit = "",
                                                .resultTitle = "基金设置分红方式结果",
                                                .amount = false};

// The kind of the page table's mode: 0 subscription, 1 purchase, 2
// redemption, 3 conversion, 4 dividend choice; a purchase for any other.
const FundPageKind& FundPageKindOf(int mode);

// What the customer typed and chose, as the page read it.
struct FundEntry {
  std::string code;  // ANSI, as the code box gives it; empty when it gives none
  int32_t registrarNo = 0;
  int32_t productId = 0;
  std::string amountText;  // UTF-8 as typed
  std::string targetCode;  // conversion; empty when the target box gives none
  int32_t targetProductId = 0;
  // The fund companies of the chosen fund and of the target, ANSI; a
  // conversion stays within one company.
  std::string company;
  std::string targetCompany;
  char dividendMode = '0';
  char largeRedeemMode = '1';
};

// The box a check sends the customer back to; the amount box is emptied
// first. A conversion from a code that is no fund, into the fund itself,
// or into a fund the chosen one does not convert into (a target typed that
// its box did not take, or another company's) is also told (FundFieldText).
enum class FundField { kNone, kCode, kAmount, kSourceNotFund, kTarget, kTargetIsSource, kTargetNotOffered };
// What the page says of a check that failed (UTF-8); null where it only
// moves the focus.
const char* FundFieldText(FundField field);

// Where the risk gate sends the order.
enum class RiskStep {
  kReady,            // on to the next step
  kToBranch,         // an institution without a grade: refused, assessed at the branch
  kToQuestionnaire,  // a person without a grade: the questionnaire, the order goes on once it gave one
  kConfirm,          // the fund is riskier than the customer: a yes goes on
};
struct RiskGate {
  RiskStep step = RiskStep::kReady;
  std::string text;  // the box shown (UTF-8), titled "提示" or, to confirm, "风险提示"
};

// The confirmation box's caption and text for an order; `hour` is the
// local hour (15 and later add the next-trading-day note). Redemption and
// conversion count shares ("份"), the others yuan.
struct OrderConfirmation {
  std::string caption;
  std::string text;
};
OrderConfirmation ConfirmationOf(trade::FundBusiness business, const std::string& code, const std::string& target,
                                 const std::string& amount, const std::string& modeName, int hour);

// What one answer to the page is.
enum class FundAnswer {
  kIgnored,   // not the page's, or an order answer nothing awaits
  kFunds,     // the cash the page asked for
  kRefused,   // the awaited order refused
  kAccepted,  // the awaited order taken
};

class CFundTicket {
 public:
  CFundTicket(const FundPageKind& kind, int timeoutMs);

  const FundPageKind& Kind() const { return kind_; }

  // Before the entry is read: a customer without a grade goes no further.
  RiskGate Assessment(const shell::CustomerFacts& customer) const;
  // The code, the amount and the target fund, in that order.
  FundField Check(const FundEntry& entry) const;
  // After the checks: a fund of a grade above the customer's asks first.
  // `fund` is the fund as its box shows it (UTF-8); the grades are named
  // from `names` when both have a name.
  RiskGate RiskMatch(const shell::CustomerFacts& customer, int fundGrade, const std::string& fund,
                     const shell::CRiskTables& names) const;
  OrderConfirmation Confirmation(const FundEntry& entry, int hour) const;
  // Nothing when a field does not fit its place.
  std::optional<TradeRequest> Request(const FundEntry& entry, const std::string& fundAccount) const;

  session::RoundOutcome Await(int submitResult, session::CRequestWait& wait) { return round_.Run(submitResult, wait); }
  int TimeoutMs() const { return round_.TimeoutMs(); }
  // Tells the answer apart; an awaited answer ends the wait, a late one
  // shows nothing.
  FundAnswer Classify(std::span<const uint8_t> answer);
  // The texts (UTF-8) of a refused and of a taken order's answer.
  static std::string RefusalText(std::span<const uint8_t> answer);
  std::string ResultText(std::span<const uint8_t> answer) const;

 private:
  // The name of the chosen redemption or dividend mode, as confirmed.
  std::string ModeName(const FundEntry& entry) const;

  const FundPageKind& kind_;
  session::CRequestRound round_;
};

}  // namespace funds
