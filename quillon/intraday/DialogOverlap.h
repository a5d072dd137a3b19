// The picker of a chart's overlay stocks ("选择叠加股票"): the stocks of a
// category on the left, the chosen ones (at most five) on the right, a
// code input box, and the buttons that add, remove, clear and save. Saving
// writes the main stock's list to config/overlapstock.ini and ends with
// Accepted; the opener then sets its stock again to load the overlays.
#pragma once

#include "quillon/intraday/OverlayChoice.h"

#include <QDialog>

class MarketDirectory;
class QComboBox;
class QLineEdit;
class QListWidget;

class CDialogOverlap : public QDialog {
  Q_OBJECT

 public:
  CDialogOverlap(const MarketDirectory& directory, const std::string& programFolder, QWidget* parent = nullptr);

  // The stock whose overlays are edited; set before the dialog is shown.
  void SetMainStock(const StockEntry31& stock);

  // Adds the current stock of the category list (button "添加" and Enter).
  void OnAdd();
  // Adds the stock whose code was typed into the input box.
  void OnAddByText();
  void OnRemove();
  void OnRemoveAll();
  void OnSaveOverlays();

  QComboBox* GetCategoryCombo() const { return categories_; }
  QLineEdit* GetInput() const { return input_; }
  QListWidget* GetStockList() const { return stocks_; }
  QListWidget* GetChosenList() const { return chosen_; }
  const OverlayChoice& GetChoice() const { return choice_; }

 private:
  void FillCategories();
  void FillStocks(int category);
  void ShowChosen();

  const MarketDirectory& directory_;
  OverlayFile file_;
  StockEntry31 mainStock_;
  OverlayChoice choice_;
  std::vector<StockEntry31> shown_;  // the stocks of the category list, in row order
  QComboBox* categories_;
  QLineEdit* input_;
  QListWidget* stocks_;
  QListWidget* chosen_;
};
