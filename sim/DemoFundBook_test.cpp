/*
 * Exercises the simulated fund book through the byte interface it answers on: a test builds a
 * request, passes its raw bytes to Answer with the customer and the cash ledger, and reads the
 * answer parts back as rows or as a refusal text. The fixture keeps one customer, one ledger and
 * one book, so orders taken in a test change what its later queries see. Cash is held in the
 * ledger and shares in the book when an order is taken, and both settle only when Confirm runs or
 * the order is cancelled. Expected figures therefore depend on the order of steps within a test.
 */
#include "sim/DemoFundBook.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

#include "common/trade/FieldList.h"
#include "common/trade/FundRequests.h"
#include "common/trade/PlanPages.h"
#include "platform/CodePage.h"
#include "sim/DemoLedger.h"
#include "sim/OrderFigures.h"

namespace jysim {
namespace {

using Bytes = std::vector<uint8_t>;
using trade::FieldView;

// Copies the whole request object into a vector of its own, so a test may overwrite bytes at fixed
// offsets before sending it.
Bytes BytesOf(const TradeRequest& request) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&request);
  return {bytes, bytes + sizeof request};
}

// Fixture in which the helpers turn requests into bytes and answers into rows. GoogleTest builds a
// new one for each test, so orders do not carry over from test to test; within a test they add up
// unless Restart is called.
class DemoFundBookTest : public ::testing::Test {
 protected:
  // The answer parts of one request.
  std::vector<Bytes> Ask(const Bytes& request) {
    std::vector<Bytes> answers;
    // Answer returns true when the book takes the request as its own, which includes requests it
    // refuses: a refusal is still an answer, with a status and a text in it. False means the
    // request is not for the book.
    EXPECT_TRUE(book_.Answer(request, customer_, ledger_, answers));
    return answers;
  }
  Bytes AskOne(const Bytes& request) {
    std::vector<Bytes> answers = Ask(request);
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros can only be used in functions
    // returning void. The empty fallback below keeps back() from being called on a vector without
    // elements.
    EXPECT_EQ(answers.size(), 1u);
    return answers.empty() ? Bytes{} : answers.back();
  }
  Bytes Plain(uint8_t code) { return BytesOf(*trade::FundAccountRequest(code, customer_.fundAccount)); }
  // Reads a table that comes as a single part. A table split over several parts would fail the
  // count check in AskOne, which is why orders and deals have helpers of their own that walk the
  // parts.
  template <typename Row>
  std::vector<Row> Rows(uint8_t code) {
    return trade::AnswerRowsOf<Row>(TradeAnswer(AskOne(Plain(code))));
  }
  // The server's text of a refusal, UTF-8; empty for a success.
  static std::string Refusal(const Bytes& answer) {
    const TradeAnswer read(answer);
    // Status 0 is success, so comparing the result with an empty string is how the tests say that
    // a request was taken. The message is converted because the expected texts are UTF-8 literals.
    return read.Status() == 0 ? "" : platform::AnsiToUtf8(read.Message());
  }
  // Fills in the registrar and product id from the demo fund table, so the code must be one listed
  // there: the search result is used without a check. The amount is money for a subscription or
  // purchase and a share count for a redemption or conversion; the target is a product id and is 0
  // where there is none.
  Bytes Order(trade::FundBusiness business, const std::string& code, const std::string& amount, int32_t target = 0) {
    const auto fund = std::find_if(std::begin(kDemoFunds), std::end(kDemoFunds),
                                   [&](const DemoFund& f) { return f.code == code; });
    trade::FundOrder order{business, customer_.fundAccount, code, fund->registrarNo, fund->productId, amount, target};
    return BytesOf(*trade::FundBusinessRequest(order));
  }
  Bytes FieldList(uint8_t code, std::span<const trade::RequestFieldDef> fields, std::vector<std::string> values) {
    std::optional<TradeRequest> head = trade::FundAccountRequest(code, customer_.fundAccount);
    // The values are taken by value so they can be converted in place. They go by position and
    // must stand in the same order as the field definitions.
    for (std::string& value : values) value = platform::Utf8ToAnsi(value);
    return *trade::FieldListRequestBytes(*head, fields, values);
  }
  std::vector<trade::FundOrderRow> FundOrders() {
    std::vector<trade::FundOrderRow> rows;
    // Joins the rows of the parts in the order they arrive. Several tests take back() as the order
    // just placed, so they rely on the book listing orders in the order they were taken.
    for (const Bytes& part : Ask(BytesOf(*trade::FundDateRangeRequest(kTradeFundOrders, customer_.fundAccount, 0, 0)))) {
      for (const auto& row : trade::AnswerRowsOf<trade::FundOrderRow>(TradeAnswer(part))) rows.push_back(row);
    }
    return rows;
  }
  // Gives the counted quantity, frozen shares included, so it does not move while a redemption is
  // waiting. A fund without a row and a fund with no shares both give 0.
  double SharesOf(const std::string& code) {
    for (const auto& row : Rows<trade::FundShareRow>(kTradeFundShares)) {
      if (FieldView(row.fundCode) == code) return row.quantity;
    }
    return 0;
  }

  // A fund's share row as the 'O' answer gives it: what it counts, what
  // may still be ordered and what is held besides; zeros for a fund not
  // held.
  struct Held {
    double quantity, available, frozen;
    // Compares the doubles exactly. That works here because the expected figures are whole
    // numbers, which a double holds without rounding.
    bool operator==(const Held&) const = default;
    // GoogleTest finds this operator and prints the three figures when a comparison fails, instead
    // of a dump of the object's bytes.
    friend std::ostream& operator<<(std::ostream& out, const Held& held) {
      return out << "{" << held.quantity << ", " << held.available << ", " << held.frozen << "}";
    }
  };
  Held HeldOf(const std::string& code) {
    for (const auto& row : Rows<trade::FundShareRow>(kTradeFundShares)) {
      if (FieldView(row.fundCode) == code) return {row.quantity, row.available, row.frozen};
    }
    return {0, 0, 0};
  }
  // Every row holds what it counts: available and frozen together.
  void ExpectEveryShareAddsUp() {
    for (const auto& row : Rows<trade::FundShareRow>(kTradeFundShares)) {
      // An exact comparison again, suited to the whole share counts of the test that calls it.
      EXPECT_EQ(row.available + row.frozen, row.quantity) << FieldView(row.fundCode);
    }
  }
  // Counts the fund deals over the parts of the answer. Tests compare the count before and after a
  // step, so they need not know how many deals the demo starts with.
  size_t FundDeals() {
    size_t rows = 0;
    for (const Bytes& part : Ask(BytesOf(*trade::FundDateRangeRequest(kTradeFundDeals, customer_.fundAccount, 0, 0)))) {
      rows += TradeAnswer(part).RowCount(sizeof(trade::FundDealRow));
    }
    return rows;
  }
  // The customer's account and fund book as the gateway starts them.
  void Restart() {
    // Both are replaced together because an order lives in two places: its entry in the book and
    // its held cash in the ledger. Replacing one alone would leave cash held for an order the book
    // no longer knows, or the reverse.
    ledger_ = DemoLedger{customer_, LocalDay()};
    book_ = DemoFundBook{customer_, LocalDay()};
  }

  // Confirm is given a moment on the steady clock. Passing the latest one there is makes the
  // waiting orders due at once, so the tests need not sleep.
  void ConfirmAll() { book_.Confirm(ledger_, std::chrono::steady_clock::time_point::max()); }
  std::string StatusOf(int32_t orderNumber) {
    for (const auto& row : FundOrders()) {
      // The status is fixed-size ANSI text in the row, cut out by FieldView and then converted to
      // UTF-8 for the comparison. An unknown order number gives an empty string, which matches
      // none of the statuses the tests expect.
      if (row.orderNumber == orderNumber) return platform::AnsiToUtf8(std::string(FieldView(row.status)));
    }
    return "";
  }

  // Must stay declared ahead of the ledger and the book: members are initialised in order of
  // declaration, and both initialisers read the customer.
  DemoCustomer customer_;
  DemoLedger ledger_{customer_, LocalDay()};
  DemoFundBook book_{customer_, LocalDay()};
};

TEST_F(DemoFundBookTest, EveryFundTableIsAnswered) {
  struct {
    uint8_t code;
    // The row size lets one loop count rows of different types: RowCount needs only the size, not
    // the type.
    size_t rowSize;
    uint32_t rows;
  } const cases[] = {
      {kTradeFundInfo, sizeof(trade::FundInfoRow), std::size(kDemoFunds)},
      {kTradeFundSupplement, sizeof(trade::FundSupplementRow), std::size(kDemoFunds)},
      {kTradeFundCompanies, sizeof(trade::FundCompanyRow), std::size(kDemoFundCompanies)},
      {kTradeFundAccounts, sizeof(trade::FundAccountRow), 2},
      {kTradeCustomerRisk, sizeof(trade::CustomerRiskRow), 1},
      {kTradeCustomerInfo1, sizeof(trade::CustomerInfoRow), 1},
      {kTradeCustomerInfo2, trade::kIdTypeRowSize, 3},
      {kTradeFundShares, sizeof(trade::FundShareRow), 2},
      {kTradeInvestmentPlans, sizeof(trade::InvestPlanRow), 1},
      {kTradeSignedContracts, sizeof(trade::SignedContractRow), 1},
  };
  for (const auto& c : cases) {
    const Bytes answer = AskOne(Plain(c.code));
    const TradeAnswer read(answer);
    // The code is printed as an int because a uint8_t would be streamed as a character.
    EXPECT_EQ(read.Status(), 0) << int(c.code);
    EXPECT_FALSE(read.HasMoreParts());
    EXPECT_EQ(read.RowCount(c.rowSize), c.rows) << int(c.code);
  }
  const auto info = Rows<trade::FundInfoRow>(kTradeFundInfo);
  const auto supplement = Rows<trade::FundSupplementRow>(kTradeFundSupplement);
  // The third row of both tables is the same fund, matched by product id, so the two lists must
  // keep the same order. This fund is the one in issue, which is why the subscription tests below
  // use it.
  EXPECT_EQ(FieldView(info[2].code), "000123");
  EXPECT_EQ(info[2].productId, supplement[2].productId);
  EXPECT_EQ(platform::AnsiToUtf8(std::string(FieldView(supplement[2].status))), "发行");
  EXPECT_EQ(Rows<trade::CustomerRiskRow>(kTradeCustomerRisk)[0].grade, kDemoRiskGrade);

  std::vector<Bytes> other;
  Bytes stranger = Plain(kTradeFundInfo);
  // Overwrites the fund account inside the finished request with that of someone else. The book
  // must then return false and add no part, leaving the request to its caller.
  std::memcpy(stranger.data() + 3, "800100000009", 12);
  EXPECT_FALSE(book_.Answer(stranger, customer_, ledger_, other));
  EXPECT_TRUE(other.empty());
}

// A purchase holds its cash in the ledger and is listed as reported; a
// cancel gives the cash back. Confirmed, it takes the cash with a fund-flow
// record, adds the shares and is listed among the fund deals.
TEST_F(DemoFundBookTest, APurchaseHoldsItsCashUntilItIsCancelledOrConfirmed) {
  const double shares = SharesOf("519002");
  const double cash = ledger_.Available();
  const Bytes answer = AskOne(Order(trade::FundBusiness::Purchase, "519002", "1000"));
  ASSERT_EQ(Refusal(answer), "");
  trade::FundBusinessAnswer taken;
  // Copied out rather than read through a cast pointer, since a byte vector holds no object of
  // this type. A successful answer starts with this structure.
  std::memcpy(&taken, answer.data(), sizeof taken);
  EXPECT_EQ(FieldView(taken.fundCode), "519002");
  EXPECT_EQ(taken.amount, 1000);
  EXPECT_EQ(FieldView(taken.orderNumber), std::to_string(kFirstFundOrderNumber));
  EXPECT_EQ(SharesOf("519002"), shares) << "shares come with the confirmation";
  EXPECT_EQ(ledger_.Available(), cash - 1000);

  const auto orders = FundOrders();
  // One order the demo starts with, at the front, and the purchase just placed, at the back. The
  // front one is used below as an order that cannot be cancelled.
  ASSERT_EQ(orders.size(), 2u);
  const trade::FundOrderRow placed = orders.back();
  EXPECT_EQ(placed.orderNumber, kFirstFundOrderNumber);
  EXPECT_EQ(platform::AnsiToUtf8(std::string(FieldView(placed.business))), "基金申购");
  EXPECT_EQ(StatusOf(placed.orderNumber), "已报");

  EXPECT_EQ(Refusal(AskOne(BytesOf(*trade::FundCancelRequest(placed, true)))), "");
  EXPECT_EQ(ledger_.Available(), cash);
  EXPECT_EQ(StatusOf(placed.orderNumber), "已撤单");
  // The same order again: once cancelled, its state is final, so the cash cannot be given back
  // twice.
  EXPECT_EQ(Refusal(AskOne(BytesOf(*trade::FundCancelRequest(placed, false)))), kFundNotCancellableText);
  EXPECT_EQ(Refusal(AskOne(BytesOf(*trade::FundCancelRequest(orders.front(), false)))), kFundNotCancellableText)
      << "a regular-investment debit";

  // Counted after the cancelled purchase, so that the one extra flow and the one extra deal
  // expected below can only come from the confirmed purchase.
  const size_t flows = ledger_.FundFlows().size();
  const auto deals = [&] {
    return Ask(BytesOf(*trade::FundDateRangeRequest(kTradeFundDeals, customer_.fundAccount, LocalDay(), LocalDay())));
  };
  size_t dealRows = 0;
  for (const Bytes& part : deals()) dealRows += TradeAnswer(part).RowCount(sizeof(trade::FundDealRow));
  ASSERT_EQ(Refusal(AskOne(Order(trade::FundBusiness::Purchase, "519002", "1000"))), "");
  ConfirmAll();
  // The cancelled order keeps its number, so the second purchase gets the next one.
  const int32_t confirmed = kFirstFundOrderNumber + 1;
  EXPECT_EQ(StatusOf(confirmed), "已确认");
  // 1000 yuan buys 1000 shares because this fund's value is 1.00.
  EXPECT_EQ(SharesOf("519002"), shares + 1000);
  // Still only 1000 less than at the start: the confirmation turns the held cash into a payment
  // and must not take it a second time.
  EXPECT_EQ(ledger_.Available(), cash - 1000);
  ASSERT_EQ(ledger_.FundFlows().size(), flows + 1);
  EXPECT_EQ(ledger_.FundFlows().back().amount, -1000);
  EXPECT_EQ(platform::AnsiToUtf8(std::string(FieldView(ledger_.FundFlows().back().business))), "基金申购");
  std::vector<trade::FundDealRow> listed;
  for (const Bytes& part : deals()) {
    for (const auto& row : trade::AnswerRowsOf<trade::FundDealRow>(TradeAnswer(part))) listed.push_back(row);
  }
  ASSERT_EQ(listed.size(), dealRows + 1);
  EXPECT_EQ(FieldView(listed.back().orderNumber), std::to_string(confirmed));
  EXPECT_EQ(listed.back().dealAmount, 1000);
  EXPECT_EQ(listed.back().dealShares, 1000);
  EXPECT_EQ(Refusal(AskOne(BytesOf(*trade::FundCancelRequest(FundOrders().back(), false)))), kFundNotCancellableText);
}

TEST_F(DemoFundBookTest, BusinessesMoveSharesOrAreRefused) {
  using trade::FundBusiness;
  const double cash = ledger_.Available();
  EXPECT_EQ(Refusal(AskOne(Order(FundBusiness::Subscription, "000123", "2000"))), "");
  EXPECT_EQ(Refusal(AskOne(Order(FundBusiness::Redemption, "519001", "3000"))), "");
  EXPECT_EQ(Refusal(AskOne(Order(FundBusiness::Conversion, "519001", "1000", 1002))), "");
  // The redemption and the conversion together hold 4000 shares, yet the counted quantity stays at
  // 10000 until the registrar confirms.
  EXPECT_EQ(SharesOf("519001"), 10000) << "held, not yet gone";
  EXPECT_EQ(ledger_.Available(), cash - 2000);
  ConfirmAll();
  EXPECT_EQ(SharesOf("000123"), 2000);
  // 10000 less 3000 redeemed and 1000 converted.
  EXPECT_EQ(SharesOf("519001"), 6000);
  EXPECT_EQ(SharesOf("519002"), 5000 + 1250) << "1000 shares at 1.25 into a fund at 1.00";
  EXPECT_EQ(ledger_.Available(), cash - 2000 + 3000 * 1.25) << "the redemption's cash came in";

  // These cases build on the state left by the confirmation. Fund 519001 now counts 6000 shares,
  // of which 2000 are frozen, so 4000 can be ordered. The 5001 asked for below lies under the
  // count but over the available shares, which shows that the available ones set the limit.
  struct {
    const char* why;
    Bytes request;
    const char* text;
  } const refusals[] = {
      {"subscription outside the issue", Order(FundBusiness::Subscription, "519001", "100"), kNotInIssueText},
      {"registrar without an account", Order(FundBusiness::Purchase, "519005", "100"), kNoRegistrarAccountText},
      {"more than the available shares", Order(FundBusiness::Redemption, "519001", "5001"), kNotEnoughSharesText},
      {"conversion to another registrar", Order(FundBusiness::Conversion, "519001", "1", 123), kOtherCompanyTargetText},
      {"more than the funds", Order(FundBusiness::Purchase, "519001", "100000.01"), kBadFundAmountText},
  };
  for (const auto& c : refusals) EXPECT_EQ(Refusal(AskOne(c.request)), c.text) << c.why;
  // Leaves 50 free, so a purchase of 100 has a proper amount but lacks the cash. It gets another
  // text than the oversized amount in the table above. The freeze is asserted because the next
  // check means nothing without it.
  ASSERT_TRUE(ledger_.Freeze(ledger_.Available() - 50));
  EXPECT_EQ(Refusal(AskOne(Order(FundBusiness::Purchase, "519001", "100"))), kNoFundsText) << "the cash held elsewhere";
}

// A conversion goes from one fund into another fund of the same company
// that the gateway knows: into the fund itself, into a fund of another
// company (another registrar, or a company of a like name) or into a
// product that is none, it is refused, no share is held and nothing is
// booked, now or when the registrar confirms the day's orders.
TEST_F(DemoFundBookTest, AConversionGoesIntoAnotherKnownFundOfTheSameCompanyOnly) {
  using trade::FundBusiness;
  // The conversion with the target's product id put into the request as it comes.
  const auto conversion = [&](const char* code, int32_t target) {
    // The request is built with a proper target and its product id is then overwritten in place,
    // so a bad id such as -1002 reaches the book whatever the request builder would make of it.
    Bytes request = Order(FundBusiness::Conversion, code, "100", 1002);
    std::memcpy(request.data() + 76, &target, sizeof target);
    return request;
  };
  const struct {
    const char* why;
    const char* code;
    int32_t target;
    const char* refusal;
  } cases[] = {
      {"519002 into itself", "519002", 1002, kSameTargetFundText},
      {"519001 into itself", "519001", 1001, kSameTargetFundText},
      {"into the fund of another registrar", "519001", 123, kOtherCompanyTargetText},
      {"into the fund of another company of a like name", "519002", 1005, kOtherCompanyTargetText},
      {"into a product the gateway does not know", "519001", 9999, kUnknownTargetText},
      {"into no product", "519001", 0, kUnknownTargetText},
      {"into a product id below 0", "519002", -1002, kUnknownTargetText},
  };
  const auto shares = Rows<trade::FundShareRow>(kTradeFundShares);
  const auto sameShares = [&] {
    const auto now = Rows<trade::FundShareRow>(kTradeFundShares);
    // The sizes are compared first so that the index below stays inside both lists. The rows are
    // then compared byte by byte, which also catches a change in a field that no check names.
    if (now.size() != shares.size()) return false;
    for (size_t i = 0; i < now.size(); ++i) {
      if (std::memcmp(&now[i], &shares[i], sizeof now[i]) != 0) return false;
    }
    return true;
  };
  const double cash = ledger_.Available();
  const size_t orders = FundOrders().size();
  const size_t deals = FundDeals();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(Refusal(AskOne(conversion(c.code, c.target))), c.refusal);
    EXPECT_EQ(FundOrders().size(), orders) << "nothing booked";
    EXPECT_TRUE(sameShares()) << "no share held";
    EXPECT_EQ(ledger_.Available(), cash);
  }
  // An order booked in spite of its refusal could stay unnoticed until now, when it would become a
  // deal and move shares. The order the demo starts with is not waiting either, so the deal count
  // must stay as it was.
  ConfirmAll();
  EXPECT_EQ(FundDeals(), deals) << "nothing to confirm";
  EXPECT_TRUE(sameShares()) << "no share moved";
  EXPECT_EQ(ledger_.Available(), cash);
}

// A redemption or conversion holds its shares while it waits for the
// registrar: the fund's row counts them in its frozen shares as it takes
// them from its available ones, besides the 2000 shares of 519001 the demo
// starts with frozen. Confirmed, the held shares leave the fund (and a
// conversion's go into its target at the two funds' values); cancelled,
// they are available again.
TEST_F(DemoFundBookTest, AnOrderHoldsItsSharesFrozenUntilItIsConfirmedOrCancelled) {
  using trade::FundBusiness;
  // The targets follow from the two funds' values, 1.25 for 519001 and 1.00 for 519002. 100 shares
  // of 519001 are worth 125 yuan and become 125 shares, so 5000 grows to 5125. The other way, 1000
  // shares are worth 1000 yuan and become 800, so 10000 grows to 10800.
  const struct {
    const char* why;
    FundBusiness business;
    const char* code;
    const char* shares;
    int32_t target;       // conversion: the target's product id
    bool confirmed;       // or cancelled
    // While an order waits, the count stays and shares only change sides: 100 of the 8000
    // available ones move to the frozen 2000, giving 7900 and 2100.
    Held taken, after;    // the fund's row once the order is taken, and once it is confirmed or cancelled
    const char* targetCode;
    Held targetAfter;     // the target's row at the end
  } cases[] = {
      {"a conversion confirmed", FundBusiness::Conversion, "519001", "100", 1002, true,
       {10000, 7900, 2100}, {9900, 7900, 2000}, "519002", {5125, 5125, 0}},
      {"a conversion cancelled", FundBusiness::Conversion, "519001", "100", 1002, false,
       {10000, 7900, 2100}, {10000, 8000, 2000}, "519002", {5000, 5000, 0}},
      {"a conversion of a fund without frozen shares, confirmed", FundBusiness::Conversion, "519002", "1000", 1001,
       true, {5000, 4000, 1000}, {4000, 4000, 0}, "519001", {10800, 8800, 2000}},
      {"a conversion into a managed plan of the company, cancelled", FundBusiness::Conversion, "519002", "1000", 3001,
       false, {5000, 4000, 1000}, {5000, 5000, 0}, "JH0001", {0, 0, 0}},
      {"a redemption confirmed", FundBusiness::Redemption, "519001", "300", 0, true,
       {10000, 7700, 2300}, {9700, 7700, 2000}, "", {}},
      {"a redemption cancelled", FundBusiness::Redemption, "519001", "300", 0, false,
       {10000, 7700, 2300}, {10000, 8000, 2000}, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Starts each case from the demo's opening figures, since the expected rows are absolute
    // numbers and the case before has moved shares.
    Restart();
    const Held targetBefore = HeldOf(c.targetCode);
    const size_t deals = FundDeals();
    const Bytes answer = AskOne(Order(c.business, c.code, c.shares, c.target));
    ASSERT_EQ(Refusal(answer), "");
    trade::FundBusinessAnswer taken;
    std::memcpy(&taken, answer.data(), sizeof taken);
    EXPECT_EQ(HeldOf(c.code), c.taken);
    // An empty target code marks a redemption, which has no target row to check.
    if (*c.targetCode != '\0') {
      EXPECT_EQ(HeldOf(c.targetCode), targetBefore) << "the target waits for the registrar";
    }
    ExpectEveryShareAddsUp();

    const trade::FundOrderRow placed = FundOrders().back();
    ASSERT_EQ(FieldView(taken.orderNumber), std::to_string(placed.orderNumber));
    EXPECT_EQ(FieldView(placed.targetCode), c.targetCode);
    if (c.confirmed) {
      ConfirmAll();
      EXPECT_EQ(StatusOf(placed.orderNumber), "已确认");
    } else {
      EXPECT_EQ(Refusal(AskOne(BytesOf(*trade::FundCancelRequest(placed, true)))), "");
      EXPECT_EQ(StatusOf(placed.orderNumber), "已撤单");
      ConfirmAll();  // a cancelled order is confirmed no more
    }
    EXPECT_EQ(HeldOf(c.code), c.after);
    if (*c.targetCode != '\0') {
      EXPECT_EQ(HeldOf(c.targetCode), c.targetAfter);
    }
    ExpectEveryShareAddsUp();
    // Only a confirmation makes a deal; a cancelled order leaves none, even though Confirm has run
    // after it.
    EXPECT_EQ(FundDeals(), deals + (c.confirmed ? 1 : 0));
  }
}

// A subscription's or purchase's amount and a redemption's or
// conversion's shares are whole hundredths, at least one, and finite:
// what is not is refused before any cash or share is held. A hundredth
// goes through.
TEST_F(DemoFundBookTest, AnAmountOrShareCountIsWholeHundredthsAtLeastOne) {
  using trade::FundBusiness;
  // The order with its figure put into the request's double as it comes.
  const auto order = [&](FundBusiness business, const char* code, double figure) {
    // Built with a harmless figure of 1, which is then replaced in the bytes. Values such as NaN
    // or the smallest positive double thus reach the book unchanged.
    Bytes request = Order(business, code, "1", business == FundBusiness::Conversion ? 1002 : 0);
    const bool buys = business == FundBusiness::Subscription || business == FundBusiness::Purchase;
    // Money and shares have separate fields: the amount of a subscription or purchase lies at byte
    // 56, the share count of a redemption or conversion at byte 64.
    std::memcpy(request.data() + (buys ? 56 : 64), &figure, sizeof figure);
    return request;
  };
  // The smallest positive double would pass a bare check for above zero, and NaN compares false
  // with every number, so it slips through a check written as a rejection of small values. The
  // accepted 0.01 has no exact double, so whole hundredths has to mean the double nearest to one.
  const struct {
    FundBusiness business;
    const char* code;
    double figure;
    const char* refusal;  // empty: taken
  } cases[] = {
      {FundBusiness::Purchase, "519001", std::numeric_limits<double>::denorm_min(), kBadFundAmountText},
      {FundBusiness::Purchase, "519001", 0.001, kBadFundAmountText},
      {FundBusiness::Purchase, "519001", 100.005, kBadFundAmountText},
      {FundBusiness::Purchase, "519001", std::numeric_limits<double>::quiet_NaN(), kBadFundAmountText},
      {FundBusiness::Purchase, "519001", -1, kBadFundAmountText},
      {FundBusiness::Subscription, "000123", std::numeric_limits<double>::denorm_min(), kBadFundAmountText},
      {FundBusiness::Subscription, "000123", 0.009, kBadFundAmountText},
      {FundBusiness::Redemption, "519001", std::numeric_limits<double>::denorm_min(), kBadFundAmountText},
      {FundBusiness::Redemption, "519001", 0.001, kBadFundAmountText},
      {FundBusiness::Redemption, "519001", 10.005, kBadFundAmountText},
      {FundBusiness::Redemption, "519001", std::numeric_limits<double>::infinity(), kBadFundAmountText},
      {FundBusiness::Conversion, "519001", std::numeric_limits<double>::denorm_min(), kBadFundAmountText},
      {FundBusiness::Conversion, "519001", 0.015, kBadFundAmountText},
      {FundBusiness::Purchase, "519001", 0.01, ""},
      {FundBusiness::Subscription, "000123", 100.01, ""},
      {FundBusiness::Redemption, "519001", 0.01, ""},
      {FundBusiness::Conversion, "519001", 10.01, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << int(c.business) << " of " << c.figure);
    // Taken anew for each case, because the accepted orders change the cash, the shares and the
    // order list for those after them.
    const double cash = ledger_.Available();
    const size_t orders = FundOrders().size();
    const auto held = Rows<trade::FundShareRow>(kTradeFundShares);
    EXPECT_EQ(Refusal(AskOne(order(c.business, c.code, c.figure))), c.refusal);
    if (*c.refusal == '\0') {
      EXPECT_EQ(FundOrders().size(), orders + 1);
      // An accepted order does hold cash or shares, so the checks for an unchanged state below do
      // not apply to it.
      continue;
    }
    EXPECT_EQ(FundOrders().size(), orders);
    EXPECT_EQ(ledger_.Available(), cash);
    const auto after = Rows<trade::FundShareRow>(kTradeFundShares);
    ASSERT_EQ(after.size(), held.size());
    for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(after[i].available, held[i].available) << i;
  }
}

TEST_F(DemoFundBookTest, MergesAndSplitsMoveTheStructuredFundOrAreRefused) {
  const auto request = [&](uint8_t function, char subCode, const char* code, int32_t quantity, double price = 1.0) {
    // Zeroed first, since the account and shareholder codes are copied without a terminator and
    // the fields not set here must not carry stray bytes.
    TradeRequest fields{};
    fields.functionCode = function;
    fields.market = '2';  // the structured fund is listed in Shenzhen
    std::memcpy(fields.fundAccount, customer_.fundAccount.data(), customer_.fundAccount.size());
    std::memcpy(fields.shareholderCode, customer_.shenzhenCode.data(), customer_.shenzhenCode.size());
    fields.businessCode = subCode;
    std::strcpy(fields.securityCode, code);
    fields.quantity = quantity;
    fields.price = price;
    return BytesOf(fields);
  };
  const auto largest = [&](char subCode) {
    const auto rows = trade::AnswerRowsOf<trade::LargestQuantityRow>(
        TradeAnswer(AskOne(request(kTradeExchangeFundMax, subCode, "184101", 0))));
    // -1 stands for an answer without a row, so it cannot be mistaken for a largest quantity of 0.
    return rows.empty() ? -1 : rows.back().quantity;
  };
  EXPECT_EQ(largest(kMergeSubCode), 2000);
  EXPECT_EQ(largest(kSplitSubCode), 2000);
  // The cases run in sequence on one book and must keep their order. Merging 2000 lifts the parent
  // fund from 2000 to 4000 and uses up the classes, so even 2 more is refused. Splitting 1000 then
  // leaves 3000 and gives 500 of class A, half the quantity. Quantities have to be even and above
  // 0, and 2002 and 4002 are the first even numbers over the limit.
  const struct {
    char subCode;
    const char* code;
    int32_t quantity;
    const char* refusal;  // empty: taken
    int32_t parent, classA;  // the fund shares after the request; 0 before the family is listed
    double price = 1.0;
  } cases[] = {
      {kMergeSubCode, "184102", 2, kNotParentFundText, 0, 0},  // a class is not merged by its own code
      {kMergeSubCode, "184101", 3, kBadMergeQuantityText, 0, 0},
      {kMergeSubCode, "184101", 0, kBadMergeQuantityText, 0, 0},
      {kMergeSubCode, "184101", -2, kBadMergeQuantityText, 0, 0},
      {kMergeSubCode, "184101", 2000, kBadPriceText, 0, 0, std::numeric_limits<double>::quiet_NaN()},
      {kMergeSubCode, "184101", 2000, kBadPriceText, 0, 0, -1.0},
      {kMergeSubCode, "184101", 2002, kNotEnoughHeldText, 0, 0},
      {kMergeSubCode, "184101", 2000, "", 4000, 0},
      {kMergeSubCode, "184101", 2, kNotEnoughHeldText, 4000, 0},
      {kSplitSubCode, "184101", 4002, kNotEnoughHeldText, 4000, 0},
      {kSplitSubCode, "184101", 1000, "", 3000, 500},
  };
  for (const auto& c : cases) {
    const Bytes answer = AskOne(request(kTradeExchangeFund, c.subCode, c.code, c.quantity, c.price));
    EXPECT_EQ(Refusal(answer), c.refusal) << c.code << " " << c.quantity;
    EXPECT_EQ(SharesOf("184101"), c.parent) << c.quantity;
    EXPECT_EQ(SharesOf("184102"), c.classA) << c.quantity;
  }
  // Another exchange-fund operation is the gateway's, not the book's.
  std::vector<Bytes> answers;
  EXPECT_FALSE(book_.Answer(request(kTradeExchangeFund, '5', "184001", 100), customer_, ledger_, answers));
}

TEST_F(DemoFundBookTest, OrdersComeInPartsWithinTheirDays) {
  // With one row to a part, two orders are enough to make an answer of several parts.
  book_.SetPartRows(1);
  AskOne(Order(trade::FundBusiness::Purchase, "519001", "100"));
  const auto parts = Ask(BytesOf(*trade::FundDateRangeRequest(kTradeFundOrders, customer_.fundAccount, 0, 0)));
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_TRUE(TradeAnswer(parts[0]).HasMoreParts());
  EXPECT_FALSE(TradeAnswer(parts[1]).HasMoreParts());
  // A range of days without deals is answered with a single refusal part, not with an empty table.
  EXPECT_EQ(Refusal(AskOne(BytesOf(*trade::FundDateRangeRequest(kTradeFundDeals, customer_.fundAccount, 20000101,
                                                                20000102)))),
            kNoResultText);
  const int today = LocalDay();
  // The same day as start and end still finds the deals of that day, so both ends belong to the
  // range.
  const auto deals = Ask(BytesOf(*trade::FundDateRangeRequest(kTradeFundDeals, customer_.fundAccount, today, today)));
  ASSERT_EQ(deals.size(), 2u) << "two deals, one a part";
  const auto conversion = trade::AnswerRowsOf<trade::FundDealRow>(TradeAnswer(deals[1]));
  ASSERT_EQ(conversion.size(), 1u);
  EXPECT_EQ(FieldView(conversion[0].targetCode), "519001");
}

TEST_F(DemoFundBookTest, FieldListFunctionsChangeTheBook) {
  // A regular-investment agreement: a past end date is refused, a later one added.
  const auto plan = [&](const std::string& term, const std::string& amount = "300.00") {
    // Only the amount, the ninth value, and the end date, the eleventh, vary; the rest stays
    // acceptable, so a refusal can be put down to one of these two.
    return FieldList(kTradeInvestmentPlanChange, trade::InvestPlanFields,
                     {"0", "", "39", "1", customer_.fundAccount, "519001", "1", "0", amount, "1", term, "", "", "3", "3"});
  };
  EXPECT_EQ(Refusal(AskOne(plan("2000-01-01"))), kPastEndDateText);
  // An amount is plain decimal digits in whole fen, at least one, that the
  // agreement's float holds to the fen (every fen below 2^17 yuan, above
  // only those within half a fen of a float).
  for (const char* amount : {"inf", "1e3", "0x10", "300.00abc", "-300", "0", "", "0.009", "0.000000000001", "300.005",
                             "131072.01", "200000.01", "16777217", "999999999999999"}) {
    // Between 2^17 and 2^18 floats lie 1/64 apart, so the nearest to 131072.01 is 131072.015625,
    // off by 0.005625 and thus by more than half a fen. 16777217 is 2^24 + 1, where floats lie 2
    // apart, so it misses by a whole yuan.
    EXPECT_EQ(Refusal(AskOne(plan("2099-01-01", amount))), kBadFundAmountText) << amount;
  }
  EXPECT_EQ(Rows<trade::InvestPlanRow>(kTradeInvestmentPlans).size(), 1u);
  EXPECT_EQ(Refusal(AskOne(plan("2099-01-01"))), "");
  EXPECT_EQ(Refusal(AskOne(plan("2099-01-01", "0.01"))), "");
  // Just below 2^17 floats lie 1/128 apart, so the nearest is never more than about 0.0039 away,
  // under half a fen, and the amount is accepted.
  EXPECT_EQ(Refusal(AskOne(plan("2099-01-01", "131071.99"))), "");
  EXPECT_EQ(Refusal(AskOne(plan("2099-01-01", "200000.00"))), "");
  const auto plans = Rows<trade::InvestPlanRow>(kTradeInvestmentPlans);
  // The demo's own agreement and the four accepted above, in the order they were added; index 3 is
  // the 131071.99 one and index 4 the 200000.00 one.
  ASSERT_EQ(plans.size(), 5u);
  // The float holds 131071.9921875, not 131071.99, so the amount is rounded to whole fen before it
  // is compared.
  EXPECT_EQ(std::lround(plans[3].amount * 100), 13107199) << "the agreement holds every fen";
  EXPECT_EQ(std::lround(plans[4].amount * 100), 20000000);

  // An account at registrar 3 opens the purchases of its funds.
  const auto opening = [&](const std::string& id) {
    return FieldList(kTradeFundAccountOpening, trade::FundAccountOpeningFields,
                     {customer_.fundAccount, "01", "3", "", "0", "1", "", "", "2", "演示客户", "0", "0", id,
                      "北京市西城区演示路1号", "100032", "", "", "", "1"});
  };
  EXPECT_EQ(Refusal(AskOne(opening("110101199001019999"))), kIdMismatchText);
  const Bytes opened = AskOne(opening(kDemoIdNumber));
  ASSERT_EQ(Refusal(opened), "");
  // Reads the text at byte 64 up to its terminating zero.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(opened.data() + 64)), "KH1001");
  EXPECT_EQ(Rows<trade::FundAccountRow>(kTradeFundAccounts).size(), 3u);
  // The same order is refused for want of a registrar account in BusinessesMoveSharesOrAreRefused;
  // the opening just made is what lets it through.
  EXPECT_EQ(Refusal(AskOne(Order(trade::FundBusiness::Purchase, "519005", "100"))), "");

  // Contracts: the products, one signed, the other signed once only.
  EXPECT_EQ(TradeAnswer(AskOne(FieldList(kTradeSignatureAgreement, trade::SignatureAgreementQueryFields, {"", "7"})))
                .Status(),
            0);
  const auto products = trade::AnswerRowsOf<trade::ContractProductRow>(
      TradeAnswer(AskOne(FieldList(kTradeContractProducts, trade::ContractProductQueryFields, {""}))));
  ASSERT_EQ(products.size(), 3u);
  EXPECT_EQ(products[2].offered, '0');
  // Built once and sent twice, so the second refusal is due to the contract already signed and not
  // to a difference in the request.
  const auto signing = FieldList(kTradeContractSigning, trade::ContractSigningFields,
                                 {"0", "", customer_.fundAccount, "", "", "JH0001", "3001", "岚曜稳健1号", "", "",
                                  "20271231", "", "", "", "", "1", "2", "3"});
  EXPECT_EQ(Refusal(AskOne(signing)), "");
  EXPECT_EQ(Rows<trade::SignedContractRow>(kTradeSignedContracts).size(), 2u);
  EXPECT_EQ(Refusal(AskOne(signing)), kAlreadySignedText);
}

// Each page of a plan is its heading, the plan's name and the page's
// title, over short clauses; it comes in pieces of the answer's rows.
TEST_F(DemoFundBookTest, PlanPagesComeInPiecesAndTheRiskMatchInOneRow) {
  const struct {
    const char* name;
    const char* heading;
  } pages[] = {{"JH0001_2.htm", "<h1>岚曜稳健1号集合资产管理计划风险揭示书</h1>"},
               {"JH0002_1.htm", "<h1>岚曜安享2号集合资产管理计划电子合同</h1>"}};
  for (const auto& expected : pages) {
    SCOPED_TRACE(expected.name);
    const auto parts = Ask(BytesOf(*trade::PlanTextRequest(kTradePlanPages, customer_.fundAccount, expected.name)));
    Bytes pieces;
    for (const Bytes& part : parts) {
      EXPECT_EQ(trade::PlanPageNameOf(TradeAnswer(part)), expected.name);
      const TradeAnswer read(part);
      // A part carries one piece as its only row, so the piece is taken from row 0 and appended in
      // the order the parts came.
      const auto row = read.Row(0, sizeof(trade::PlanPagePiece));
      pieces.insert(pieces.end(), row.begin(), row.end());
    }
    const auto ansi = trade::AssemblePlanPage(pieces);
    ASSERT_TRUE(ansi);
    EXPECT_GT(parts.size(), 1u);
    // Rounds the division up: a page one byte longer than a piece needs two parts, while one that
    // fills its pieces exactly gets no empty part at the end.
    EXPECT_EQ(parts.size(), (ansi->size() + trade::kPlanPieceBytes - 1) / trade::kPlanPieceBytes);
    // Converted only after the pieces are joined, because a cut between two pieces may fall inside
    // a double-byte character.
    const std::string page = platform::AnsiToUtf8(*ansi);
    EXPECT_TRUE(page.starts_with("<html>") && page.ends_with("</html>"));
    EXPECT_NE(page.find(expected.heading), std::string::npos) << page;
    EXPECT_EQ(page.find(".htm"), std::string::npos) << "the file's name is no text of the page";
    // Every clause says something after its number.
    size_t clauses = 0;
    for (size_t at = page.find("<p>第"); at != std::string::npos; at = page.find("<p>第", at + 1), ++clauses) {
      const size_t end = page.find("</p>", at);
      // Asserted because a missing end tag would give npos, and the length worked out from it
      // would be huge and pass the next check.
      ASSERT_NE(end, std::string::npos);
      // Lengths are UTF-8 bytes. The opening tag, a three-character clause number and the wide
      // space take 15, so a clause must run past 45, which leaves more than ten Chinese characters
      // of text.
      EXPECT_GT(end - at, std::string("<p>第十条　").size() + 30) << page.substr(at, end - at);
    }
    EXPECT_GE(clauses, 5u);
  }
  // A page of an unknown plan must be refused; the check asks only for some text, not for a
  // particular one.
  EXPECT_NE(Refusal(AskOne(BytesOf(*trade::PlanTextRequest(kTradePlanPages, customer_.fundAccount, "JH0009_2.htm")))),
            "");

  const auto match = [&](const char* plan) {
    const auto rows = trade::AnswerRowsOf<trade::RiskMatchRow>(
        TradeAnswer(AskOne(BytesOf(*trade::PlanTextRequest(kTradeRiskMatch, customer_.fundAccount, plan)))));
    return rows.empty() ? "" : std::string(rows[0].text);
  };
  // The two plans differ in the second character, which is 1 where the plan's grade is above the
  // customer's.
  EXPECT_EQ(match("JH0001"), "11") << "grade 4 above the customer's 3";
  EXPECT_EQ(match("JH0002"), "10");
}

}  // namespace
}  // namespace jysim
