// A query page of one list over a date range: "从" and "到" pickers, the
// query, print and export buttons, the status line and the list below.
// The query goes out with the page as the window that waits; the page
// files the parts of the answer into its table of the document and fills
// the list once the last part is in. A subclass names its request, table
// and texts, and turns a table row into the list's cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/queries/QueryPage.h"
#include "client/queries/StatementRows.h"

class QDateEdit;
class CClientDoc;
class CResultTable;
class CSortReportListCtrl;

struct DateRangeQuery {
  uint8_t functionCode;
  CResultTable CClientDoc::*table;
  const char* templateText;  // the status line before the first query
  int listId;
  int printButtonId;
  const char* waitingFormat;  // takes both days
  const char* printFormat;    // takes the branch name and the fund account
  const char* exportTitle;
  std::span<const int> textColumns;  // of the sheet, from 0 (column A)
  std::span<const queries::ListColumn> columns;
};

class CDateRangePage : public CQueryPage {
 public:
  void SendQuery() override;
  void ShowResult() override;
  void Print();
  void Export();

  const CSortReportListCtrl& List() const { return *list_; }
  QDateEdit& FirstDayPicker() const { return *first_; }
  QDateEdit& LastDayPicker() const { return *last_; }

 protected:
  CDateRangePage(CQueryPageOwner& owner, QWidget* parent, const DateRangeQuery& query);

  // The cells of row `index` of the table.
  virtual std::vector<std::string> RowCells(std::span<const uint8_t> rows, size_t index) const = 0;
  virtual std::string ResultText(size_t count) const = 0;

  void OnAnswer(std::span<const uint8_t> answer) override;

 private:
  void InsertColumns();

  DateRangeQuery query_;
  CSortReportListCtrl* list_;
  QDateEdit* first_;
  QDateEdit* last_;
};
