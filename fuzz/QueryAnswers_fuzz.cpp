// Answers of any bytes to the order query as the query pages file and
// show them: rows are taken only whole and only as many as the answer
// holds, and every text of a row stays inside the row.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "client/queries/GDList.h"
#include "client/queries/OrderRows.h"
#include "client/queries/QueryAnswer.h"
#include "client/shell/ResultTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  CResultTable orders(sizeof(queries::OrderRow));
  queries::FileListAnswer(orders, bytes);
  if (orders.GetSize() * sizeof(queries::OrderRow) > size) std::abort();
  // The same bytes read as a security table of whole entries.
  std::vector<shell::SecurityEntry> securities(size / sizeof(shell::SecurityEntry));
  if (!securities.empty()) std::memcpy(securities.data(), data, securities.size() * sizeof(shell::SecurityEntry));
  std::vector<queries::OrderRow> rows;
  for (size_t i = 0; i < orders.GetSize(); ++i) {
    rows.push_back(*queries::OrderAt(orders.Bytes(), i));
    queries::OrderCells(rows.back(), securities);
    queries::CancelConfirmText(rows.back());
  }
  const std::vector<queries::StatisticsRow> statistics = queries::OrderStatisticsRows(rows);
  for (const std::string& entry : queries::StatisticsEntries(statistics)) queries::OrderStatistics(statistics, entry);

  JY::LoginRecord account;
  if (size < sizeof account) return 0;
  std::memcpy(&account, data, sizeof account);
  queries::ShareholderCells(account);
  return 0;
}
