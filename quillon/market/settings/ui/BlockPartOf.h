// "所属板块": the modeless list of the stock class and the blocks that
// hold a stock. The main frame makes it once, refills it for each stock
// and learns of a double-clicked row and of the dialog's end by signals.
#pragma once

#include "quillon/market/settings/UserStocks.h"

#include <QDialog>

#include <vector>

class QTreeWidget;

class CBlockPartOf : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 227, IDC_LIST = 1001 };

  // Deletes itself when closed. The blocks are those of the program
  // folder's lists; the directory outlives the dialog.
  CBlockPartOf(std::string programFolder, const MarketDirectory& directory, QWidget* parent = nullptr);
  ~CBlockPartOf() override;

  // Fills the list for the stock and shows it in the caption.
  void ListBlocksOf(const StockEntry31& stock);
  void OnDblClkList();

 signals:
  // A row was double-clicked: the quote view should come to the top and
  // select the tab, item and item inside the group.
  void SelectTarget(int tab, int item, int subItem);
  // The dialog is going away.
  void Closed();

 protected:
  void OnInitDialog();

 private:
  QTreeWidget* m_List = nullptr;  // owned by the dialog's widget tree
  std::vector<BlockOfStock> m_Rows;
  std::string programFolder_;
  const MarketDirectory& directory_;
};
