// The fund deals page: the customer's fund orders the registrars
// confirmed, between two days. The query goes to the frame, which files
// the rows into the document and tells the page.
#pragma once

#include "client/queries/ListPage.h"

class QDateEdit;

namespace funds {

// The fund date-range pages open on three days before today to three
// days after it.
void PresetFundDays(QDateEdit& first, QDateEdit& last);

class CFoundDealList : public CListPage {
 public:
  static constexpr int kListId = 1217;
  static constexpr int kPrintId = 1061;

  CFoundDealList(CPageServices& owner, QWidget* parent);

  void ShowResult() override;
};

}  // namespace funds
