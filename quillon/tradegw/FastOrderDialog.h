// The quick buy dialog "快速买入股票" and the quick sell dialog "快速卖出股票":
// price and quantity for the shown stock, the shareholder account and the
// largest quantity that the trading client reports, a confirmation, and
// the order handed to the trading client through the bridge. The opener
// fills the form (stock, code, name, price, decimals) and runs the dialog
// modally; while it is open it is registered with the bridge, which
// delivers the client's answers into it.
#pragma once

#include <QDialog>

#include "quillon/tradegw/FastOrderForm.h"
#include "quillon/tradegw/TradeBridge.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tradegw {

class CFastOrderDialog : public QDialog, public CFastOrderHost {
 public:
  CFastOrderDialog(CTradeBridge& bridge, FastSide side, QWidget* parent = nullptr);
  ~CFastOrderDialog() override;

  CFastOrderForm& Form() override { return form_; }
  void FormChanged() override;

  // The buy dialog's question for the largest quantity at the price shown.
  void QueryMaxQuantity();
  void OnPriceSpin(bool up);
  void OnQuantitySpin(bool up);
  void OnFillMaxQuantity();
  // "买入" / "卖出": checks, closes, confirms and sends.
  void OnOrder();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ReadControls();
  void Start();

  CTradeBridge& bridge_;
  CFastOrderForm form_;
  bool started_ = false;
  QLineEdit* account_;
  QLineEdit* code_;
  QLineEdit* name_;
  QLineEdit* price_;
  QLineEdit* maxQuantity_;
  QLineEdit* quantity_;
  QPushButton* order_;
};

class CFastBuyDialog : public CFastOrderDialog {
 public:
  explicit CFastBuyDialog(CTradeBridge& bridge, QWidget* parent = nullptr)
      : CFastOrderDialog(bridge, FastSide::Buy, parent) {}
};

class CFastSellDialog : public CFastOrderDialog {
 public:
  explicit CFastSellDialog(CTradeBridge& bridge, QWidget* parent = nullptr)
      : CFastOrderDialog(bridge, FastSide::Sell, parent) {}
};

}  // namespace tradegw
