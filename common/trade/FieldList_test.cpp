/*
 * Checks the field-list text and the request bytes built from it against texts written out by
 * hand. The tables' names are compared in order, because the names and the values are matched by
 * position in the text. The value cases then cover separators, double-byte characters and wrong
 * counts, and the last test reads the head, the two numbers and the text back from their offsets
 * and tries the size limit from both sides.
 */
#include "common/trade/FieldList.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/ByteOrder.h"
#include "platform/CodePage.h"

namespace trade {
namespace {

// Passes one empty value a field, because a differing count would be refused. A refusal becomes
// the word "refused", which matches none of the expected texts and so shows up in the failure
// message.
std::string Names(std::span<const RequestFieldDef> fields) {
  return FieldListText(fields, std::vector<std::string>(fields.size())).value_or("refused");
}

TEST(FieldList, TheFundTablesNameTheirFieldsInOrder) {
  struct {
    std::span<const RequestFieldDef> fields;
    std::string names;
  } const tables[] = {
      {FundAccountOpeningFields,
       "ACCOUNT|TRD_ID|TA_CODE|FUND_ACC|DIV_MATHOD|DELIVER_TYPE|TRADING_METHOD|PASS_CODE|CUST_INFO_FLAG|USER_NAME|"
       "USER_CHAR|ID_TYPE|ID|ADDRESS|ZIP|TEL|MOBILE_TEL|EMAIL|SEX|"},
      {ContractProductQueryFields, "FUND_INTL|"},
      {ContractSigningFields,
       "OPERATION_TYPE|CUST_CODE|ACCOUNT|BRANCH|TA_CODE|FUND_CODE|FUND_INTL|FUND_NAME|TRADES|CHANNELS|LIMIT_DATE|"
       "SIGN_DATE|REMARK|CONTRACTTYPE|STATUS|SIGNRISKNOTICE|RISKMATCHING|CUSTRISKENDURANCE|"},
      {SignatureAgreementQueryFields, "USER_CODE|AGENT_BIZ_TYPE|"},
      {InvestPlanFields,
       "OPERATION_TYPE|PROTOCOL|TRD_ID|CUSTOMER|ACCOUNT|FUND_INTL|TA_CODE|FEE_TYPE|ORDER_AMT|SAVE_PLAN_CLS|"
       "PROTOCOL_TERM|CYCLE_TYPE|NEXT_DATE|VALID_FAIL_TIMES|VALID_YEAR|"},
  };
  // With every value empty, one separator a field follows the names.
  for (const auto& table : tables) {
    // For the one-field table this expects "FUND_INTL||": the name with its separator, then the
    // empty value's separator.
    EXPECT_EQ(Names(table.fields), table.names + std::string(table.fields.size(), '|'));
  }
}

TEST(FieldList, ValuesFollowTheNamesAndNeverAddAField) {
  // The bar here follows a whole double-byte character, so the scan must step over both of its
  // bytes and still see the bar as a character of its own.
  const std::string bar = platform::Utf8ToAnsi("甲|乙");
  struct {
    const char* why;
    std::vector<std::string> values;
    // nullopt where the text must be refused.
    std::optional<std::string> text;
  } const cases[] = {
      {"the example of the signature query", {"", "7"}, "USER_CODE|AGENT_BIZ_TYPE||7|"},
      {"a bar between characters becomes T", {"a|b", "|"}, "USER_CODE|AGENT_BIZ_TYPE|aTb|T|"},
      {"a bar after a double-byte character", {bar, ""}, "USER_CODE|AGENT_BIZ_TYPE|" + platform::Utf8ToAnsi("甲T乙") + "||"},
      {"a double-byte character whose second byte is the bar", {"\x81|", ""}, std::nullopt},
      {"one value too few", {"7"}, std::nullopt},
      {"one value too many", {"", "7", "8"}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FieldListText(SignatureAgreementQueryFields, c.values), c.text) << c.why;
}

TEST(FieldList, RequestBytesCoverTheHeadAreaAndRefuseAnOverflow) {
  // Zeroed first: the account is copied below without a NUL, and the read at offset 3 relies on
  // the zero that follows it.
  TradeRequest head{};
  head.functionCode = 0x18;
  std::memcpy(head.fundAccount, "800100000001", 12);
  const std::vector<std::string> values = {"", "7"};
  const auto bytes = FieldListRequestBytes(head, SignatureAgreementQueryFields, values);
  ASSERT_TRUE(bytes);
  const std::string text = "USER_CODE|AGENT_BIZ_TYPE||7|";
  ASSERT_EQ(bytes->size(), kTradeRequestSize + text.size());
  EXPECT_EQ((*bytes)[0], 0x18);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data() + 3)), "800100000001");
  EXPECT_EQ(platform::LoadLE<int32_t>(bytes->data() + 40), static_cast<int32_t>(text.size()));
  EXPECT_EQ(platform::LoadLE<int32_t>(bytes->data() + 44), 2);
  EXPECT_EQ(std::string(bytes->begin() + 48, bytes->begin() + 48 + static_cast<ptrdiff_t>(text.size())), text);
  // The last 88 bytes are the NUL and zeros.
  EXPECT_TRUE(std::all_of(bytes->end() - 88, bytes->end(), [](uint8_t b) { return b == 0; }));

  // The 27 bytes are the rest of the text: "USER_CODE|" is 10, "AGENT_BIZ_TYPE|" is 15, and the
  // two values add a separator each. The text is then 10191 bytes, and with its offset of 48 and
  // its NUL it comes to exactly 10240; one more byte must be refused.
  const std::string longest(kFieldListRequestSize - kFieldListTextOffset - 1 - 27, 'x');
  EXPECT_TRUE(FieldListRequestBytes(head, SignatureAgreementQueryFields, std::vector<std::string>{"", longest}));
  EXPECT_FALSE(FieldListRequestBytes(head, SignatureAgreementQueryFields, std::vector<std::string>{"", longest + "x"}));
}

}  // namespace
}  // namespace trade
