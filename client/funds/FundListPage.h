// The fund query pages that send nothing of their own: the frame asks the
// server, files the rows into a table of the document and tells the page,
// which lists the table under its count line and prints the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/queries/RequestPage.h"

class QPushButton;
class CClientDoc;
class CResultTable;

namespace funds {

// A page's whole description besides its row-to-cells function.
struct FundList {
  CResultTable CClientDoc::*table = nullptr;
  int listId = 0;
  int printId = 0;
  const char* templateText = "";  // the count line before the first result
  const char* countFormat = "";   // takes the row count
  const char* noRowsText = "";
  const char* printFormat = "";   // takes the branch name and the fund account
  std::span<const char* const> titles;
};

class CFundListPage : public CRequestPage {
 public:
  void ShowResult() override;
  void OnPrint();

  const CSortReportListCtrl& List() const { return *list_; }

 protected:
  CFundListPage(CPageServices& owner, QWidget* parent, const FundList& description);

  // The cells of one row of the table.
  virtual std::vector<std::string> RowCells(std::span<const uint8_t> row) const = 0;
  void resizeEvent(QResizeEvent* event) override;

 private:
  const FundList description_;
  CSortReportListCtrl* list_;
  QPushButton* print_;
};

}  // namespace funds
