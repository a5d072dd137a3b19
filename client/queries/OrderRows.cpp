#include "client/queries/OrderRows.h"

#include <algorithm>
#include <cstring>

#include "client/queries/QueryRequest.h"
#include "client/queries/RecordText.h"
#include "client/shell/CodeTables.h"
#include "platform/Printf.h"

namespace queries {

const char* const kOrderColumnTitles[13] = {"委托号",   "委托时间", "方向",     "证券代码", "证券名称",
                                            "委托数量", "委托价格", "状态  ",   "证券账号", "成交数量",
                                            "撤单数量", "委托日期", ""};

namespace {

template <size_t N>
void PutField(uint8_t* bytes, size_t offset, const char (&field)[N]) {
  std::memcpy(bytes + offset, field, strnlen(field, N));
}

// Buy, sell and other totals of one security; 64 bits, so that the sums of
// large quantities from the server cannot overflow.
struct Totals {
  long long quantity = 0;
  long long filled = 0;
  long long rows = 0;
  void Add(const OrderRow& row) {
    quantity += row.quantity;
    filled += row.filled;
    ++rows;
  }
};

}  // namespace

std::optional<OrderRow> OrderAt(std::span<const uint8_t> rows, size_t index) {
  if (index >= rows.size() / sizeof(OrderRow)) return std::nullopt;
  OrderRow row;
  std::memcpy(&row, rows.data() + index * sizeof row, sizeof row);
  return row;
}

std::vector<std::string> OrderCells(const OrderRow& row, std::span<const uint8_t> securityTable) {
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

TradeRequest BuildOrderQuery(const std::string& fundAccount, int firstDay, int lastDay) {
  TradeRequest request = NewQueryRequest(kTradeTodayOrders, fundAccount);
  PutDateRange(request, firstDay, lastDay);
  return request;
}

TradeRequest BuildCancelRequest(const OrderRow& row, const std::string& fundAccount) {
  TradeRequest request = NewQueryRequest(kTradeCancel, fundAccount);
  request.market = row.market;
  auto* bytes = reinterpret_cast<uint8_t*>(&request);
  PutField(bytes, offsetof(TradeRequest, shareholderCode), row.account);
  request.businessCode = row.businessCode;
  PutField(bytes, offsetof(TradeRequest, securityCode), row.code);
  request.quantity = row.quantity;
  request.price = row.price;
  std::memcpy(bytes + kOrderNumberOffset, row.orderNumber, kOrderNumberBytes);
  return request;
}

bool IsCustomerAccount(const OrderRow& row, std::span<const JY::LoginRecord> accounts) {
  const std::string account(row.account, strnlen(row.account, sizeof row.account));
  return std::any_of(accounts.begin(), accounts.end(), [&](const JY::LoginRecord& record) {
    const std::string code(record.shareholderCode, strnlen(record.shareholderCode, sizeof record.shareholderCode));
    return record.market == row.market && code == account;
  });
}

std::string CancelConfirmText(const OrderRow& row) {
  return platform::Printf(
      "\r\n    证 券 账 号：%s    \r\n    买 卖 方 向：%s    \r\n    证 券 代 码：%s %s    \r\n"
      "    委 托 价 格：%.3lf 元    \r\n    委 托 数 量：%ld 股    \r\n    委 托 序 号：%s\r\n\r\n"
      "    按“是”确 认，按“否”取 消。",
      FieldText(row.account).c_str(), FieldText(row.direction).c_str(), FieldText(row.code).c_str(),
      FieldText(row.name).c_str(), row.price, static_cast<long>(row.quantity), FieldText(row.orderNumber).c_str());
}

std::string OrderWaitingText(int firstDay, int lastDay) {
  return platform::Printf("正在查询 %s至%s 内所有委托记录，请等待......  ",
                          shell::FormatDateText(DayText(firstDay)).c_str(),
                          shell::FormatDateText(DayText(lastDay)).c_str());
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
    if (std::find(texts.begin(), texts.end(), one) == texts.end()) texts.push_back(std::move(one));
  }
  return texts;
}

std::string SecurityEntry(const OrderRow& row) { return FieldText(row.name) + " " + FieldText(row.code); }

std::vector<std::string> StatisticsEntries(std::span<const OrderRow> rows) { return DistinctTexts(rows, SecurityEntry); }

StatisticsBox OrderStatistics(std::span<const OrderRow> rows, const std::string& entry) {
  const std::string code = entry.size() >= 6 ? entry.substr(entry.size() - 6) : entry;
  Totals buy, sell, other;
  for (const OrderRow& row : rows) {
    if (FieldText(row.code) != code) continue;
    const std::string direction = FieldText(row.direction);
    const bool traded = direction.find("卖") != std::string::npos || direction.find("买") != std::string::npos;
    if (row.filled >= 0 && traded && row.businessCode == '1')
      buy.Add(row);
    else if (row.filled >= 0 && traded && row.businessCode == '2')
      sell.Add(row);
    else
      other.Add(row);
  }
  StatisticsBox box{platform::Printf("统计结果(%s)\n", entry.c_str()), {}};
  const std::pair<const char*, const Totals*> groups[] = {
      {"\n买入合计: 委托数量 %lld, 成交数量 %lld, 记录数 %lld\n", &buy},
      {"\n卖出合计: 委托数量 %lld, 成交数量 %lld, 记录数 %lld\n", &sell},
      {"\n    其他: 委托数量 %lld, 成交数量 %lld, 记录数 %lld\n", &other}};
  for (const auto& [format, totals] : groups) {
    if (totals->rows > 0) box.text += platform::Printf(format, totals->quantity, totals->filled, totals->rows);
  }
  return box;
}

}  // namespace queries
