// What the two order pages share: the list of the customer's orders in the
// order the server sent them (the header does not sort), filed into the
// document's orders table by the page's own answer handler, and the cancel
// of one listed order on a double click or Enter, after the customer
// confirms, with a wait for its answer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/queries/OrderRows.h"
#include "client/queries/QueryPage.h"
#include "client/session/RequestRound.h"

class QPushButton;
class CSortReportListCtrl;

class COrderListPage : public CQueryPage {
 public:
  static constexpr int kListId = 1324;
  static constexpr int kCancelCommandId = 5;

  // Cancels the order of the first selected row, after the customer confirms.
  void CancelOrder();

  const CSortReportListCtrl& List() const { return *list_; }
  // The orders the list shows, row for row.
  const std::vector<queries::OrderRow>& Rows() const { return rows_; }

 protected:
  // waitTimeoutMs: how long a cancel waits for its answer.
  COrderListPage(CQueryPageOwner& owner, QWidget* parent, int waitTimeoutMs);

  void OnAnswer(std::span<const uint8_t> answer) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Takes the rows of the document's orders table; their list texts.
  std::vector<std::vector<std::string>> LoadRows(
      std::vector<std::string> (*cells)(const queries::OrderRow&, std::span<const uint8_t>));
  // The list row of the first selected row; -1 when none is selected.
  int FirstSelectedRow() const;

  CSortReportListCtrl* list_;
  std::vector<queries::OrderRow> rows_;

 private:
  void EndWait();
  void OnCancelAnswered();

  int cancelRow_ = -1;
  session::CRequestRound round_;  // of a cancel
};
