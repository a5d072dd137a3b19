/*
 * Exercises CFundTicket through the five fund page kinds: checking an entry, gating on risk,
 * wording the confirmation, building the request and reading the answer. Most tests are tables of
 * cases run through one loop, with Entry and Customer supplying the input and Answer building
 * reply bytes. Tickets are made per case, except in the answer test, where one ticket carries the
 * state of a round from Await to Classify and the order of the calls matters. Texts are compared
 * as UTF-8, while refusals are put into the replies in the ANSI code page.
 */
#include "client/funds/FundTicket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/shell/CustomerFacts.h"
#include "client/shell/RiskTables.h"
#include "common/TradeRequestQueue.h"
#include "common/trade/FundRows.h"
#include "common/trade/RequestFields.h"
#include "common/trade/TradeCodes.h"
#include "platform/CodePage.h"
#include "testing/ScriptedRequestWait.h"

namespace funds {
namespace {

using shell::CustomerFacts;
using shell::CustomerKind;

// The position here is the page mode, 0 to 4, so the order must agree with what FundPageKindOf
// returns.
const FundPageKind* const kKinds[] = {&kSubscriptionPageKind, &kPurchasePageKind, &kRedemptionPageKind,
                                      &kConversionPageKind, &kDividendPageKind};

// An entry that is expected to pass the check of each kind it is tried on, so a case needs to
// spoil only what it is about. The two codes differ, both product ids are non-zero and the
// companies match, because a conversion looks at all of these.
FundEntry Entry(std::string amount) {
  FundEntry entry;
  entry.code = "519001";
  entry.registrarNo = 12;
  entry.productId = 34;
  entry.amountText = std::move(amount);
  entry.targetCode = "519002";
  entry.targetProductId = 7;
  entry.company = entry.targetCompany = "fund company";
  entry.dividendMode = '1';
  // These two flags show up as words in the confirmations: '1' above as a cash dividend, '0' here
  // as cancelling the part not redeemed.
  entry.largeRedeemMode = '0';
  return entry;
}

// The risk answer counts as known even for grade 0, so "asked, but ungraded" is a different input
// from a default CustomerFacts, where nothing is filled in here.
CustomerFacts Customer(CustomerKind kind, int32_t grade) {
  CustomerFacts facts;
  facts.known = kind != CustomerKind::kUnknown;
  facts.kind = kind;
  facts.riskKnown = true;
  facts.grade = grade;
  return facts;
}

TEST(FundTicket, ThePageTableModesAreTheFiveKinds) {
  // Compares addresses, so a table entry that was merely an equal copy of the constant would fail.
  for (int mode = 0; mode < 5; ++mode) EXPECT_EQ(&FundPageKindOf(mode), kKinds[mode]) << mode;
  // A mode outside 0 to 4 on either side falls back to the purchase page, which is mode 1 and not
  // the first entry.
  EXPECT_EQ(&FundPageKindOf(-1), &kPurchasePageKind);
  EXPECT_EQ(&FundPageKindOf(5), &kPurchasePageKind);
}

// Besides single faults, the cases with two faults fix the order of the checks: code before
// amount, amount before target, an unknown source fund before a missing target, and "same fund"
// before "not offered". Reordering the checks would change which field the user is told about.
TEST(FundTicket, EachKindChecksCodeAmountAndTarget) {
  const struct {
    const FundPageKind& kind;
    const char* why;
    // A plain function pointer is enough because the lambdas capture nothing; each one edits the
    // entry it is handed.
    void (*spoil)(FundEntry&);
    FundField field;
  } cases[] = {
      {kPurchasePageKind, "ready", [](FundEntry&) {}, FundField::kNone},
      {kPurchasePageKind, "no code", [](FundEntry& e) { e.code.clear(); }, FundField::kCode},
      {kPurchasePageKind, "no code and no amount", [](FundEntry& e) { e.code.clear(), e.amountText.clear(); }, FundField::kCode},
      {kSubscriptionPageKind, "amount 0", [](FundEntry& e) { e.amountText = "0"; }, FundField::kAmount},
      {kRedemptionPageKind, "shares no number", [](FundEntry& e) { e.amountText = "1e3"; }, FundField::kAmount},
      {kConversionPageKind, "no target", [](FundEntry& e) { e.targetCode.clear(); }, FundField::kTarget},
      {kConversionPageKind, "a target typed that its box did not take", [](FundEntry& e) { e.targetProductId = 0; }, FundField::kTargetNotOffered},
      {kConversionPageKind, "shares before target", [](FundEntry& e) { e.amountText = "", e.targetCode.clear(); }, FundField::kAmount},
      {kConversionPageKind, "into the fund itself", [](FundEntry& e) { e.targetCode = e.code; }, FundField::kTargetIsSource},
      {kConversionPageKind, "into another company", [](FundEntry& e) { e.targetCompany = "other"; }, FundField::kTargetNotOffered},
      {kConversionPageKind, "from no known fund", [](FundEntry& e) { e.productId = 0; }, FundField::kSourceNotFund},
      {kConversionPageKind, "from no known fund, no target", [](FundEntry& e) { e.productId = 0, e.targetCode.clear(); }, FundField::kSourceNotFund},
      {kConversionPageKind, "into the fund itself, typed", [](FundEntry& e) { e.targetCode = e.code, e.targetProductId = 0; }, FundField::kTargetIsSource},
      {kPurchasePageKind, "no company is read", [](FundEntry& e) { e.company.clear(); }, FundField::kNone},
      {kPurchasePageKind, "the target is not read", [](FundEntry& e) { e.targetCode.clear(); }, FundField::kNone},
      {kDividendPageKind, "the amount is not read", [](FundEntry& e) { e.amountText.clear(); }, FundField::kNone},
  };
  for (const auto& c : cases) {
    // Built anew for each case, so one case's damage does not reach the next.
    FundEntry entry = Entry("100");
    c.spoil(entry);
    EXPECT_EQ(CFundTicket(c.kind, 50).Check(entry), c.field) << c.kind.title << ": " << c.why;
  }
}

// The two gates are expected to act separately. Assessment looks at the customer alone, while
// RiskMatch compares grades and asks when the fund's is higher: customer 2 with fund 2 is ready,
// customer 2 with fund 3 must confirm.
TEST(FundTicket, TheRiskGateSendsACustomerWithoutAGradeOnAndAsksBeforeARiskierFund) {
  shell::CRiskTables names;
  // Loaded before the loop because the expected questions contain grade names and not only
  // numbers.
  names.LoadRiskTables();
  const std::string toBranch = "机构户请到营业部进行风险承受能力评估。";
  const std::string toQuestionnaire = "您尚未做投资人风险承受能力评估，请先进行评测然后才能正常交易";
  const struct {
    const FundPageKind& kind;
    CustomerFacts customer;
    int fundGrade;
    RiskStep assessment;
    std::string assessmentText;
    RiskStep match;
    // For customer grade 1 and fund grade 9 both grades are expected as bare numbers, although
    // fund grade 1 reads 保守型 in a later case. Grade 0 of the customer reads 未评级.
    std::string matchText;
  } cases[] = {
      {kPurchasePageKind, Customer(CustomerKind::kIndividual, 2), 2, RiskStep::kReady, "", RiskStep::kReady, ""},
      {kPurchasePageKind, Customer(CustomerKind::kIndividual, 2), 3, RiskStep::kReady, "", RiskStep::kConfirm,
       "您的风险等级为稳健型,\"519001 某基金\"的风险等级为积极型,是否继续操作？"},
      {kSubscriptionPageKind, Customer(CustomerKind::kIndividual, 1), 9, RiskStep::kReady, "", RiskStep::kConfirm,
       "您的风险等级为1,\"519001 某基金\"的风险等级为9,是否继续操作？"},
      {kRedemptionPageKind, Customer(CustomerKind::kInstitution, 0), 0, RiskStep::kToBranch, toBranch,
       RiskStep::kReady, ""},
      {kPurchasePageKind, Customer(CustomerKind::kIndividual, 0), 0, RiskStep::kToQuestionnaire, toQuestionnaire,
       RiskStep::kReady, ""},
      // Without a customer row nobody is sent to the branch.
      {kPurchasePageKind, Customer(CustomerKind::kUnknown, 0), 0, RiskStep::kToQuestionnaire, toQuestionnaire,
       RiskStep::kReady, ""},
      {kPurchasePageKind, CustomerFacts{}, 1, RiskStep::kToQuestionnaire, toQuestionnaire, RiskStep::kConfirm,
       "您的风险等级为未评级,\"519001 某基金\"的风险等级为保守型,是否继续操作？"},
      // Conversion and the dividend choice ask nothing.
      {kConversionPageKind, Customer(CustomerKind::kInstitution, 0), 3, RiskStep::kReady, "", RiskStep::kReady, ""},
      {kDividendPageKind, Customer(CustomerKind::kIndividual, 0), 3, RiskStep::kReady, "", RiskStep::kReady, ""},
  };
  for (const auto& c : cases) {
    const CFundTicket ticket(c.kind, 50);
    const std::string where = std::string(c.kind.title) + " grade " + std::to_string(c.customer.grade) + "/" +
                              std::to_string(c.fundGrade);
    // Both gates are called for each case, even where the first one sends the customer elsewhere,
    // so RiskMatch must give its own answer without relying on an earlier Assessment.
    const RiskGate assessment = ticket.Assessment(c.customer);
    EXPECT_EQ(assessment.step, c.assessment) << where;
    EXPECT_EQ(assessment.text, c.assessmentText) << where;
    const RiskGate match = ticket.RiskMatch(c.customer, c.fundGrade, "519001 某基金", names);
    EXPECT_EQ(match.step, c.match) << where;
    EXPECT_EQ(match.text, c.matchText) << where;
  }
}

TEST(FundTicket, ConfirmationsCountYuanOrSharesByBusinessAndNoteAfterHours) {
  const struct {
    const FundPageKind& kind;
    const char* caption;
    // Only a fragment of the text, searched for within the whole. The longer ones also fix the
    // order of lines, such as the target fund before the shares in a conversion.
    const char* line;
  } cases[] = {
      {kSubscriptionPageKind, "基 金 认 购", "认 购 金 额：100 元"},
      {kPurchasePageKind, "基 金 申 购", "申 购 金 额：100 元"},
      {kRedemptionPageKind, "基 金 赎 回", "赎 回 份 额：100 份\r\n\r\n巨额赎回标志：未赎回部分自动取消"},
      {kConversionPageKind, "基 金 转 换", "目 标 基 金：519002\r\n\r\n转 换 份 额：100 份"},
      {kDividendPageKind, "基 金 分 红 设 置", "分红设置方式：现金分红 "},
  };
  const std::string note = "提示：本日交易时间结束";
  for (const auto& c : cases) {
    const CFundTicket ticket(c.kind, 50);
    // Hours 14 and 15 are the two sides of the limit: the closing note must be missing at 14 and
    // present from 15 on.
    const OrderConfirmation before = ticket.Confirmation(Entry("100"), 14);
    EXPECT_EQ(before.caption, c.caption);
    EXPECT_NE(before.text.find(c.line), std::string::npos) << c.caption << before.text;
    EXPECT_EQ(before.text.find(note), std::string::npos) << c.caption;
    EXPECT_NE(ticket.Confirmation(Entry("100"), 15).text.find(note), std::string::npos) << c.caption;
  }
}

// Several kinds share a function code, so the sub-code tells them apart: subscription '9' and
// purchase 'a' both buy, redemption 'b' and conversion 'd' both sell.
TEST(FundTicket, EachKindsRequest) {
  const struct {
    const FundPageKind& kind;
    uint8_t function;
    char subCode;
    int32_t target;  // at 76: only a conversion names one
  } cases[] = {
      {kSubscriptionPageKind, kTradeFundBuy, '9', 0}, {kPurchasePageKind, kTradeFundBuy, 'a', 0},
      {kRedemptionPageKind, kTradeFundSell, 'b', 0},      {kConversionPageKind, kTradeFundSell, 'd', 7},
      {kDividendPageKind, kTradeFundDividend, 'c', 0},
  };
  for (const auto& c : cases) {
    const CFundTicket ticket(c.kind, 50);
    const std::optional<TradeRequest> request = ticket.Request(Entry("100"), "800100000001");
    // Must stop the test here on failure, because the lines below dereference the optional.
    ASSERT_TRUE(request) << c.kind.title;
    EXPECT_EQ(request->functionCode, c.function) << c.kind.title;
    EXPECT_EQ(request->businessCode, c.subCode) << c.kind.title;
    EXPECT_STREQ(request->fundAccount, "800100000001") << c.kind.title;
    // Views the request as raw bytes to read the target through its field description. The span
    // borrows from the request and is valid only while that lives.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(&*request), sizeof *request);
    // Entry sets target product 7 for each kind, so the expected 0 shows that the other kinds
    // leave it out of the request.
    EXPECT_EQ(trade::RequestFieldValue<int32_t>(bytes, trade::kTargetProductField), c.target) << c.kind.title;
  }
  // A fund account longer than its field sends nothing.
  EXPECT_FALSE(CFundTicket(kPurchasePageKind, 50).Request(Entry("100"), std::string(20, '8')));
}

// An answer to the function: taken (fund code, amount and order number) or
// refused with the text.
std::vector<uint8_t> Answer(uint8_t function, const char* refusal = nullptr) {
  // Zeroed first, which makes status 0 mean "taken" and leaves zero bytes behind any text shorter
  // than its field.
  trade::FundBusinessAnswer answer{};
  answer.requestHead[0] = function;
  if (refusal != nullptr) {
    answer.status = 1;
    const std::string text = platform::Utf8ToAnsi(refusal);
    // A refusal has no separate text field: its text begins at the fund code and may run on
    // through the amount. The copy is cut at the combined size of the two.
    std::memcpy(answer.fundCode, text.data(), std::min(text.size(), sizeof answer.fundCode + sizeof answer.amount));
  } else {
    std::memcpy(answer.fundCode, "519001", 6);
    answer.amount = 1000;
    std::memcpy(answer.orderNumber, "42", 2);
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(&answer);
  // The pointer pair selects the vector's range constructor, so the bytes are copied before the
  // local answer goes away.
  return {bytes, bytes + sizeof answer};
}

// Follows one ticket through four rounds: accepted, refused, timed out and not sent. Classify
// gives a verdict on an order answer only while a round is waiting for it.
TEST(FundTicket, AnswersAreToldApartAndRead) {
  using hollis::test::ScriptedRequestWait;
  CFundTicket ticket(kPurchasePageKind, 50);
  // Runs whileWaiting inside Await, which lets the test deliver answers in the middle of a round
  // without a real wait.
  ScriptedRequestWait wait;
  // Outside a round: the cash counts, an order answer nothing awaits does not.
  EXPECT_EQ(ticket.Classify(Answer(kTradeFunds)), FundAnswer::kFunds);
  // A failed cash query is ignored and not reported as a refusal, since kRefused is kept for the
  // order itself.
  EXPECT_EQ(ticket.Classify(Answer(kTradeFunds, "失败")), FundAnswer::kIgnored);
  EXPECT_EQ(ticket.Classify(Answer(kTradeFundBuy)), FundAnswer::kIgnored);
  EXPECT_EQ(ticket.Classify(Answer(kTradeFundSell)), FundAnswer::kIgnored);
  EXPECT_EQ(ticket.Classify(std::vector<uint8_t>(10, kTradeFundBuy)), FundAnswer::kIgnored);
  // In the wait: another page's answer leaves it running, the order's ends it.
  std::vector<FundAnswer> seen;
  // The sale answer belongs to another page and must not end the wait. The first purchase answer
  // ends it, so the second, identical one is already outside the round and ignored.
  wait.whileWaiting = [&] {
    seen.push_back(ticket.Classify(Answer(kTradeFundSell)));
    seen.push_back(ticket.Classify(Answer(kTradeFundBuy)));
    seen.push_back(ticket.Classify(Answer(kTradeFundBuy)));
  };
  EXPECT_EQ(ticket.Await(kSubmitSent, wait), session::RoundOutcome::kAnswered);
  EXPECT_EQ(seen, (std::vector<FundAnswer>{FundAnswer::kIgnored, FundAnswer::kAccepted, FundAnswer::kIgnored}));
  // The script captures this vector by reference, so it is emptied before the next round adds to
  // it.
  seen.clear();
  wait.whileWaiting = [&] { seen.push_back(ticket.Classify(Answer(kTradeFundBuy, "资金不足"))); };
  // A refusal still makes the round kAnswered: the outcome says that an answer came, Classify says
  // which.
  EXPECT_EQ(ticket.Await(kSubmitSent, wait), session::RoundOutcome::kAnswered);
  EXPECT_EQ(seen, std::vector<FundAnswer>{FundAnswer::kRefused});
  // After the time-out the answer shows nothing, and nothing after it.
  wait.whileWaiting = nullptr;
  // With no script no answer arrives, so the wait runs out; a purchase answer coming later is then
  // ignored.
  EXPECT_EQ(ticket.Await(kSubmitSent, wait), session::RoundOutcome::kTimedOut);
  EXPECT_EQ(ticket.Classify(Answer(kTradeFundBuy)), FundAnswer::kIgnored);
  // A failed submission opens no round, so even a refusal that follows is not shown.
  EXPECT_EQ(ticket.Await(kSubmitFailed, wait), session::RoundOutcome::kNotSent);
  EXPECT_EQ(ticket.Classify(Answer(kTradeFundBuy, "资金不足")), FundAnswer::kIgnored);

  // A purchase result includes the amount, with 1000 written as 1000.00; the redemption result
  // below leaves it out although the same answer carries one.
  EXPECT_EQ(ticket.ResultText(Answer(kTradeFundBuy)),
            "基 金 代 码：519001\r\n\r\n委 托 金 额：1000.00 \r\n\r\n   委 托 号：42");
  EXPECT_EQ(CFundTicket(kRedemptionPageKind, 50).ResultText(Answer(kTradeFundSell)),
            "基 金 代 码：519001\r\n\r\n委 托 号：42");
  // This one refusal gets advice on opening a fund account added to it; the other text below comes
  // back unchanged.
  EXPECT_EQ(CFundTicket::RefusalText(Answer(kTradeFundBuy, "客户未开通该基金登记公司")),
            "客户未开通该基金登记公司, 请先进行基金开户。");
  EXPECT_EQ(CFundTicket::RefusalText(Answer(kTradeFundBuy, "资金不足")), "资金不足");
}

}  // namespace
}  // namespace funds
