// The risk grade page: the result of the customer's risk-tolerance
// assessment (score, grade, when it was taken) from the document's
// customer risk rows, which the frame asks whenever the page is shown.
#pragma once

#include <string>
#include <vector>

#include "client/queries/RequestPage.h"
#include "common/trade/FundRows.h"

namespace shell {
class CRiskTables;
}

namespace funds {

// One list row of a customer risk row: a grade counts only with a score
// of at least 1 ("未评估" otherwise), an unnamed grade shows its number.
std::vector<std::string> RiskGradeCells(const trade::CustomerRiskRow& row, const shell::CRiskTables& names);

class CFundRiskGrade : public CRequestPage {
 public:
  static constexpr int kListId = 1195;

  CFundRiskGrade(CPageServices& owner, QWidget* parent);

  void ShowResult() override;
  void Show(shell::PageShow what) override;

  const CSortReportListCtrl& List() const { return *list_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CSortReportListCtrl* list_;
};

}  // namespace funds
