/*
 * Reads single delivery slips out of a table of raw bytes and turns them into the texts of the
 * list. DeliverySlipAt copies a record out, DeliverySlipCells formats the copy, and
 * DeliverySlipResultText words the status line from the number of rows.
 */
#include "client/queries/DeliverySlipRows.h"

#include <cstring>

#include "client/queries/QueryRequest.h"
#include "client/queries/RecordText.h"
#include "client/shell/CodeTables.h"
#include "platform/Printf.h"

namespace queries {

// DeliverySlipCells returns its 20 texts in this order; a title moved here has to be moved there.
const char* const kDeliverySlipTitles[20] = {"发生日期", "证券代码", "证券名称", "业务名称",     "成交价格",
                                             "成交数量", "成交金额", "手续费",   "印花税",       "过户费",
                                             "清算金额", "资金本次余额", "委托编号", "委托价格", "委托数量",
                                             "成交时间", "股东代码", "资产账户", "币种",         ""};

std::optional<DeliverySlipRow> DeliverySlipAt(std::span<const uint8_t> rows, size_t index) {
  // The division counts whole records only: with two records and a few bytes over, index 1 is read
  // and index 2 gives none. An empty table gives none for index 0 already.
  if (index >= rows.size() / sizeof(DeliverySlipRow)) return std::nullopt;
  DeliverySlipRow row;
  // Copying asks no alignment of the table's bytes, which reading them through a row pointer
  // would.
  std::memcpy(&row, rows.data() + index * sizeof row, sizeof row);
  return row;
}

std::vector<std::string> DeliverySlipCells(const DeliverySlipRow& row) {
  // Each row names its own currency: an unknown code stays empty rather
  // than repeating the row before.
  std::string currency;
  shell::GetCurrencyName(row.currency, currency);
  const auto money = [](double value) { return platform::Printf("%.2f", value); };
  return {FieldText(row.date),
          FieldText(row.code),
          FieldText(row.name),
          FieldText(row.business),
          money(row.price),
          platform::Printf("%ld", static_cast<long>(row.quantity)),
          money(row.amount),
          money(row.commission),
          money(row.stampTax),
          money(row.transferFee),
          money(row.settled),
          money(row.balance),
          FieldText(row.orderNumber),
          platform::Printf("%.3f", row.orderPrice),
          platform::Printf("%ld", static_cast<long>(row.orderQuantity)),
          FieldText(row.time),
          FieldText(row.account),
          FieldText(row.assetAccount),
          currency,
          ""};
}

std::string DeliverySlipResultText(size_t count) {
  // Blanks overwrite a longer earlier text.
  return platform::Printf("交割单查询结果共 %ld 笔。", static_cast<long>(count)) + std::string(23, ' ');
}

}  // namespace queries
