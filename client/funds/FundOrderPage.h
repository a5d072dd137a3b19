// What the two fund order pages share: the list of the customer's fund
// orders from the document's fund-order table, and the cancel of the order
// a list row shows, after the customer confirms, with a wait for its
// answer. The page keeps its own copy of the rows it lists, so a cancel
// names the order shown even after the list was sorted or another page
// refilled the table.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "client/funds/FundQueryRows.h"
#include "client/queries/ListPage.h"
#include "client/session/RequestRound.h"

namespace funds {

// How one order page lists and cancels.
struct FundOrderPageKind {
  std::span<const FundOrderColumn> columns;
  const char* resultFormat;  // takes the row count
  bool cancelsRegularInvestment;
  bool cancelCarriesTag;  // the row's text at 39 goes into the cancel
};

class CFundOrderPage : public CListPage {
 public:
  static constexpr int kListId = 1217;

  void ShowResult() override;
  // Cancels the order of the selected row, after the customer confirms.
  void CancelOrder();

  // The orders the list shows, in the order the table held them.
  const std::vector<trade::FundOrderRow>& Rows() const { return rows_; }

 protected:
  CFundOrderPage(CPageServices& owner, QWidget* parent, const ListQuery& query, const FundOrderPageKind& kind,
                 int waitTimeoutMs);

  void OnAnswer(std::span<const uint8_t> answer) override;

 private:
  void OnCancelAnswered();

  const FundOrderPageKind kind_;
  std::vector<trade::FundOrderRow> rows_;
  session::CRequestRound round_;  // of a cancel
};

}  // namespace funds
