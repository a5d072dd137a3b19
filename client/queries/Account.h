// The funds and positions page: the customer's funds in each currency,
// the security positions and the open-end fund shares, with the market
// value, total assets and profit of each currency worked out here. The
// frame fills the document in a chain (funds, then positions, then fund
// shares) and tells the page at each step. From a position the customer
// opens the sell or buy page on it, or corrects its reference cost.
#pragma once

#include <cstdint>
#include <string>

#include "client/queries/PositionList.h"
#include "client/queries/RequestPage.h"

class QPushButton;
class CColorLabel;
class CSortReportListCtrl;

class CAccount : public CRequestPage {
 public:
  static constexpr int kFundsLabelId = 1000;
  static constexpr int kPositionsLabelId = 1001;
  static constexpr int kFundSharesLabelId = 1210;
  static constexpr int kFundsListId = 1003;
  static constexpr int kPositionsListId = 1002;
  static constexpr int kFundSharesListId = 1004;
  static constexpr int kFundsExportId = 1119;
  static constexpr int kPositionsExportId = 1120;
  static constexpr int kModifyCostId = 1121;
  static constexpr int kSellId = 1196;
  static constexpr int kBuyId = 1197;
  // Commands of the positions' context menu and of the print menu.
  enum { kSellCommand = 1, kBuyCommand = 2, kCostCommand = 3 };
  enum { kPrintFundsCommand = 1, kPrintPositionsCommand = 2 };

  CAccount(CPageServices& owner, QWidget* parent);

  void Show(shell::PageShow what) override;
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  // Refills the funds list from the document, with the sums of the
  // positions and fund shares held.
  void ShowFunds();
  // Takes a fresh copy of the document's positions.
  void ShowPositions();
  // The fund shares arrived: their list, the funds again (fund shares are
  // renminbi market value) and the layout.
  void OnFundSharesReady();

  // 1 when the row's reference profit is above 0, 2 below, 3 at 0.
  int GetRowProfitSign(int row) const;
  // A click on a title of the positions list.
  void OnPositionsHeaderClick(int column);
  // The positions' actions on the selected row. A double click and the
  // context menu send a third-board position to its own order page;
  // Enter and the sell button always open the sell page.
  void OnPositionDoubleClick();
  void OnPositionEnter();
  void OnSellButton();
  void OnBuyButton();
  void OnModifyCostButton();
  void OnContextCommand(int command);
  void OnPrintCommand(int command);

  const CSortReportListCtrl& FundsList() const { return *funds_; }
  const CSortReportListCtrl& PositionsList() const { return *positions_; }
  CSortReportListCtrl& PositionsList() { return *positions_; }
  const CSortReportListCtrl& FundSharesList() const { return *fundShares_; }
  const queries::CPositionList& Positions() const { return positionRows_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CColorLabel* MakeLabel(int id, const char* text);
  void SetLabelText(CColorLabel& label, const std::string& text);
  QPushButton* MakeButton(int id, const char* text);
  void FillPositionRows();
  // The selected row of the positions list; -1 when none is.
  int SelectedPosition() const;
  // The buttons' rule: nothing without positions, a prompt without a
  // selection.
  int SelectedPositionOrPrompt() const;
  void Sell(int row, bool byMarket);
  void Buy(int row);
  void ModifyCost(int row);
  void OnPositionsMenu();
  void OnPrintButton();
  void LayOut(int width, int height);
  bool HasFundShares() const;

  CColorLabel* fundsLabel_;
  CColorLabel* positionsLabel_;
  CColorLabel* fundSharesLabel_;
  CSortReportListCtrl* funds_;
  CSortReportListCtrl* positions_;
  CSortReportListCtrl* fundShares_;
  QPushButton* print_;
  QPushButton* fundsExport_;
  QPushButton* positionsExport_;
  QPushButton* modifyCost_;
  QPushButton* sell_;
  QPushButton* buy_;
  queries::CPositionList positionRows_;
};
