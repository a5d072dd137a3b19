// The monitor-bar dialog ("监视栏设置", on the stock picker): the stocks of
// each monitor-bar row, kept as the user-stock blocks "第1栏" and "第2栏" of
// config.ini. Box 1019 chooses the row; the picker's list, type-ahead box
// and buttons fill the chosen list. The first stock of the row's market
// always leads the row and cannot be moved or removed; at most three
// stocks are saved.
#pragma once

#include <string>
#include <vector>

#include "quillon/market/model/MarketDirectory.h"
#include "quillon/monitor/StockSelectDlg.h"

class QComboBox;

namespace shell {

class CIndexStatusOptDlg : public monitor::CStockSelectDlg {
  Q_OBJECT

 public:
  enum { IDD = 152, IDC_ROW = 1019 };
  static constexpr int kMaxSaved = 3;
  static constexpr char kTooMany[] = "本功能限制最大个数为3个，只能保存前面3个";

  CIndexStatusOptDlg(std::string programFolder, const MarketDirectory& directory, QWidget* parent = nullptr);

  // Adds a stock to the chosen list; Save becomes enabled.
  void AddChosenStock(const StockEntry31& stock);
  // The chosen list's items: code, name and market short name by commas.
  std::vector<std::string> GetChosenItems() const { return picker_.GetChosen(); }
  // Box 1019 chose row n (0 or 1): offers to save a changed list first; a
  // save that fails keeps the row on show with its edits.
  void SelectRow(int row);
  // Button 1012: the chosen list becomes the row's block.
  void Save() { OnSave(); }
  void OnSave() override;
  bool GetSaved() const { return saved_; }

 protected:
  void ShowChosen() override;

 private:
  void LoadRow(int row);

  std::string programFolder_;
  const MarketDirectory& directory_;
  QComboBox* rowBox_;
  int row_ = 0;
  bool marketLeads_ = false;  // the chosen list's first line is the market's stock
  bool saved_ = false;
};

}  // namespace shell
