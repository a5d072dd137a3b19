/*
 * Checks the built order byte for byte and the refusal of values that do not fit. Both tests start
 * from Order(), whose values all fit, so a refusal comes from the one value a case changes.
 */
#include "client/orders/ThirdBoardOrder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/trade/FieldList.h"
#include "platform/ByteOrder.h"

namespace {

orders::ThirdBoardOrder Order() {
  orders::ThirdBoardOrder order;
  order.currency = '1';
  order.fundAccount = "800100000001";
  order.shareholderCode = "0600000001";
  order.seat = "123456";
  order.code = "430001";
  order.tradeCode = "1B";
  order.price = 3.5;
  order.quantity = 1000;
  order.matchSeat = "654321";
  order.matchNumber = "77";
  return order;
}

// A null `refused` is allowed.
TEST(ThirdBoardOrderTest, TheOrderTextFollowsTheFieldList) {
  const auto bytes = orders::BuildThirdBoardOrder(Order(), nullptr);
  ASSERT_TRUE(bytes);
  // Each name and each value ends with a separator. The five bars after MATCH_NUM are its own and
  // those of four blank values; the five after 1000 are made up the same way, by BIZ_NO to
  // OP_REMARK.
  const std::string text =
      "USER_CODE|MARKET|SECU_ACC|ACCOUNT|SEAT|SECU_CODE|TRD_ID|PRICE|QTY|BIZ_NO|EXT_INST|EXT_REC_NUM|OP_REMARK|"
      "MATCH_SEAT|MATCH_NUM|||||123456|430001|1B|3.50|1000|||||654321|77|";
  ASSERT_EQ(bytes->size(), kTradeRequestSize + text.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data() + trade::kFieldListTextOffset)), text);
  TradeRequest head;
  std::memcpy(&head, bytes->data(), sizeof head);
  EXPECT_EQ(head.functionCode, '-');
  EXPECT_EQ(head.market, '6');
  EXPECT_EQ(head.currency, '1');
  EXPECT_STREQ(head.fundAccount, "800100000001");
  EXPECT_STREQ(head.shareholderCode, "0600000001");
  // The length counts the text alone, without the head; the count is that of the fields, not of
  // names and values together.
  EXPECT_EQ(platform::LoadLE<int32_t>(bytes->data() + trade::kFieldListLengthOffset), static_cast<int32_t>(text.size()));
  EXPECT_EQ(platform::LoadLE<int32_t>(bytes->data() + trade::kFieldListCountOffset), 15);
}

TEST(ThirdBoardOrderTest, ValuesThatDoNotFitAreRefused) {
  struct Case {
    const char* name;
    void (*change)(orders::ThirdBoardOrder&);
    const char* field;
  };
  // Each value breaks one rule: a separator inside, seven characters for six, nine for eight, a
  // letter in an INT, nine whole digits in the price.
  const Case cases[] = {
      {"separator", [](orders::ThirdBoardOrder& o) { o.matchSeat = "12|456"; }, "对手席位"},
      {"long seat", [](orders::ThirdBoardOrder& o) { o.seat = "1234567"; }, "交易席位"},
      {"long code", [](orders::ThirdBoardOrder& o) { o.code = "430001999"; }, "证券代码"},
      {"agreement not a number", [](orders::ThirdBoardOrder& o) { o.matchNumber = "7A"; }, "约定号"},
      {"price too large", [](orders::ThirdBoardOrder& o) { o.price = 123456789.5; }, "价格"},
  };
  for (const Case& c : cases) {
    orders::ThirdBoardOrder order = Order();
    c.change(order);
    std::string refused;
    EXPECT_FALSE(orders::BuildThirdBoardOrder(order, &refused)) << c.name;
    EXPECT_EQ(refused, c.field) << c.name;
  }
  struct Fit {
    const char* type;
    const char* value;
    bool fits;
  };
  // "1.2345" has one decimal too many and "0BX" one character too many, while an empty INT fits.
  const Fit fits[] = {{"DECIMAL(10,3)", "12.345", true}, {"DECIMAL(10,3)", "1.2345", false},
                      {"DECIMAL(10,3)", "1e5", false},   {"INT", "-12", true},
                      {"INT", "", true},                 {"CHAR(2)", "0BX", false}};
  for (const Fit& f : fits) {
    EXPECT_EQ(orders::FitsField({"", "F", f.type, false}, f.value), f.fits) << f.type << " " << f.value;
  }
}

}  // namespace
