/*
 * Tests that pin the byte layout and the bounds of the bridge messages. Records are built with the
 * library's own setters and then read back as raw little-endian bytes, so a moved field fails here
 * even when setter and getter still agree. The accounts answer is built once, then cut and given
 * other counts to try the reader's limits. The size checks cover the rule that a record is read
 * only from data of exactly its length.
 */
#include "common/BridgeRecords.h"
#include "common/trade/FieldText.h"

#include <gtest/gtest.h>

#include "platform/ByteOrder.h"

namespace {

using namespace bridge;

TEST(BridgeRecords, OrderFieldsSitWhereThePeerReadsThem) {
  BridgeOrderRecord order{};
  SetOrderQuantityAndPrice(order, 300, 12.5);
  const std::span<const uint8_t> bytes = BridgeBytes(order);
  EXPECT_EQ(platform::LoadLE<int32_t>(bytes.data() + 40), 300);
  // The quantity fills only four of the eight bytes at 40; the other four must stay zero.
  EXPECT_EQ(platform::LoadLE<int32_t>(bytes.data() + 44), 0);
  EXPECT_EQ(platform::LoadLE<double>(bytes.data() + 48), 12.5);

  // The price question carries the price where an order has its quantity;
  // the answer carries the quantity where an order has its price, every
  // other byte zero.
  SetQuestionPrice(order, 9.87);
  // The same record is reused: the double overwrites all eight bytes at 40, where the 300 stood.
  EXPECT_EQ(platform::LoadLE<double>(BridgeBytes(order).data() + 40), 9.87);
  const BridgeOrderRecord answer = MakePriceAnswer(1200);
  EXPECT_EQ(AnswerQuantity(answer), 1200);
  const std::span<const uint8_t> answerBytes = BridgeBytes(answer);
  // Bytes 0-3 hold the type and the quantity starts at 48, so the loop covers the stretch between
  // them.
  for (size_t i = 4; i < 48; ++i) EXPECT_EQ(answerBytes[i], 0) << i;
}

TEST(BridgeRecords, FixedTextsNeedTheirTerminator) {
  BridgeTextRecord record = MakeTextRecord(JY_BUY_RESULT, std::string(2000, 'x'));
  // The 2000 characters are cut to 1023, which leaves the last of the 1024 bytes for the NUL.
  EXPECT_EQ(FixedText(record.text)->size(), kBridgeTextSize - 1);
  std::memset(record.text, 'y', sizeof(record.text));
  EXPECT_FALSE(FixedText(record.text));

  BridgeOrderRecord order{};
  trade::PutFieldText(order.fundAccount, "800100000001");
  EXPECT_TRUE(OrderTextsTerminated(order));
  // One field without a NUL is enough to fail the whole order, though the fund account is still
  // well formed.
  std::memset(order.securityCode, '6', sizeof(order.securityCode));
  EXPECT_FALSE(OrderTextsTerminated(order));
}

TEST(BridgeRecords, AccountsAnswerRoundTripAndBounds) {
  BridgeAccountRecord row{};
  trade::PutFieldText(row.shareholderCode, "A123456789");
  row.market = '1';
  row.funds = 1500.5f;
  const std::vector<BridgeAccountRecord> rows{row, row};
  const std::vector<uint8_t> data = MakeAccountsAnswer(rows);
  // 8 bytes of head, two rows of 36 and the spare row of 36 make 116.
  EXPECT_EQ(data.size(), 44u + 36u * 2);
  const auto read = ReadAccountsAnswer(data);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 2u);
  // The second row is read, not the first, so a wrong row stride would show; 1500.5 is exact in a
  // float.
  EXPECT_EQ((*read)[1].funds, 1500.5f);

  // The analysis side takes the rows without the spare one, but never a
  // count that runs past the data, is negative or unbounded.
  struct Case {
    const char* name;
    int32_t count;
    size_t size;
    bool ok;
  } cases[] = {
      {"without spare row", 2, 8 + 72, true}, {"one row short", 3, 8 + 72, false},
      {"negative", -1, 8 + 72, false},        {"over the bound", kMaxBridgeAccounts + 1, 8 + 72, false},
      {"head cut", 0, 7, false},
  };
  // Three rows would need 8 + 108 = 116 bytes, so a count of 3 over 80 bytes is refused, while 2
  // rows fit exactly.
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(data.begin(), data.begin() + std::min(data.size(), c.size));
    bytes.resize(c.size);
    // The count sits at offset 4 and is overwritten only when the whole 8-byte head is there; the
    // 7-byte case has no room for it.
    if (bytes.size() >= 8) platform::StoreLE<int32_t>(bytes.data() + 4, c.count);
    EXPECT_EQ(ReadAccountsAnswer(bytes).has_value(), c.ok) << c.name;
  }
}

}  // namespace

TEST(BridgeRecords, RecordsOfTheWrongSizeAreRefused) {
  const auto bytes = [](size_t size) { return std::vector<uint8_t>(size, 0); };
  EXPECT_TRUE(ReadBridgeRecord<BridgeOrderRecord>(bytes(sizeof(BridgeOrderRecord))));
  EXPECT_FALSE(ReadBridgeRecord<BridgeOrderRecord>(bytes(sizeof(BridgeOrderRecord) - 1)));
  EXPECT_FALSE(ReadBridgeRecord<BridgeOrderRecord>(bytes(sizeof(BridgeOrderRecord) + 1)));
  EXPECT_TRUE(ReadBridgeRecord<BridgePeerRecord>(bytes(8)));
  EXPECT_FALSE(ReadBridgeRecord<BridgePeerRecord>(bytes(4)));
  EXPECT_FALSE(BridgeMessageType(bytes(3)));
}
