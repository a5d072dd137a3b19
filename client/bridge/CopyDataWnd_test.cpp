/*
 * Drives the bridge window between a fake main frame, which records requests and queries, and a
 * recorder in the place of the analysis window. Questions go in as real copy-data messages to the
 * main window, while gateway answers are built as bytes and passed straight to OnTradeAnswer, so
 * no trade connection is needed. The checks follow each call directly and so rely on messages
 * being delivered before SendCopyData returns.
 */
#include "client/bridge/CopyDataWnd.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ByteOrder.h"
#include "platform/MessageBox.h"
#include "testing/BridgeFakes.h"
#include "testing/CopyDataRecorder.h"
#include "common/trade/FieldText.h"
#include "testing/TradeAnswers.h"

namespace {

using namespace bridge;

// An answer of the gateway: head, status, row count, last-part mark, rows.
std::vector<uint8_t> Answer(uint8_t code, uint16_t status, std::vector<std::vector<uint8_t>> rows,
                            bool last = true) {
  std::vector<uint8_t> bytes;
  for (const auto& row : rows) bytes.insert(bytes.end(), row.begin(), row.end());
  std::vector<uint8_t> answer =
      hollis::test::RowsAnswer(code, bytes, static_cast<int32_t>(rows.size()), last ? '0' : '1');
  // RowsAnswer takes no status, so it is written into the header afterwards.
  platform::StoreLE<uint16_t>(answer.data() + offsetof(TradeAnswerHeader, status), status);
  return answer;
}

// Writes just the fields the bridge looks at: market at 0, shareholder at 1, code at 12 and the
// quantity at 32. The zero fill supplies the shareholder's terminator. Six bytes of the code are
// copied whatever its length, so it must have at least six characters.
std::vector<uint8_t> PositionRow(char market, const char* shareholder, const char* code, int32_t quantity) {
  std::vector<uint8_t> row(kPositionRowSize, 0);
  row[0] = static_cast<uint8_t>(market);
  std::memcpy(row.data() + 1, shareholder, std::strlen(shareholder));
  std::memcpy(row.data() + 12, code, 6);
  platform::StoreLE<int32_t>(row.data() + 32, quantity);
  return row;
}

// The currency is at 0 and the available amount, a little-endian double, at 16; the rest stays
// zero.
std::vector<uint8_t> FundsRow(char currency, double available) {
  std::vector<uint8_t> row(kFundsRowSize, 0);
  row[0] = static_cast<uint8_t>(currency);
  platform::StoreLE<double>(row.data() + 16, available);
  return row;
}

class CopyDataWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two accounts share currency '1' and the third has '2', so a mix-up of currencies shows in
    // the accounts test.
    frame_.shareholders = {{"A111111111", '1', '1'}, {"0222222222", '2', '1'}, {"C333333333", '3', '2'}};
  }
  void Ask(const BridgePositionQuery& query) {
    platform::SendCopyData(main_.GetHandle(), 0, BridgeBytes(query));
  }
  hollis::test::FakeClientFrame frame_;
  hollis::test::CopyDataRecorder analysis_;
  platform::MessageWindow main_;
  // Declared last because its initialiser takes the handles of main_ and analysis_ and a reference
  // to frame_; being destroyed first, it does not outlive them either.
  CCopyDataWnd wnd_{frame_, main_.GetHandle(), analysis_.Handle()};
};

TEST_F(CopyDataWndTest, OrdersBecomeTradeRequests) {
  BridgeOrderRecord order{};
  order.type = JY_BUY;
  order.market = '2';
  order.currency = '1';
  trade::PutFieldText(order.fundAccount, "800100000001");
  trade::PutFieldText(order.shareholderCode, "0222222222");
  trade::PutFieldText(order.securityCode, "000001");
  SetOrderQuantityAndPrice(order, 300, 12.34);
  platform::SendCopyData(main_.GetHandle(), 0, BridgeBytes(order));
  ASSERT_EQ(frame_.requests.size(), 1u);
  const TradeRequest request = *ReadBridgeRecord<TradeRequest>(frame_.requests[0]);
  EXPECT_EQ(request.functionCode, '1');
  EXPECT_EQ(request.market, '2');
  EXPECT_STREQ(request.shareholderCode, "0222222222");
  EXPECT_EQ(request.businessCode, '0');
  EXPECT_STREQ(request.securityCode, "000001");
  EXPECT_EQ(request.quantity, 300);
  EXPECT_EQ(request.price, 12.34);

  // A price question: code 'P', the price from +40, no quantity.
  order.type = JY_PRICE;
  // The record of the buy order is used again, so a quantity carried over from it would show up in
  // the check for 0 below.
  SetQuestionPrice(order, 9.5);
  platform::SendCopyData(main_.GetHandle(), 0, BridgeBytes(order));
  const TradeRequest question = *ReadBridgeRecord<TradeRequest>(frame_.requests.at(1));
  EXPECT_EQ(question.functionCode, 'P');
  EXPECT_EQ(question.price, 9.5);
  EXPECT_EQ(question.quantity, 0);

  // Short records and texts without their terminator are dropped.
  platform::SendCopyData(main_.GetHandle(), 0, BridgeBytes(order).first(40));
  // Filling the whole field leaves no room for a NUL, which makes the text unterminated. The count
  // of two afterwards covers both this record and the one cut to 40 bytes.
  std::memset(order.fundAccount, '8', sizeof(order.fundAccount));
  platform::SendCopyData(main_.GetHandle(), 0, BridgeBytes(order));
  EXPECT_EQ(frame_.requests.size(), 2u);
}

TEST_F(CopyDataWndTest, OrderResultsAreFormatted) {
  // The answer has no rows; the fields of the order record are written over its bytes at their
  // offsets, with the order number "A7" last.
  std::vector<uint8_t> answer = Answer('1', 0, {});
  answer[2] = '2';  // Shanghai B: three decimals
  std::memcpy(answer.data() + 27, "C333333333", 10);
  std::memcpy(answer.data() + 40, "900901", 6);
  platform::StoreLE<int32_t>(answer.data() + 48, 1000);
  platform::StoreLE<double>(answer.data() + 56, 0.456);
  std::memcpy(answer.data() + 64, "A7", 2);
  wnd_.OnTradeAnswer(answer);
  const auto text = FixedText(analysis_.Last<BridgeTextRecord>().text);
  EXPECT_EQ(analysis_.Last<BridgeTextRecord>().type, JY_BUY_RESULT);
  ASSERT_TRUE(text);
  // This text appears just when three decimals are printed, as two would give "0.46".
  EXPECT_NE(text->find("0.456"), std::string::npos);
  EXPECT_NE(text->find("C333333333"), std::string::npos);

  std::vector<uint8_t> refused = Answer('2', 7, {});
  // Three bytes are copied so that the terminator comes along. The nonzero status makes the bridge
  // send this message as it stands, and code '2' makes it a sell result.
  std::memcpy(refused.data() + 40, "NO", 3);
  wnd_.OnTradeAnswer(refused);
  EXPECT_EQ(analysis_.Last<BridgeTextRecord>().type, JY_SELL_RESULT);
  EXPECT_STREQ(analysis_.Last<BridgeTextRecord>().text, "NO");

  // Has to exist before the call below, which raises the box inside OnTradeAnswer.
  platform::ScriptedMessageBoxes boxes;
  wnd_.OnTradeAnswer(std::vector<uint8_t>(143, '1'));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "业务处理失败!数据非法");
}

TEST_F(CopyDataWndTest, APositionsAnswerIsAnsweredOnceAfterItsLastPart) {
  Ask({JY_POSITION, '1', '1', {'6', '0', '0', '0', '0', '0'}, {}});
  EXPECT_EQ(frame_.queries, std::vector<uint8_t>{kTradePositions});
  // The first part holds a neighbouring code in the same market: it must be listed but neither
  // matched nor answered.
  wnd_.OnTradeAnswer(Answer('6', 0, {PositionRow('1', "A111111111", "600001", 5)}, false));
  wnd_.OnTradeAnswer(Answer('6', 0, {PositionRow('1', "A111111111", "600000", 700)}, true));
  ASSERT_EQ(analysis_.received.size(), 1u);
  // Both rows reach the frame's list, the one that was not asked for as well.
  EXPECT_EQ(frame_.positions, 2);
  const auto holding = analysis_.Last<BridgeHoldingRecord>();
  EXPECT_EQ(holding.quantity, 700);
  EXPECT_STREQ(holding.securityCode, "600000");
  EXPECT_STREQ(holding.fundAccount, "800100000001");

  // A stock not held: quantity 0 with the login's account of the market.
  Ask({JY_POSITION, '3', '2', {'9', '0', '0', '9', '0', '1'}, {}});
  // The row held is of another market and code, so nothing matches and the reply falls back on the
  // login's account of market '3'.
  wnd_.OnTradeAnswer(Answer('6', 0, {PositionRow('1', "A111111111", "600000", 700)}));
  ASSERT_EQ(analysis_.received.size(), 2u);
  EXPECT_EQ(frame_.positions, 1) << "a new answer starts a new list";
  EXPECT_EQ(analysis_.Last<BridgeHoldingRecord>().quantity, 0);
  EXPECT_STREQ(analysis_.Last<BridgeHoldingRecord>().shareholderCode, "C333333333");
}

TEST_F(CopyDataWndTest, AccountsFollowTheLastFundsPart) {
  platform::SendCopyData(main_.GetHandle(), 0, BridgeBytes(int32_t{JY_ACCOUNTS}));
  EXPECT_EQ(frame_.queries, std::vector<uint8_t>{kTradeFunds});
  wnd_.OnTradeAnswer(Answer('8', 0, {FundsRow('1', 1000.5)}, false));
  // The first part alone must not trigger a reply, or the account in currency '2' would be sent
  // without its funds.
  EXPECT_TRUE(analysis_.received.empty());
  wnd_.OnTradeAnswer(Answer('8', 0, {FundsRow('2', 70.25)}, true));
  ASSERT_EQ(analysis_.received.size(), 1u);
  const auto rows = ReadAccountsAnswer(analysis_.received[0]);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 3u);
  // Markets '1' and '2' both draw on the row of currency '1'. The amounts are exact in binary, so
  // narrowing them to float keeps the comparisons exact.
  EXPECT_EQ((*rows)[0].funds, 1000.5f);
  EXPECT_EQ((*rows)[1].funds, 1000.5f);
  EXPECT_EQ((*rows)[2].funds, 70.25f);
  EXPECT_STREQ((*rows)[2].fundAccount, "800100000001");
}

TEST_F(CopyDataWndTest, LargestQuantityAndPeer) {
  std::vector<uint8_t> row(24, 0);
  platform::StoreLE<int32_t>(row.data() + 16, 400);
  std::vector<uint8_t> last = row;
  platform::StoreLE<int32_t>(last.data() + 16, 900);
  // Both rows are in one answer, and the check for 900 shows that the last one counts.
  wnd_.OnTradeAnswer(Answer('P', 0, {row, last}));
  EXPECT_EQ(AnswerQuantity(analysis_.Last<BridgeOrderRecord>()), 900);
  wnd_.OnTradeAnswer(Answer('P', 3, {}));
  // The refused question is still answered, with 0 and not with the 900 of the answer before.
  EXPECT_EQ(AnswerQuantity(analysis_.Last<BridgeOrderRecord>()), 0);

  // JY_PEER names another analysis window, which gets the state at once.
  hollis::test::CopyDataRecorder other;
  const BridgePeerRecord peer{JY_PEER, other.Handle()};
  platform::SendCopyData(main_.GetHandle(), 0, BridgeBytes(peer));
  ASSERT_EQ(other.received.size(), 1u);
  EXPECT_EQ(other.Last<BridgeStateRecord>().state, kTradeLoggedIn);
  // The state names the main window, not the hidden bridge window, as the one to talk to.
  EXPECT_EQ(other.Last<BridgeStateRecord>().window, main_.GetHandle());
}

}  // namespace
