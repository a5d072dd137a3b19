/*
 * Checks the position lookups, the cell texts and the bytes of the requests on tables built in
 * memory. Row makes one filled record and Rows packs several into the byte form the lookups take,
 * while Bytes lets a test read a request at a field's offset. The position's fund account ends in
 * 9 and the login's in 1, so each request shows which of the two it was built with.
 */
#include "client/orders/PositionRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/orders/MarketOrders.h"

namespace {

std::vector<uint8_t> Rows(const std::vector<orders::PositionRow>& rows) {
  std::vector<uint8_t> bytes(rows.size() * sizeof(orders::PositionRow));
  std::memcpy(bytes.data(), rows.data(), bytes.size());
  return bytes;
}

orders::PositionRow Row(const char* account, const char* code, int32_t available) {
  // Starts from all zeros, so the name stays empty and its cell is expected to be empty too.
  orders::PositionRow row{};
  row.market = '1';
  std::strcpy(row.account, account);
  std::strcpy(row.code, code);
  row.total = 1000;
  row.available = available;
  row.marketValue = 10250;
  row.profit = -12.5;
  row.cost = 10.5;
  std::strcpy(row.fundAccount, "800100000009");
  // The tag is ten bytes with no terminator, hence memcpy and not strcpy.
  std::memcpy(row.sellTag, "0123456789", 10);
  return row;
}

const uint8_t* Bytes(const TradeRequest& request) { return reinterpret_cast<const uint8_t*>(&request); }

TEST(PositionRecordsTest, PositionsAreFoundByAccountAndCode) {
  // The code 600001 stands under two accounts, so a search that looked at the code alone would
  // give row 0 for "A2" instead of row 1.
  const auto rows = Rows({Row("A1", "600001", 100), Row("A2", "600001", 200), Row("A1", "600003", 300)});
  EXPECT_EQ(orders::FindPosition(rows, {"A2", "600001"}), 1u);
  EXPECT_EQ(orders::FindPosition(rows, {"A2", "600003"}), std::nullopt);
  EXPECT_EQ(orders::FindPositionOfCode(rows, "600003"), 2u);
  EXPECT_EQ(orders::PositionAt(rows, 3), std::nullopt);
  // A table cut inside a row holds only its whole rows.
  const std::vector<uint8_t> cut(rows.begin(), rows.end() - 1);
  EXPECT_EQ(orders::FindPositionOfCode(cut, "600003"), std::nullopt);

  const std::vector<std::string> cells = orders::PositionCells(Row("A1", "600001", 100), {});
  // Without a security table the cost and the last price (10250 / 1000) come out with three
  // decimals, while the money columns have the two of market '1'.
  EXPECT_EQ(cells, (std::vector<std::string>{"A1", "600001", "", "1000", "100", "10.500", "10.250", "10250.00",
                                             "-12.50", ""}));
  orders::PositionRow unpriced = Row("A1", "600001", 100);
  unpriced.total = 0;
  EXPECT_EQ(orders::PositionCells(unpriced, {})[6], "---");
}

TEST(PositionRecordsTest, RequestBytes) {
  orders::OrderFields fields{'1', '1', "800100000001", "A1", "600001", 300, 9.5};
  // The 800 available differ from the 300 in the fields, which shows that a sell takes its
  // quantity from the fields and not from the position.
  const orders::PositionRow position = Row("A1", "600001", 800);
  struct Case {
    const char* name;
    TradeRequest request;
    uint8_t function;
    const char* fundAccount;
    int32_t quantity;
    double price;
    const char* orderType;
    bool tagged;
  };
  // The order type is put in afterwards, because BuildSellRequest takes none.
  TradeRequest marketSell = orders::BuildSellRequest('e', fields, &position);
  orders::PutOrderType(marketSell, "ab");
  const Case cases[] = {
      {"positions", orders::BuildPositionsRequest("800100000001"), '6', "800100000001", 0, 0, "", false},
      {"sell", orders::BuildSellRequest('2', fields, nullptr), '2', "800100000001", 300, 9.5, "", false},
      {"sell of a position", orders::BuildSellRequest('2', fields, &position), '2', "800100000009", 300, 9.5, "", true},
      {"market sell", marketSell, 'e', "800100000009", 300, 9.5, "ab", true},
      {"market largest buy", orders::BuildMarketMaxRequest(fields, "a"), 'c', "800100000001", 0, 0, "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.request.functionCode, c.function);
    EXPECT_STREQ(c.request.fundAccount, c.fundAccount);
    EXPECT_EQ(c.request.quantity, c.quantity);
    EXPECT_EQ(c.request.price, c.price);
    // Comparing as a C string also checks that a zero follows the type.
    EXPECT_STREQ(reinterpret_cast<const char*>(Bytes(c.request) + trade::kOrderTypeField.offset), c.orderType);
    // The length is given because an untagged request holds ten zero bytes, which would otherwise
    // read as an empty string.
    const std::string tag(reinterpret_cast<const char*>(Bytes(c.request) + trade::kSellTagField.offset), 10);
    EXPECT_EQ(tag, c.tagged ? "0123456789" : std::string(10, '\0'));
  }
  // The sell carries the character '0' here, the largest-buy request a zero byte.
  EXPECT_EQ(orders::BuildSellRequest('2', fields, nullptr).businessCode, '0');
  EXPECT_EQ(orders::BuildMarketMaxRequest(fields, "a").businessCode, 0);
}

TEST(PositionRecordsTest, OrderTypeCaptionsAndAnswers) {
  std::vector<JY::MarketOrderType> types(2);
  types[0] = {'1', "a", "first"};
  types[1] = {'2', "b", "second"};
  EXPECT_EQ(orders::FindOrderTypeCaption(types, "b"), "second");
  EXPECT_EQ(orders::FindOrderTypeCaption(types, "c"), std::nullopt);

  std::vector<uint8_t> answer(144, 0);
  // The zero behind this single byte ends the code.
  std::memcpy(answer.data() + trade::kOrderAnswerTypeOffset, "b", 1);
  EXPECT_EQ(orders::AnswerOrderType(answer), "b");
  // A code at the answer's very end is read without going past it.
  answer.resize(trade::kOrderAnswerTypeOffset + 2);
  // The code now fills the last two bytes with no zero after it, so the reader has to stop at the
  // answer's size.
  answer[trade::kOrderAnswerTypeOffset + 1] = 'x';
  EXPECT_EQ(orders::AnswerOrderType(answer), "bx");
}

}  // namespace
