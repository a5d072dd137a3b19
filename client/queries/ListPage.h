// The pattern of the trading client's list query pages: a status line,
// the "从" and "到" day pickers when the page asks over a range of days,
// a row of buttons and a body below (the page's list, or tabs of lists).
// The page's query is one request of its function code over the days
// (today when the page has no pickers). Either the page files the answer
// into its table of the document itself and shows the result once the
// last part is in, or the query goes to the main frame, which files the
// answer and tells the page what to show. Print and export take the
// page's list; the statistics button totals the listed rows of one
// security.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "client/queries/RequestPage.h"
#include "client/queries/RowStatistics.h"

class QDateEdit;
class QPushButton;
class CClientDoc;
class CResultTable;
class CSortReportListCtrl;

// What a list page asks and how it shows it; a page's whole description
// besides its row-to-cells function.
struct ListQuery {
  uint8_t functionCode = 0;
  // The table the page files the answer into; null when the query goes to
  // the main frame, which files the answer and tells the page.
  CResultTable CClientDoc::*table = nullptr;
  bool dateRange = true;  // the day pickers; without them the query asks for today
  int listId = 0;
  int printButtonId = CRequestPage::kPrintButtonId;
  const char* templateText = "";  // the status line before the first query
  const char* waitingFormat = "";  // the status line while the query is out; takes both days
  const char* printFormat = "";    // takes the branch name and the fund account
  const char* exportTitle = "";
  std::span<const int> textColumns;  // of the sheet, from 0 (column A)
  // The statistics box of the listed rows; null when the page has none.
  queries::StatisticsBox (*statistics)(std::span<const queries::StatisticsRow> rows,
                                       const std::string& entry) = nullptr;
};

class CListPage : public CRequestPage {
 public:
  void SendQuery() override;
  virtual void Print();
  virtual void Export();
  // The menu of the listed securities, then the totals of the one chosen.
  void ShowStatistics();

  const CSortReportListCtrl& List() const { return *list_; }
  // Null on a page without a date range.
  QDateEdit* FirstDayPicker() const { return first_; }
  QDateEdit* LastDayPicker() const { return last_; }

 protected:
  CListPage(CPageServices& owner, QWidget* parent, const ListQuery& query);

  // A button of the page's row, after the query button of a date-range page.
  QPushButton* AddButton(const char* text, int id, std::function<void()> clicked);
  // The status line, the pickers and the buttons in a row, and `body` (the
  // list when null) taking the rest of the page.
  void LayOut(QWidget* body = nullptr);

  // The query over the days (yyyymmdd): by default the function's request
  // with the days at 89 and 100.
  virtual TradeRequest BuildQuery(int firstDay, int lastDay) const;
  // The status line while the query is out.
  virtual std::string WaitingText(int firstDay, int lastDay) const;
  // The listed rows as the statistics read them.
  virtual std::vector<queries::StatisticsRow> StatisticsRows() const { return {}; }

  // A page that files its own answers: the parts go into its table and
  // the result shows once complete; a refusal shows the server's text.
  void OnAnswer(std::span<const uint8_t> answer) override;
  // The page's query, also when the frame asked it for the page.
  bool OnNoAnswer(uint8_t functionCode, bool askedByPage) override;
  // The frame's answer to the page's query was a refusal: the server's text
  // replaces the waiting text on the status line (the frame shows the box).
  bool OnFrameRefusal(uint8_t functionCode, const std::string& text) override;
  // The server refused the query: its text on the status line and in a box.
  void Refused(const std::string& message);

  const ListQuery query_;
  CSortReportListCtrl* list_;

 private:
  CColorLabel* statusLabel_;
  QDateEdit* first_ = nullptr;
  QDateEdit* last_ = nullptr;
  std::vector<QPushButton*> buttons_;
};
