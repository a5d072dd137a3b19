// The batch cancel and the same-day list without a window: the run of a
// batch over its answers, the query, the row texts, the values rows are
// checked by and the rows a batch takes.
#include "client/queries/CancelBatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/queries/WithdrawRows.h"
#include "platform/CodePage.h"
#include "testing/TradeAnswers.h"

namespace {

using queries::BatchIcon;
using queries::CancelBatch;
using queries::OrderRow;

// Fills a fixed-size record field with the text in the ANSI code page. Text of N bytes or more is
// cut at N and gets no terminator; shorter text relies on the field being zeroed beforehand.
template <size_t N>
void Put(char (&field)[N], const std::string& utf8) {
  const std::string ansi = platform::Utf8ToAnsi(utf8);
  std::memcpy(field, ansi.data(), std::min(ansi.size(), N));
}

// Builds an order in a zeroed record, so fields not set here read as zero or empty. Market, name,
// direction and quantity are the same for all orders; the tests vary the rest.
OrderRow Order(const char* number, const char* account, const char* code, const char* status) {
  OrderRow row{};
  row.market = '1';
  Put(row.account, account);
  Put(row.code, code);
  Put(row.name, "持仓甲");
  row.businessCode = '1';
  Put(row.direction, "买入");
  row.quantity = 100;
  Put(row.orderNumber, number);
  Put(row.statusText, status);
  return row;
}

// The one account of the customer. Orders under A100000001 pass the batch's account check, while
// A999999999 does not.
std::vector<JY::LoginRecord> Accounts() {
  std::vector<JY::LoginRecord> accounts(1);
  std::memcpy(accounts[0].shareholderCode, "A100000001", 10);
  accounts[0].market = '1';
  return accounts;
}

// An answer of `code` with `status`; a refusal carries `text`.
std::vector<uint8_t> Answer(uint8_t code, uint16_t status, const std::string& text = {}) {
  // Serves accepted answers too: these are built with status 0 and an empty text.
  return hollis::test::RefusalAnswer(code, text, status);
}

TEST(CancelBatch, OrdersGoOutOneAtATimeAndARefusalDoesNotStopTheBatch) {
  // Three orders, so that the refusal can fall on the middle one with an accepted cancel on each
  // side.
  CancelBatch batch({Order("1", "A100000001", "600001", ""), Order("2", "A100000001", "600002", ""),
                     Order("3", "A100000001", "600003", "")});
  EXPECT_EQ(batch.StatusText(), "共 3 笔委托，点击“确认”开始撤单。");
  // Nothing goes out before the start, and no answer counts.
  EXPECT_FALSE(batch.NextCancel(Accounts(), "800100000001"));
  // Even a proper cancel answer is turned down here, since no cancel is out yet.
  EXPECT_FALSE(batch.TakeAnswer(Answer(kTradeCancel, 0)));

  batch.Start();
  std::optional<TradeRequest> cancel = batch.NextCancel(Accounts(), "800100000001");
  ASSERT_TRUE(cancel);
  EXPECT_EQ(cancel->functionCode, kTradeCancel);
  EXPECT_EQ(batch.Rows()[0].icon, BatchIcon::kSent);
  EXPECT_EQ(batch.Rows()[0].text, "发送指令...");
  // One cancel out at a time.
  EXPECT_FALSE(batch.NextCancel(Accounts(), "800100000001"));
  // Other answers, a short one and a successful order query do not count.
  EXPECT_FALSE(batch.TakeAnswer(Answer('8', 0)));
  EXPECT_FALSE(batch.TakeAnswer(Answer(kTradeTodayOrders, 0)));
  EXPECT_FALSE(batch.TakeAnswer(std::vector<uint8_t>(40, 0)));
  // The answers turned down above left the first cancel out, so its own answer still finds it
  // waiting.
  ASSERT_TRUE(batch.TakeAnswer(Answer(kTradeCancel, 0)));
  EXPECT_EQ(batch.StatusText(), "共 3 笔委托，已处理 1 笔。");

  ASSERT_TRUE(batch.NextCancel(Accounts(), "800100000001"));
  // A refusal counts as processed just like an acceptance: the count goes to 2, the state stays
  // running and the third order can go out.
  ASSERT_TRUE(batch.TakeAnswer(Answer(kTradeCancel, 1, "该委托不存在或已不能撤单!")));
  ASSERT_TRUE(batch.NextCancel(Accounts(), "800100000001"));
  ASSERT_TRUE(batch.TakeAnswer(Answer(kTradeCancel, 0)));
  EXPECT_EQ(batch.GetState(), CancelBatch::State::kFinished);
  EXPECT_EQ(batch.StatusText(), "共 3 笔委托，已处理 3 笔，处理完毕!");
  std::vector<BatchIcon> icons;
  for (const queries::BatchRow& row : batch.Rows()) icons.push_back(row.icon);
  EXPECT_EQ(icons, (std::vector<BatchIcon>{BatchIcon::kAccepted, BatchIcon::kRefused, BatchIcon::kAccepted}));
  EXPECT_EQ(batch.Rows()[1].text, "该委托不存在或已不能撤单!");
  EXPECT_EQ(batch.Rows()[2].text, "撤单请求已发");
  EXPECT_FALSE(batch.TakeAnswer(Answer(kTradeCancel, 0)));  // late: nothing is out
}

TEST(CancelBatch, AnOrderOfAnotherAccountStopsTheBatchAndARefusedQueryCounts) {
  // Only the second order has a foreign account, so the stop comes after one order has been
  // processed normally.
  CancelBatch batch({Order("1", "A100000001", "600001", ""), Order("2", "A999999999", "600002", "")});
  batch.Start();
  ASSERT_TRUE(batch.NextCancel(Accounts(), "800100000001"));
  // A refused order query answers the cancel that is out.
  ASSERT_TRUE(batch.TakeAnswer(Answer(kTradeTodayOrders, 1, "系统忙")));
  // Status 1 is what lets this answer count; the same function code with status 0 was turned down
  // in the test above.
  EXPECT_EQ(batch.Rows()[0].icon, BatchIcon::kRefused);
  // Nothing is handed out, and the call itself moves the batch to kStopped, as the next check
  // shows.
  EXPECT_FALSE(batch.NextCancel(Accounts(), "800100000001"));
  EXPECT_EQ(batch.GetState(), CancelBatch::State::kStopped);
  EXPECT_EQ(batch.Rows()[1].icon, BatchIcon::kWaiting);
  // A stopped batch uses the same wording as a running one; only ready and finished have their
  // own.
  EXPECT_EQ(batch.StatusText(), "共 2 笔委托，已处理 1 笔。");
}

TEST(WithdrawRows, QueryCellsValuesAndTheRowsABatchTakes) {
  const TradeRequest query = queries::BuildCancellableQuery("800100000001", 20261216);
  // Reads the request as raw bytes to pin the offsets of its fields, so a change to the record's
  // layout fails here. The string checks also need each field to end in a zero.
  const auto* bytes = reinterpret_cast<const char*>(&query);
  EXPECT_EQ(bytes[0], '4');
  EXPECT_STREQ(bytes + 3, "800100000001");
  EXPECT_EQ(bytes[40], '1');
  EXPECT_STREQ(bytes + 89, "20261216");
  EXPECT_STREQ(bytes + 100, "20261216");

  OrderRow row = Order("900001", "A100000001", "600001", "部分成交");
  Put(row.orderTime, "09:31:05");
  Put(row.orderDate, "20261216");
  const std::vector<std::string> cells = queries::WithdrawCells(row, {});
  // Twelve cells in column order. Numbers left at zero print as 0 or 0.000, and the order date set
  // above appears in none of them.
  EXPECT_EQ(cells, (std::vector<std::string>{"900001", "A100000001", "买入", "600001", "持仓甲", "100", "0.000",
                                             "部分成交", "09:31:05", "0", "0", ""}));

  // The second row differs in its code and the third in its account; both share one status, so
  // each category has a duplicate to fold.
  const std::vector<OrderRow> rows{row, Order("900002", "A100000001", "799999", "未 成 交"),
                                   Order("900003", "0100000001", "600001", "未 成 交")};
  // Each value comes once, in the order first met: three rows give two statuses.
  EXPECT_EQ(queries::CategoryValues(rows, queries::OrderCategory::kStatus),
            (std::vector<std::string>{"部分成交", "未 成 交"}));
  EXPECT_EQ(queries::CategoryValues(rows, queries::OrderCategory::kAccount),
            (std::vector<std::string>{"A100000001", "0100000001"}));
  EXPECT_EQ(queries::CategoryValue(rows[2], queries::OrderCategory::kSecurity), "持仓甲 600001");
  // The designation order is left out; unchecked rows too.
  EXPECT_EQ(queries::BatchRows(rows, {true, true, true}), (std::vector<size_t>{0, 2}));
  // Only the middle row is checked and it is the one left out, so the batch is empty.
  EXPECT_EQ(queries::BatchRows(rows, {false, true, false}), std::vector<size_t>{});
  // The text is padded with 94 blanks, and the comparison is exact.
  EXPECT_EQ(queries::WithdrawResultText(0), "当日可撤单委托共 0 笔。" + std::string(94, ' '));
}

}  // namespace
