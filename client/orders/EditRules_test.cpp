// The input rules of the order pages' boxes, code completion, the default
// price, and the request and answer records, as tables of cases.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/orders/EditRules.h"
#include "client/orders/OrderRecords.h"
#include "testing/TradeAnswers.h"

namespace {

using namespace orders;

// Each row is one keystroke: the box's text, the caret, the length of the selection, the character
// and the decimals allowed. The decimals limit counts only digits behind the point, so '5' at the
// end of "12.34" is refused while '9' at caret 0 is taken. The backspace row matters because
// control characters arrive by the same route as digits, and refusing them would make the box
// uneditable.
TEST(EditRules, PriceCharacters) {
  struct Case {
    const char* text;
    int caret, selected;
    char ch;
    int decimals;
    bool accepted;
  } cases[] = {
      {"12.34", 5, 0, '5', 2, false},  // a third decimal
      {"12.34", 0, 0, '9', 2, true},   // before the point: 912.34
      {"12.34", 5, 1, '5', 2, true},   // the selection gives way
      {"12.345", 6, 0, '6', 3, false},
      {"", 0, 0, '.', 2, false},       // nothing before the point
      {"12", 2, 0, '.', 2, true},
      {"12.3", 4, 0, '.', 2, false},
      {".5", 2, 0, '.', 2, false},     // one point only, even behind a leading one
      {"12", 2, 0, 'a', 2, false},
      {"12", 2, 0, '-', 2, false},
      {"12", 2, 0, '\b', 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " + " + c.ch);
    EXPECT_EQ(AcceptPriceChar(c.text, c.caret, c.selected, c.ch, c.decimals), c.accepted);
  }
}

// An empty result means the box keeps its text. The amount and the quantity treat a step larger
// than the value differently: 80 less 100 becomes "0", but 99 less 100 changes nothing. The spin
// at 0.009 stays even with three decimals, so its floor does not follow the decimals. Going up,
// 2147483600 plus 100 would pass the 32-bit limit and is held at 2147483647.
TEST(EditRules, ArrowKeysAndSpinStepOrStay) {
  struct Case {
    const char* what;
    std::optional<std::string> result, expected;
  } cases[] = {
      {"amount up on empty", StepPriceKey("", true, 3, true), "100.000"},
      {"amount down on 80", StepPriceKey("80", false, 3, true), "0"},
      {"amount down on 250", StepPriceKey("250", false, 3, true), "150.000"},
      {"3 decimals down on 0.001 stays", StepPriceKey("0.001", false, 3, false), std::nullopt},
      {"3 decimals up", StepPriceKey("1.234", true, 3, false), "1.235"},
      {"2 decimals down", StepPriceKey("10.00", false, 2, false), "9.99"},
      {"spin 3 decimals up", StepPriceSpin("1.234", true, 3), "1.235"},
      {"spin 2 decimals down", StepPriceSpin("10.00", false, 2), "9.99"},
      {"spin down at 0.01 stays", StepPriceSpin("0.01", false, 2), std::nullopt},
      {"spin down at 0.009 stays", StepPriceSpin("0.009", false, 3), std::nullopt},
      {"quantity up", StepQuantity("250", true, 100), "350"},
      {"quantity down to 0", StepQuantity("100", false, 100), "0"},
      {"quantity below a step stays", StepQuantity("99", false, 100), std::nullopt},
      {"quantity up clamps", StepQuantity("2147483600", true, 100), "2147483647"},
      {"quantity up from a huge text clamps", StepQuantity("99999999999999999999", true, 100), "2147483647"},
  };
  // The step functions have already run while the table was built, so this loop only compares, and
  // the trace names the row that differs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result, c.expected);
  }
}

// One to three digits are padded with zeros in front. Four digits are expanded only for some first
// digits: "2123" keeps its 2 and gains two zeros behind it, giving "200123", while "1234" stays as
// typed. Five digits, six digits and an empty text pass unchanged.
TEST(EditRules, CodeCompletion) {
  const std::pair<const char*, const char*> cases[] = {
      {"123", "000123"}, {"1", "000001"},  {"0123", "000123"}, {"2123", "200123"},
      {"1234", "1234"},  {"12345", "12345"}, {"", ""},          {"600000", "600000"},
  };
  for (const auto& [typed, code] : cases) EXPECT_EQ(CompleteStockCode(typed), code) << typed;
}

// The two rows with zero prices differ only in the final flag: with it set the close "9.90" is
// taken, without it there is no default. Empty texts count as no quote, unlike "0.00".
TEST(EditRules, DefaultPrice) {
  struct Case {
    const char* what;
    QuoteTexts quote;
    std::optional<std::string> price;
  } cases[] = {
      {"ask 1", {"10.05", "10.00", "10.00", "9.90", false}, "10.05"},
      {"ask 1 shown as 0.00 takes the last", {"0.00", "10.00", "10.00", "9.90", false}, "10.00"},
      {"empty book, zero last: the close", {"0.00", "0.00", "0.00", "9.90", true}, "9.90"},
      {"zero last, book not empty", {"0.00", "0.00", "0.00", "9.90", false}, std::nullopt},
      {"no quote yet: the last copy", {"", "", "", "9.90", false}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChooseDefaultPrice(c.quote), c.price);
  }
}

OrderFields DemoFields() {
  OrderFields fields;
  fields.market = '1';
  fields.currency = '1';
  fields.fundAccount = "800100000001";
  fields.shareholderCode = "A100000001";
  fields.code = "600000";
  fields.quantity = 300;
  fields.price = 10.25;
  return fields;
}

TEST(OrderRecords, RequestBytes) {
  struct Field {
    size_t offset;
    std::string bytes;
  };
  const double demoPrice = DemoFields().price;
  const std::string price(reinterpret_cast<const char*>(&demoPrice), 8);
  // 300 is 0x012C, stored low byte first. The length 4 is passed because the literal contains zero
  // bytes, at the first of which the string would otherwise end.
  const std::string quantity("\x2C\x01\x00\x00", 4);
  struct Case {
    const char* what;
    TradeRequest request;
    std::vector<Field> fields;
  } cases[] = {
      {"buy",
       BuildOrderRequest(kTradeBuy, DemoFields()),
       {{0, "11"}, {2, "1"}, {3, "800100000001"}, {27, "A100000001"}, {40, "0600000"}, {48, quantity}, {56, price}}},
      {"largest quantity",
       BuildMaxQuantityRequest(DemoFields()),
       {{0, "P11"}, {3, "800100000001"}, {27, "A100000001"}, {41, "600000"}, {56, price}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from zeros makes the comparison cover the gaps too: a stray byte between the listed
    // fields fails the test.
    std::vector<uint8_t> expected(sizeof(TradeRequest), 0);
    for (const Field& field : c.fields) std::memcpy(expected.data() + field.offset, field.bytes.data(), field.bytes.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(&c.request);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof c.request), expected);
  }
}

// The stated count and the rows really held are separate, so a test can make them disagree. Row n
// has price 10 + n and quantity 1000 * (n + 1), which tells from the result which row was read.
std::vector<uint8_t> MaxQuantityAnswer(int32_t statedRows, int rowsHeld) {
  std::vector<uint8_t> rows;
  for (int row = 0; row < rowsHeld; ++row) {
    trade::LargestQuantityRow largest{};
    std::memcpy(largest.code, "600000", 6);
    largest.price = 10 + row;
    largest.quantity = 1000 * (row + 1);
    const std::vector<uint8_t> bytes = trade::RowBytes(largest);
    rows.insert(rows.end(), bytes.begin(), bytes.end());
  }
  return hollis::test::RowsAnswer('P', rows, statedRows);
}

TEST(OrderRecords, LargestQuantityReadsTheLastRowHeld) {
  // A stated count of 0 yields no row, even with three rows in the bytes.
  EXPECT_FALSE(ReadLastMaxQuantityRow(TradeAnswer(MaxQuantityAnswer(0, 3))));
  // A count beyond the rows received is cut to them.
  auto answer = MaxQuantityAnswer(9, 4);
  // Nine rows are stated and four held, so the last is index 3: price 13, quantity 4000.
  const auto row = ReadLastMaxQuantityRow(TradeAnswer(answer));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->code, "600000");
  EXPECT_EQ(row->price, 13);
  EXPECT_EQ(row->quantity, 4000);
}

// The wanted currency stands in the second row, so a reader that took the first row would fail.
// The last check cuts the data 20 bytes into that row: the amount fills bytes 16 to 23, and half
// of it must give no value.
TEST(OrderRecords, FundsOfTheAccountsCurrency) {
  std::vector<uint8_t> rows(2 * kFundsRowSize, 0);
  rows[0] = '2';
  rows[kFundsRowSize] = '1';
  const double amount = 12345.67;
  std::memcpy(rows.data() + kFundsRowSize + 16, &amount, 8);
  EXPECT_EQ(AvailableFunds(rows, kFundsRowSize, '1'), amount);
  EXPECT_FALSE(AvailableFunds(rows, kFundsRowSize, '3'));
  EXPECT_FALSE(AvailableFunds(std::span(rows).first(kFundsRowSize + 20), kFundsRowSize, '1'));
}

}  // namespace
