// The stock-select dialog of the batch download: every stock of the market
// directory in a list that a typed code or name narrows; the rows chosen
// when OK is pressed are the result, each as code, name and market short
// name joined by commas.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "quillon/market/model/MarketDirectory.h"

class QLineEdit;
class QListWidget;

namespace shell {

class CStockSelectDlg : public QDialog {
  Q_OBJECT

 public:
  CStockSelectDlg(const MarketDirectory& directory, QWidget* parent = nullptr);

  // The chosen rows once the dialog was accepted.
  const std::vector<std::string>& GetChosen() const { return chosen_; }

 private:
  void Filter(const QString& typed);
  void accept() override;

  QLineEdit* input_;
  QListWidget* list_;
  std::vector<std::string> chosen_;
};

}  // namespace shell
