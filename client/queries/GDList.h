// The shareholder list page: the customer's shareholder accounts, one a
// market, as the login answer brought them. It asks the server nothing;
// the list is filled once, when the page is made.
#pragma once

#include <string>
#include <vector>

#include "client/queries/RequestPage.h"
#include "common/LoginRecords.h"

class CSortReportListCtrl;

namespace queries {
// The cells of one account row, the empty filler column last.
std::vector<std::string> ShareholderCells(const JY::LoginRecord& account);
}  // namespace queries

class CGDList : public CRequestPage {
 public:
  static constexpr int kListId = 1384;

  CGDList(CPageServices& owner, QWidget* parent);

  const CSortReportListCtrl& List() const { return *list_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FillAccounts();

  CSortReportListCtrl* list_;
};
