/*
 * Carries one fund order from the risk gate to the text of its result, with no widgets involved.
 * The flags of the FundPageKind decide which checks, texts and modes apply, and the FundEntry
 * supplies what was typed, so most methods are pure functions of the two. Only the request round
 * changes: Await runs it and Classify takes the answer from it, which is why an order answer
 * counts only while one is awaited. Classify has to come before ResultText, which reads the bytes
 * without checking what kind of answer they are.
 */
#include "client/funds/FundTicket.h"

#include <algorithm>
#include <cstring>

#include "client/queries/QueryAnswer.h"
#include "client/queries/RecordText.h"
#include "client/shell/CodeTables.h"
#include "client/shell/CustomerFacts.h"
#include "client/shell/RiskTables.h"
#include "common/trade/FundRows.h"
#include "common/trade/GatewayTexts.h"
#include "common/trade/TradeCodes.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"

namespace funds {
namespace {

using trade::FundBusiness;

// The position is the mode number that FundPageKindOf looks up, so reordering the entries changes
// which page a mode opens.
constexpr const FundPageKind* kModes[] = {&kSubscriptionPageKind, &kPurchasePageKind, &kRedemptionPageKind,
                                          &kConversionPageKind, &kDividendPageKind};

constexpr const char* kAfterHours = "\r\n\r\n提示：本日交易时间结束，该笔委托做为下一交易日委托";
constexpr const char* kConfirmTail = "\r\n\r\n按 “是” 确 认，按 “否” 取 消。";
constexpr int kAfterHoursFrom = 15;

}  // namespace

const FundPageKind& FundPageKindOf(int mode) {
  // The sign is tested before the cast, since -1 as size_t would be a huge number. Modes -1 and 5
  // both fall back to the purchase kind.
  return mode >= 0 && static_cast<size_t>(mode) < std::size(kModes) ? *kModes[mode] : kPurchasePageKind;
}

// The code, target, amount and mode name are expected in UTF-8, as they are joined with UTF-8
// literals. Only redemption and dividend use the mode name, and only conversion uses the target.
OrderConfirmation ConfirmationOf(FundBusiness business, const std::string& code, const std::string& target,
                                 const std::string& amount, const std::string& modeName, int hour) {
  OrderConfirmation box;
  switch (business) {
    case FundBusiness::Subscription:
      box = {"基 金 认 购", platform::Printf("\r\n基 金 代 码：%s\r\n\r\n认 购 金 额：%s 元", code.c_str(), amount.c_str())};
      break;
    case FundBusiness::Purchase:
      box = {"基 金 申 购", platform::Printf("\r\n基 金 代 码：%s\r\n\r\n申 购 金 额：%s 元", code.c_str(), amount.c_str())};
      break;
    case FundBusiness::Redemption:
      box = {"基 金 赎 回", platform::Printf("\r\n基 金 代 码：%s\r\n\r\n赎 回 份 额：%s 份\r\n\r\n巨额赎回标志：%s",
                                             code.c_str(), amount.c_str(), modeName.c_str())};
      break;
    case FundBusiness::Conversion:
      box = {"基 金 转 换", platform::Printf("\r\n转 换 基 金：%s\r\n\r\n目 标 基 金：%s\r\n\r\n转 换 份 额：%s 份",
                                             code.c_str(), target.c_str(), amount.c_str())};
      break;
    case FundBusiness::Dividend:
      box = {"基 金 分 红 设 置",
             platform::Printf("\r\n基 金 代 码：%s\r\n\r\n分红设置方式：%s ", code.c_str(), modeName.c_str())};
      break;
  }
  // The question comes first and the next-day note after it: hour 14 ends with the question, hour
  // 15 adds the note.
  box.text += kConfirmTail;
  if (hour >= kAfterHoursFrom) box.text += kAfterHours;
  return box;
}

// Only a reference to the kind is kept, so it must outlive the ticket; the constants in the header
// do.
CFundTicket::CFundTicket(const FundPageKind& kind, int timeoutMs) : kind_(kind), round_(timeoutMs) {}

// An empty gate means kReady. Kinds without asksRisk, here conversion and dividend, pass even when
// the customer has no grade.
RiskGate CFundTicket::Assessment(const shell::CustomerFacts& customer) const {
  if (!kind_.asksRisk || customer.Assessed()) return {};
  if (customer.Institution()) {
    return {RiskStep::kToBranch, shell::AssessmentText(shell::AssessmentPrompt::kInstitution)};
  }
  return {RiskStep::kToQuestionnaire, shell::AssessmentText(shell::AssessmentPrompt::kBeforeTrading)};
}

// The first failure wins, so the order of the tests sets which box the customer is sent to. A
// dividend entry needs only a code, because its kind has neither an amount nor a target.
FundField CFundTicket::Check(const FundEntry& entry) const {
  if (entry.code.empty()) return FundField::kCode;
  if (kind_.amount && !trade::ParseFundAmount(entry.amountText)) return FundField::kAmount;
  if (!kind_.target) return FundField::kNone;
  // A source that is no known fund converts into none: no target can pass
  // until the source is chosen again.
  if (entry.productId < 1) return FundField::kSourceNotFund;
  if (entry.targetCode.empty()) return FundField::kTarget;
  // Tested before the offer check, so that source and target both "519001" get the message about
  // identical funds and not the one about a fund that is not offered.
  if (entry.targetCode == entry.code) return FundField::kTargetIsSource;
  // A code typed that the target box did not take is no fund it offers.
  if (entry.targetProductId < 1 || entry.company != entry.targetCompany) return FundField::kTargetNotOffered;
  return FundField::kNone;
}

// Null is a normal result here, for kNone as well as for the plain code, amount and target
// failures; test it before building a text.
const char* FundFieldText(FundField field) {
  switch (field) {
    case FundField::kSourceNotFund: return "转出基金代码不存在，请重新选择转出代码。";
    case FundField::kTargetIsSource: return "转入基金不能与转出基金相同，请重新选择转入代码。";
    case FundField::kTargetNotOffered: return "转入基金不是转出基金可以转换的基金，请重新选择转入代码。";
    default: return nullptr;
  }
}

RiskGate CFundTicket::RiskMatch(const shell::CustomerFacts& customer, int fundGrade, const std::string& fund,
                                const shell::CRiskTables& names) const {
  // Equal grades pass: with customer grade 2, a fund of grade 2 goes on and one of grade 3 asks.
  if (!kind_.asksRisk || fundGrade <= customer.grade) return {};
  const std::string* customerName = names.GetUserRiskName(customer.grade);
  const std::string* fundName = names.GetFundRiskName(fundGrade);
  // Both grades appear by name or both by number. If either name is missing, the numbers are used,
  // so the customer never has to compare a name with a number.
  return {RiskStep::kConfirm,
          customerName && fundName
              ? platform::Printf("您的风险等级为%s,\"%s\"的风险等级为%s,是否继续操作？", customerName->c_str(),
                                 fund.c_str(), fundName->c_str())
              : platform::Printf("您的风险等级为%d,\"%s\"的风险等级为%d,是否继续操作？", customer.grade, fund.c_str(),
                                 fundGrade)};
}

// A kind without an amount box is the dividend choice, hence the test on amount. Subscription,
// purchase and conversion get an empty name, which their confirmation texts do not use.
std::string CFundTicket::ModeName(const FundEntry& entry) const {
  if (kind_.largeRedeem) return shell::GetLargeRedeemModeName(entry.largeRedeemMode);
  if (!kind_.amount) return shell::GetDividendModeName(entry.dividendMode);
  return {};
}

// The codes are held in ANSI and converted here; the amount is already UTF-8 and must not be
// converted again.
OrderConfirmation CFundTicket::Confirmation(const FundEntry& entry, int hour) const {
  return ConfirmationOf(kind_.business, platform::AnsiToUtf8(entry.code), platform::AnsiToUtf8(entry.targetCode),
                        entry.amountText, ModeName(entry), hour);
}

std::optional<TradeRequest> CFundTicket::Request(const FundEntry& entry, const std::string& fundAccount) const {
  trade::FundOrder order;
  order.business = kind_.business;
  order.fundAccount = fundAccount;
  order.code = entry.code;
  order.registrarNo = entry.registrarNo;
  order.productId = entry.productId;
  order.amountText = entry.amountText;
  // Only a conversion sends a target; for the other kinds a target id left in the entry is
  // replaced by 0.
  order.targetProductId = kind_.target ? entry.targetProductId : 0;
  order.dividendMode = entry.dividendMode;
  order.largeRedeemMode = entry.largeRedeemMode;
  return trade::FundBusinessRequest(order);
}

FundAnswer CFundTicket::Classify(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (!head.IsValid()) return FundAnswer::kIgnored;
  // A funds answer is settled before the round is touched, so cash figures arriving during an
  // order do not end its wait.
  if (head.FunctionCode() == kTradeFunds) return head.Status() == 0 ? FundAnswer::kFunds : FundAnswer::kIgnored;
  if (head.FunctionCode() != trade::FundBusinessCode(kind_.business)) return FundAnswer::kIgnored;
  // Take comes after the function code test, so an answer to another business leaves the wait
  // alone, and before the status test, so a refusal ends the wait just as an acceptance does.
  if (round_.Take() != session::AnswerFit::kAwaited) return FundAnswer::kIgnored;
  return head.Status() != 0 ? FundAnswer::kRefused : FundAnswer::kAccepted;
}

// One refusal gets advice added: when the gateway says there is no registrar account, the text
// goes on with ", 请先进行基金开户。". Any other refusal is passed on unchanged.
std::string CFundTicket::RefusalText(std::span<const uint8_t> answer) {
  const std::string refusal = queries::RefusalText(answer);
  return trade::Says(refusal, trade::GatewayText::kNoRegistrarAccount) ? platform::Printf("%s, %s", refusal.c_str(), "请先进行基金开户。") : refusal;
}

std::string CFundTicket::ResultText(std::span<const uint8_t> answer) const {
  trade::FundBusinessAnswer taken{};
  // The copy is bounded by the shorter of the two sizes. A short answer leaves the rest of the
  // struct zeroed, so missing texts come out empty and a missing amount as 0.00.
  std::memcpy(&taken, answer.data(), std::min(answer.size(), sizeof taken));
  const std::string fundCode = queries::FieldText(taken.fundCode), number = queries::FieldText(taken.orderNumber);
  // Only subscription and purchase show an amount; the other three kinds show just the fund code
  // and the order number.
  if (!kind_.buys) return platform::Printf("基 金 代 码：%s\r\n\r\n委 托 号：%s", fundCode.c_str(), number.c_str());
  return platform::Printf("基 金 代 码：%s\r\n\r\n委 托 金 额：%.2f \r\n\r\n   委 托 号：%s", fundCode.c_str(),
                          taken.amount, number.c_str());
}

}  // namespace funds
