// The third board's rows as its pages show them, without windows.
#include "client/orders/ThirdBoardRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "common/trade/FieldText.h"
#include "platform/CodePage.h"
#include "testing/TradeAnswers.h"

namespace {

// The fields not set here stay zero.
trade::ThirdBoardPriceRow Price(double reference, double price) {
  trade::ThirdBoardPriceRow row{};
  row.reference = reference;
  row.price = price;
  return row;
}

// Anything below 0.000001 counts as no price, so -2 falls back to the reference 3.5. NaN is not
// below it, stays the price and is then refused, without a fallback. The reference goes through
// the same check: -3.5 gives none. 99999999.99 still has eight whole digits, 1e8 prints with nine.
TEST(ThirdBoardRows, ThePriceIsTheLastRowsOrItsReferenceWhenItHasNone) {
  const struct Case {
    const char* why;
    std::vector<uint8_t> answer;
    std::optional<double> price;
  } cases[] = {
      {"no row", hollis::test::RowsAnswerOf<trade::ThirdBoardPriceRow>(kTradeThirdBoardPrice, {}), std::nullopt},
      {"no price yet", hollis::test::RowsAnswerOf(kTradeThirdBoardPrice, std::vector{Price(3.5, 0)}), 3.5},
      {"a price", hollis::test::RowsAnswerOf(kTradeThirdBoardPrice, std::vector{Price(3.5, 3.62)}), 3.62},
      {"the last row counts",
       hollis::test::RowsAnswerOf(kTradeThirdBoardPrice, std::vector{Price(3.5, 3.62), Price(4.1, 0)}), 4.1},
      // Two rows stated, one held: only the held row is read.
      {"a cut-off row",
       [] {
         auto answer = hollis::test::RowsAnswerOf(kTradeThirdBoardPrice, std::vector{Price(3.5, 3.62), Price(4.1, 0)});
         // One byte less leaves the second row incomplete, so the first row's 3.62 is expected;
         // with the row whole it would be 4.1, its reference.
         answer.resize(answer.size() - 1);
         return answer;
       }(),
       3.62},
      // Only a price an order can carry: no sign, infinity or NaN, at most
      // eight whole digits.
      {"a negative price has none", hollis::test::RowsAnswerOf(kTradeThirdBoardPrice, std::vector{Price(3.5, -2)}), 3.5},
      {"a negative reference", hollis::test::RowsAnswerOf(kTradeThirdBoardPrice, std::vector{Price(-3.5, 0)}),
       std::nullopt},
      {"NaN", hollis::test::RowsAnswerOf(kTradeThirdBoardPrice, std::vector{Price(3.5, std::nan(""))}), std::nullopt},
      {"the largest", hollis::test::RowsAnswerOf(kTradeThirdBoardPrice, std::vector{Price(0, 99999999.99)}),
       99999999.99},
      {"one digit more", hollis::test::RowsAnswerOf(kTradeThirdBoardPrice, std::vector{Price(0, 1e8)}), std::nullopt},
  };
  // An empty optional equals only another empty one, so a refused price cannot pass as 0.
  for (const Case& c : cases) EXPECT_EQ(orders::ThirdBoardPrice(TradeAnswer(c.answer)), c.price) << c.why;
}

TEST(ThirdBoardRows, ASecurityShowsItsTrimmedCodeAndItsName) {
  trade::ThirdBoardCodeRow row{};
  // The trailing blank must go from the code and must not double the blank before the name.
  trade::PutFieldText(row.code, "430001 ");
  // The row holds its name in the ANSI code page; the line is expected back in UTF-8.
  trade::PutFieldText(row.name, platform::Utf8ToAnsi("三板0001"));
  EXPECT_EQ(orders::ThirdBoardCode(row), "430001");
  EXPECT_EQ(orders::ThirdBoardCodeLine(row), "430001 三板0001");
}

}  // namespace
