// What the two order pages share: the list of the customer's orders in the
// order the server sent them (the header does not sort), filed into the
// document's orders table by the page itself, their statistics, and the cancel
// of one listed order on a double click or Enter, after the customer
// confirms, with a wait for its answer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/queries/OrderRows.h"
#include "client/queries/ListPage.h"
#include "client/session/RequestRound.h"

class COrderListPage : public CListPage {
 public:
  static constexpr int kListId = 1324;
  static constexpr int kCancelCommandId = 5;

  // Cancels the order of the first selected row, after the customer confirms.
  void CancelOrder();

  // The orders the list shows, row for row.
  const std::vector<queries::OrderRow>& Rows() const { return rows_; }

 protected:
  // The query of the orders (function '4'); waitTimeoutMs: how long a
  // cancel waits for its answer.
  COrderListPage(CPageServices& owner, QWidget* parent, ListQuery query, int waitTimeoutMs);

  void OnAnswer(std::span<const uint8_t> answer) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  std::vector<queries::StatisticsRow> StatisticsRows() const override;

  // Takes the rows of the document's orders table; their list texts.
  std::vector<std::vector<std::string>> LoadRows(
      std::vector<std::string> (*cells)(const queries::OrderRow&, std::span<const shell::SecurityEntry>));
  // The list row of the first selected row; -1 when none is selected.
  int FirstSelectedRow() const;

  std::vector<queries::OrderRow> rows_;

 private:
  void EndWait();
  void OnCancelAnswered();

  int cancelRow_ = -1;
  session::CRequestRound round_;  // of a cancel
};
