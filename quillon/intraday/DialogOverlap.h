// The picker of a chart's overlay stocks ("选择叠加股票", on the stock
// picker): the picker's category tree, type-ahead box (codes and pinyin
// initials) and stock list on the left, the chosen stocks on the right.
// Adding stops at five; the lines read from the settings are all listed,
// however many there are. Saving writes the main stock's list to
// config/overlapstock.ini and ends with Accepted; the opener then sets its
// stock again to load the overlays.
#pragma once

#include "quillon/intraday/OverlayFile.h"
#include "quillon/monitor/StockSelectDlg.h"

#include <string>

class CDialogOverlap : public monitor::CStockSelectDlg {
  Q_OBJECT

 public:
  enum { IDD = 269 };

  CDialogOverlap(const MarketDirectory& directory, const std::string& programFolder, QWidget* parent = nullptr);

  // The stock whose overlays are edited; set before the dialog is shown.
  void SetMainStock(const StockEntry31& stock);

  // Adds the current row of the stock list (button "添加", Enter) while
  // fewer than five are chosen.
  void OnAdd() override;
  // Adds the stock whose code was typed into the input box, with the same
  // limit.
  void OnAddByText();
  // Button 1016: the chosen stocks become the main stock's overlays.
  void OnSaveOverlays();
  void OnConfirm() override { OnSaveOverlays(); }

  const std::vector<std::string>& GetChosenItems() const { return picker_.GetChosen(); }

 private:
  bool IsFull() const { return static_cast<int>(picker_.GetChosen().size()) >= kMaxOverlays; }

  const MarketDirectory& directory_;
  OverlayFile file_;
  StockEntry31 mainStock_{};
};
