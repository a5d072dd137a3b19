/*
 * Turns the fixed-size order records of an answer into what the order pages show and send: cell
 * texts, a confirmation text, a cancel request and totals. OrderAt copies a record out of the raw
 * bytes, and the other functions work on such copies and keep no state between calls. Texts for
 * the screen go through FieldText, while the cancel request is filled from the record's own
 * fields.
 */
#include "client/queries/OrderRows.h"

#include <algorithm>
#include <cstring>

#include "client/queries/QueryRequest.h"
#include "client/queries/RecordText.h"
#include "client/shell/CodeTables.h"
#include "common/trade/FieldText.h"
#include "common/trade/RequestFields.h"
#include "platform/Printf.h"

namespace queries {

const char* const kOrderColumnTitles[13] = {"委托号",   "委托时间", "方向",     "证券代码", "证券名称",
                                            "委托数量", "委托价格", "状态  ",   "证券账号", "成交数量",
                                            "撤单数量", "委托日期", ""};

// The division ignores an incomplete row at the end, so 700 bytes hold two rows of 312 and index 2
// gives none. The row is copied rather than cast because a byte span need not be aligned for the
// numbers in it.
std::optional<OrderRow> OrderAt(std::span<const uint8_t> rows, size_t index) {
  if (index >= rows.size() / sizeof(OrderRow)) return std::nullopt;
  OrderRow row;
  std::memcpy(&row, rows.data() + index * sizeof row, sizeof row);
  return row;
}

// The cells stand in the order of kOrderColumnTitles, with the status at kOrderStatusColumn, so a
// new or moved column has to change all three.
std::vector<std::string> OrderCells(const OrderRow& row, std::span<const shell::SecurityEntry> securityTable) {
  const std::string code = FieldText(row.code);
  return {FieldText(row.orderNumber),
          FieldText(row.orderTime),
          FieldText(row.direction),
          code,
          FieldText(row.name),
          platform::Printf("%ld", static_cast<long>(row.quantity)),
          shell::FormatPriceByCode(row.price, code, securityTable),
          FieldText(row.statusText),
          FieldText(row.account),
          platform::Printf("%ld", static_cast<long>(row.filled)),
          platform::Printf("%ld", static_cast<long>(row.cancelled)),
          FieldText(row.orderDate),
          ""};
}

TradeRequest BuildCancelRequest(const OrderRow& row, const std::string& fundAccount) {
  TradeRequest request = NewQueryRequest(kTradeCancel, fundAccount);
  request.market = row.market;
  trade::PutFieldText(request.shareholderCode, trade::FieldView(row.account), trade::FieldEnd::kFull);
  request.businessCode = row.businessCode;
  trade::PutFieldText(request.securityCode, trade::FieldView(row.code), trade::FieldEnd::kFull);
  auto* bytes = reinterpret_cast<uint8_t*>(&request);
  request.quantity = row.quantity;
  request.price = row.price;
  // Copies the whole field, including the bytes after a terminator, so the order number goes back
  // exactly as it came.
  std::memcpy(bytes + trade::kOrderNumberField.offset, row.orderNumber, trade::kOrderNumberField.size);
  return request;
}

bool IsCustomerAccount(const OrderRow& row, std::span<const JY::LoginRecord> accounts) {
  // An account that fills its field has no terminator, so strnlen stops at the field's end.
  const std::string account(row.account, strnlen(row.account, sizeof row.account));
  return std::any_of(accounts.begin(), accounts.end(), [&](const JY::LoginRecord& record) {
    const std::string code(record.shareholderCode, strnlen(record.shareholderCode, sizeof record.shareholderCode));
    return record.market == row.market && code == account;
  });
}

// The price has three decimals whatever the security, so 10.5 reads 10.500 here even where the
// list shows 10.50.
std::string CancelConfirmText(const OrderRow& row) {
  return platform::Printf(
      "\r\n    证 券 账 号：%s    \r\n    买 卖 方 向：%s    \r\n    证 券 代 码：%s %s    \r\n"
      "    委 托 价 格：%.3lf 元    \r\n    委 托 数 量：%ld 股    \r\n    委 托 序 号：%s\r\n\r\n"
      "    按“是”确 认，按“否”取 消。",
      FieldText(row.account).c_str(), FieldText(row.direction).c_str(), FieldText(row.code).c_str(),
      FieldText(row.name).c_str(), row.price, static_cast<long>(row.quantity), FieldText(row.orderNumber).c_str());
}

std::string OrderResultText(size_t count) {
  // Blanks overwrite a longer earlier text.
  const std::string tail = count > 0 ? "，双击当日的委托可进行撤单。" + std::string(21, ' ') : "。" + std::string(47, ' ');
  return platform::Printf("委托查询结果共 %ld 笔", static_cast<long>(count)) + tail;
}

std::vector<std::string> DistinctTexts(std::span<const OrderRow> rows,
                                       const std::function<std::string(const OrderRow&)>& text) {
  std::vector<std::string> texts;
  for (const OrderRow& row : rows) {
    std::string one = text(row);
    // The search covers only the texts kept so far, which preserves the order of first appearance
    // without sorting.
    if (std::find(texts.begin(), texts.end(), one) == texts.end()) texts.push_back(std::move(one));
  }
  return texts;
}

// The code has to come last, because OrderStatistics finds the security by the end of this text.
std::string SecurityEntry(const OrderRow& row) { return FieldText(row.name) + " " + FieldText(row.code); }

std::vector<StatisticsRow> OrderStatisticsRows(std::span<const OrderRow> rows) {
  std::vector<StatisticsRow> view;
  for (const OrderRow& row : rows) {
    view.push_back({FieldText(row.code), FieldText(row.name), FieldText(row.direction), row.businessCode,
                    row.filled >= 0, row.quantity, row.filled, 0});
  }
  return view;
}

StatisticsBox OrderStatistics(std::span<const StatisticsRow> rows, const std::string& entry) {
  return SumUp(rows, entry, [](StatisticsGroup group, const StatisticsTotals& totals) {
    // The group is the index into this array, so the formats must stay in the order buy, sell,
    // other.
    constexpr const char* kFormats[] = {"\n买入合计: 委托数量 %lld, 成交数量 %lld, 记录数 %lld\n",
                                        "\n卖出合计: 委托数量 %lld, 成交数量 %lld, 记录数 %lld\n",
                                        "\n    其他: 委托数量 %lld, 成交数量 %lld, 记录数 %lld\n"};
    return platform::Printf(kFormats[group], totals.quantity, totals.filled, totals.rows);
  });
}

}  // namespace queries
