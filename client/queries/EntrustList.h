// The order query and cancellation page: the customer's stock orders of a
// date range, in the order the server sent them (the header does not
// sort). A double click or Enter on an order of one of the customer's
// accounts asks to cancel it; the statistics button totals the orders of
// one security. The page sends its requests to its own window and files
// the orders into the document itself.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/queries/OrderRows.h"
#include "client/queries/QueryPage.h"

class QDateEdit;
class QPushButton;
class CRequestWaitDlg;
class CSortReportListCtrl;

class CEntrustList : public CQueryPage {
 public:
  static constexpr int kListId = 1324;
  static constexpr int kCancelCommandId = 5;
  static constexpr const char* kExportTitle = "委托明细";

  // waitTimeoutMs: how long a cancel waits for its answer.
  CEntrustList(CQueryPageOwner& owner, QWidget* parent, int waitTimeoutMs);

  void SendQuery() override;
  void ShowResult() override;
  // Cancels the order of the selected row, after the customer confirms.
  void CancelOrder();
  void ShowStatistics();
  void Print();
  void Export();

  const CSortReportListCtrl& List() const { return *list_; }
  // The orders the list shows, row for row.
  const std::vector<queries::OrderRow>& Rows() const { return rows_; }

 protected:
  void OnAnswer(std::span<const uint8_t> answer) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Waiting() const;
  void EndWait();
  void OnCancelAnswered();

  CSortReportListCtrl* list_;
  QDateEdit* first_;
  QDateEdit* last_;
  std::vector<queries::OrderRow> rows_;
  int waitTimeoutMs_;
  int cancelRow_ = -1;
  CRequestWaitDlg* wait_ = nullptr;  // while a cancel waits for its answer
};
