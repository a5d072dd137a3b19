/*
 * Builds requests from sample orders and rows and reads them back at offsets written out as
 * numbers, so a field that moves in the layout fails here even if builder and constant still
 * agree. Refusals are tested by spoiling one input at a time in an order known to be accepted. The
 * last test turns to the reading side and gives the named-field readers whole, shortened and
 * unterminated requests.
 */
#include "common/trade/FundRequests.h"
#include "common/trade/RequestFields.h"

#include <gtest/gtest.h>

#include <cstring>

namespace trade {
namespace {

// Copies the bytes out, so any offset can be read whatever the alignment of T.
template <typename T>
T At(const TradeRequest& request, size_t offset) {
  T value;
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(&request) + offset, sizeof value);
  return value;
}

// Reads up to the first zero byte, so it depends on the builders zeroing the request and keeping a
// NUL in the text fields.
std::string TextAt(const TradeRequest& request, size_t offset) {
  return reinterpret_cast<const char*>(&request) + offset;
}

TEST(FundRequests, AmountsAreNumbersAboveZero) {
  struct {
    const char* text;
    std::optional<double> amount;
  } const cases[] = {
      {"1000", 1000.0}, {" 12.50 ", 12.5}, {".5", 0.5},          {"0", std::nullopt},  {"0.00", std::nullopt},
      {"-5", std::nullopt}, {"1e3", std::nullopt}, {"12a", std::nullopt}, {"", std::nullopt}, {"1.2.3", std::nullopt},
      {"nan", std::nullopt}, {".", std::nullopt}, {"9999999999999999", std::nullopt},
  };
  // "9999999999999999" has 16 digits and fails on the count alone; "1e3" and "nan" fail at their
  // first letter.
  for (const auto& c : cases) EXPECT_EQ(ParseFundAmount(c.text), c.amount) << c.text;
  EXPECT_EQ(FundAmountField(" 300.5"), "300.50");
  EXPECT_EQ(FundAmountField("3e2"), std::nullopt);
}

TEST(FundRequests, EachBusinessFillsItsFields) {
  struct {
    FundBusiness business;
    uint8_t code;
    char subCode;
    // In this and the following members 0 means that the business must leave the field untouched.
    double amount;  // at 56
    double shares;  // at 64
    int32_t target;
    char dividend;
    char largeRedeem;
  } const cases[] = {
      {FundBusiness::Subscription, 0x11, '9', 1500.5, 0, 0, 0, 0},
      {FundBusiness::Purchase, 0x11, 'a', 1500.5, 0, 0, 0, 0},
      {FundBusiness::Redemption, 0x12, 'b', 0, 1500.5, 0, 0, '0'},
      {FundBusiness::Conversion, 0x12, 'd', 0, 1500.5, 7, 0, 0},
      {FundBusiness::Dividend, 0x13, 'c', 0, 0, 0, '1', 0},
  };
  for (const auto& c : cases) {
    // Every business gets the same order with all members filled in. The zeros expected above thus
    // prove that a builder ignores what belongs to another business, such as the target 7 in a
    // redemption.
    FundOrder order{c.business, "800100000001", "519001", 12, 34, " 1500.50", 7, '1', '0'};
    const std::optional<TradeRequest> request = FundBusinessRequest(order);
    ASSERT_TRUE(request) << c.subCode;
    EXPECT_EQ(request->functionCode, c.code);
    EXPECT_EQ(request->businessCode, c.subCode);
    EXPECT_EQ(TextAt(*request, 3), "800100000001");
    EXPECT_EQ(TextAt(*request, 41), "519001");
    EXPECT_EQ(At<int32_t>(*request, 48), 12);
    EXPECT_EQ(At<double>(*request, 56), c.amount) << c.subCode;
    EXPECT_EQ(At<double>(*request, 64), c.shares) << c.subCode;
    EXPECT_EQ(At<int32_t>(*request, 76), c.target) << c.subCode;
    EXPECT_EQ(At<char>(*request, 80), c.dividend) << c.subCode;
    EXPECT_EQ(At<char>(*request, 92), c.largeRedeem) << c.subCode;
    EXPECT_EQ(At<int32_t>(*request, 96), 34);
  }
}

TEST(FundRequests, BadInputSendsNothing) {
  // A conversion, because it also checks the target product, which the other businesses do not.
  const FundOrder good{FundBusiness::Conversion, "800100000001", "519001", 12, 34, "100", 7, '0', '1'};
  struct {
    const char* why;
    // Changes one member of a fresh copy of the good order.
    void (*spoil)(FundOrder&);
  } const cases[] = {
      {"amount 0", [](FundOrder& o) { o.amountText = "0"; }},
      {"negative amount", [](FundOrder& o) { o.amountText = "-100"; }},
      {"no number", [](FundOrder& o) { o.amountText = "abc"; }},
      {"conversion without a target", [](FundOrder& o) { o.targetProductId = 0; }},
      {"empty code", [](FundOrder& o) { o.code.clear(); }},
      {"code longer than its field", [](FundOrder& o) { o.code = "5190011"; }},
      {"account longer than its field", [](FundOrder& o) { o.fundAccount = "8001000000011"; }},
  };
  // Without this a refusal below could come from the base order rather than from the spoiled
  // member.
  ASSERT_TRUE(FundBusinessRequest(good));
  for (const auto& c : cases) {
    FundOrder order = good;
    c.spoil(order);
    EXPECT_FALSE(FundBusinessRequest(order)) << c.why;
  }
  FundOrder dividend = good;
  dividend.business = FundBusiness::Dividend;
  // An empty amount is refused for the other businesses, so acceptance shows that the text was not
  // parsed.
  dividend.amountText.clear();
  EXPECT_TRUE(FundBusinessRequest(dividend)) << "a dividend choice asks no amount";
}

TEST(FundRequests, QueriesAndTheCancelCarryTheirFields) {
  // The 0 as last day must come out as eight zeros, not as an empty text.
  const auto range = FundDateRangeRequest(kTradeFundOrders, "800100000001", 20261213, 0);
  ASSERT_TRUE(range);
  EXPECT_EQ(TextAt(*range, 89), "20261213");
  EXPECT_EQ(TextAt(*range, 100), "00000000");

  // The zeroed row supplies the NUL after the account and the tag, which are copied without one.
  FundOrderRow order{};
  std::memcpy(order.assetAccount, "800100000001", 12);
  std::memcpy(order.cancelTag, "T1234567", 8);
  order.orderNumber = 2001;
  const auto plain = FundCancelRequest(order, false);
  const auto tagged = FundCancelRequest(order, true);
  ASSERT_TRUE(plain && tagged);
  EXPECT_EQ(plain->functionCode, 'y');
  EXPECT_EQ(TextAt(*plain, 3), "800100000001");
  EXPECT_EQ(TextAt(*plain, 78), "2001");
  // The row has a tag, yet it must not reach the request unless asked for.
  EXPECT_EQ(TextAt(*plain, 41), "");
  EXPECT_EQ(TextAt(*tagged, 41), "T1234567");
  // With no zero left in the row's tag, the text is too long for the request's field and its NUL.
  std::memset(order.cancelTag, 'x', sizeof order.cancelTag);
  EXPECT_FALSE(FundCancelRequest(order, true)) << "a tag without its NUL";

  EXPECT_EQ(TextAt(PlanTextRequest(kTradePlanPages, "800100000001", "JH0001_2.htm").value(), 41), "JH0001_2.htm");
  // 32 characters are one more than the field holds beside its NUL.
  EXPECT_FALSE(PlanTextRequest(kTradePlanPages, "800100000001", std::string(32, 'n')));
}

TEST(FundRequests, ValidityDatesAreReadDigitByDigit) {
  struct {
    const char* text;
    std::optional<int> date;
  } const cases[] = {
      {"2027-12-31", 20271231}, {"2027/01/05", 20270105}, {"2027-13-01", std::nullopt},
      {"2027-00-10", std::nullopt}, {"27-12-31", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) {
    // The zeroed row makes the empty case a field of zero bytes, which are not digits. "27-12-31"
    // fails at its third character, where the year still needs a digit.
    ContractProductRow product{};
    std::memcpy(product.validity, c.text, std::strlen(c.text));
    EXPECT_EQ(ContractValidityDate(product), c.date) << c.text;
  }
}

// The gateway's readers of named fields: a request cut short reads as zero
// or empty, never past its end; a text without its NUL stops at the field.
TEST(FundRequests, NamedFieldsReadBackAndNeverPastTheBytesHeld) {
  TradeRequest request = FundBusinessRequest({FundBusiness::Conversion, "800100000001", "519001", 12, 34, "100", 7,
                                              '0', '1'}).value();
  // Overwrites the first-day field and the two bytes after it, so no NUL ends the text inside the
  // field. Reading back exactly the field's width then shows that the reader stops there.
  std::memset(request.specific64 + (kFirstDayField.offset - 64), 'x', kFirstDayField.size + 2);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&request);
  const std::span<const uint8_t> whole(bytes, sizeof request);
  EXPECT_EQ(RequestFieldValue<int32_t>(whole, kRegistrarNoField), 12);
  EXPECT_EQ(RequestFieldValue<double>(whole, kSharesField), 100.0);
  EXPECT_EQ(RequestFieldValue<int32_t>(whole, kTargetProductField), 7);
  EXPECT_EQ(RequestFieldText(whole, kFirstDayField), std::string(kFirstDayField.size, 'x'));
  // Ends the request after 79 bytes. The target product at 76 has three of its four bytes and
  // reads as 0, the shares at 64 to 71 are still whole, and the first day at 89 lies beyond the
  // end.
  const std::span<const uint8_t> cut = whole.first(kTargetProductField.offset + 3);
  EXPECT_EQ(RequestFieldValue<int32_t>(cut, kTargetProductField), 0);
  EXPECT_EQ(RequestFieldValue<double>(cut, kSharesField), 100.0);
  EXPECT_EQ(RequestFieldText(cut, kFirstDayField), "");
  // The field is four bytes wide and a double takes eight, so the reader gives zero instead of
  // reading into the next field.
  EXPECT_EQ(RequestFieldValue<double>(whole, kTargetProductField), 0.0) << "a size that is not the field's";
}

}  // namespace
}  // namespace trade
