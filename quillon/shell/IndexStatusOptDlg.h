// The monitor-bar dialog ("监视栏设置"): the stocks of each monitor-bar row,
// kept as the user-stock blocks "第1栏" and "第2栏" of config.ini. The
// first stock of the row's market always leads the row; at most three
// stocks are saved.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "quillon/market/model/MarketDirectory.h"

class QComboBox;
class QListWidget;
class QPushButton;

namespace shell {

class CIndexStatusOptDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxSaved = 3;
  static constexpr char kTooMany[] = "本功能限制最大个数为3个，只能保存前面3个";

  CIndexStatusOptDlg(std::string programFolder, const MarketDirectory& directory, QWidget* parent = nullptr);

  // The stock picker adds a stock to the chosen list; Save becomes enabled.
  void AddChosenStock(const StockEntry31& stock);
  // The chosen list's items: code, name and market short name by commas.
  std::vector<std::string> GetChosenItems() const;
  // Box 1019 chose row n (0 or 1): offers to save a changed list first.
  void SelectRow(int row);
  // Button 1012: the chosen list becomes the row's block.
  void Save();
  bool GetSaved() const { return saved_; }

 private:
  void LoadRow(int row);

  std::string programFolder_;
  const MarketDirectory& directory_;
  QComboBox* rowBox_;
  QListWidget* chosenList_;
  QPushButton* saveButton_;
  int row_ = 0;
  bool saved_ = false;
};

}  // namespace shell
