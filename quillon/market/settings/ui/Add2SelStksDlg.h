// "加入到自选股": adds the given stocks to one of the user's own blocks
// (UserDef.ini), where the user may also make a new block or delete one.
#pragma once

#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/settings/UserStocks.h"

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QListWidgetItem;

class CAdd2SelStksDlg : public QDialog {
  Q_OBJECT

 public:
  enum {
    IDD = 153,
    IDC_ADD = 1002,
    IDC_DELETE = 1003,
    IDC_LIST = 1021,
  };

  // The user's lists are those of the program folder; the directory
  // resolves the stocks they hold.
  CAdd2SelStksDlg(const StockEntry31* stocks, int count, std::string programFolder,
                  const MarketDirectory& directory, QWidget* parent = nullptr);

  // The stocks were written into a block.
  bool StocksAdded() const { return m_bStocksAdded; }
  // A block was made or deleted.
  bool BlockListChanged() const { return m_bBlockListChanged; }

  void OnOK();
  void OnAdd();
  void OnDelete();

 protected:
  void OnInitDialog();
  // Asks the new block's name with the one-line input dialog; false when
  // the user cancels.
  virtual bool AskBlockName(std::string& name);

 private:
  // The selected block; without one, says so and gives null.
  QListWidgetItem* ChosenBlock();

  std::vector<StockEntry31> m_Stocks;
  CUserStocks m_UserStocks;
  QListWidget* m_List = nullptr;  // owned by the dialog's widget tree
  bool m_bStocksAdded = false;
  bool m_bBlockListChanged = false;
};
