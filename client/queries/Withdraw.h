// The same-day cancellation page: today's orders that can still be
// cancelled, each with a check box. A double click or Enter cancels the
// first selected order as the order query page does; the cancel button
// runs the checked orders through the batch cancel dialog one by one.
// Rows are checked all at once, from the right-click menu, or by a value of
// a chosen column.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/queries/OrderListPage.h"
#include "client/queries/WithdrawRows.h"

class CBatchCancelDlg;

class CWithdraw : public COrderListPage {
 public:
  static constexpr int kCheckAllId = 1386;
  static constexpr int kUncheckAllId = 1387;
  static constexpr int kSelectByCategoryId = 1388;
  static constexpr int kWithdrawExportId = 1389;
  static constexpr const char* kExportTitle = "撤单明细";

  // waitTimeoutMs: how long a single cancel waits for its answer.
  CWithdraw(CPageServices& owner, QWidget* parent, int waitTimeoutMs);

  void ShowResult() override;
  // Runs the checked orders that may be cancelled through the batch dialog.
  void CancelChecked();
  void CheckAll(bool checked);
  // The right-click menu on the list: checks or unchecks the selected rows.
  void OnListMenu();
  // Checks and selects every row with a value chosen from the menus.
  void SelectByCategory();
  bool IsChecked(int row) const;
  void SetChecked(int row, bool checked);

 protected:
  // The right-click menu: true to check, false to uncheck, none when
  // dismissed; `uncheckFirst` makes "取消" the default entry.
  virtual std::optional<bool> AskCheck(bool uncheckFirst);
  // The check-by-value menu: the category and the value chosen, none when
  // dismissed. `values` per category; `defaults` their default entries.
  virtual std::optional<std::pair<size_t, size_t>> AskCategoryValue(
      const std::vector<std::vector<std::string>>& values, const std::vector<size_t>& defaults);
  // Runs the batch dialog modally.
  virtual void RunBatch(CBatchCancelDlg& dialog);

  // Today's orders that can still be cancelled.
  TradeRequest BuildQuery(int today, int) const override;
  std::string WaitingText(int, int) const override;
};
