// What the quick buy and sell dialogs hold and decide, without a window:
// the stock, the texts of the price and quantity fields, the account that
// the trading client reported, the largest quantity, the spin steps, the
// checks before the confirmation and the records sent through the bridge.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "common/BridgeRecords.h"

namespace tradegw {

enum class FastSide { Buy, Sell };

// The stock traded: the analysis program's market and class code, the
// 6-character code of the stock record and its name (raw GB2312 bytes).
struct FastStock {
  int market = 0;
  int classCode = 0;
  std::string code;
  std::string name;
};

// A checked order, ready for the confirmation.
struct FastOrder {
  int32_t quantity = 0;
  double price = 0;
};

class CFastOrderForm {
 public:
  explicit CFastOrderForm(FastSide side);

  FastSide Side() const { return side_; }
  void SetStock(const FastStock& stock) { stock_ = stock; }
  const std::optional<FastStock>& Stock() const { return stock_; }

  // Price spin: up adds one step; down subtracts one only while the price
  // is above one step. The step is 0.001 with 3 decimals, else 0.01.
  void StepPrice(bool up);
  // Quantity spin: 100 a step; the down arrow stops at 0.
  void StepQuantity(bool up);
  // The "↓" button: the largest quantity into the quantity field.
  void FillMaxQuantity() { quantityText = maxQuantityText; }

  // The largest quantity the trading client answered; true when the
  // quantity field was filled with it too (the first answer, or one the
  // user asked for with "↓" before it came).
  bool ApplyMaxQuantity(int32_t quantity);
  // The first account row of the stock's market gives the account; every
  // row of its share class the funds. True when the largest quantity
  // should be asked again (a row of the share class came).
  bool ApplyAccounts(std::span<const bridge::BridgeAccountRecord> rows);
  // The position answer: account and sellable quantity, filled into the
  // quantity field.
  void ApplyHolding(const bridge::BridgeHoldingRecord& holding);

  // The price and quantity of an order, or the message that refuses it:
  // both must be numbers above zero.
  std::optional<FastOrder> CheckOrder(std::string& message) const;
  // The confirmation text of a checked order.
  std::string ConfirmText(const FastOrder& order) const;
  // JY_BUY or JY_SELL; the security code is the stock record's.
  bridge::BridgeOrderRecord OrderRecord(const FastOrder& order) const;
  // JY_PRICE with the code text of the field and the price text.
  bridge::BridgeOrderRecord PriceQuestion() const;

  // Field texts, exchanged with the dialog's controls.
  std::string codeText;
  std::string nameText;
  std::string priceText;
  std::string quantityText;
  std::string maxQuantityText;
  std::string accountLabel;
  int priceDecimals = 2;
  // The user pressed "↓" before the largest quantity came.
  bool waitingFill = false;

  // Account of the order, from the trading client.
  char market = 0;
  char currency = 0;
  std::string shareholderCode;
  std::string fundAccount;
  double funds = 0;   // stored for the buyer; not shown
  int32_t sellable = 0;

 private:
  FastSide side_;
  std::optional<FastStock> stock_;
  bool fillOnce_;
};

// A whole decimal number of the text (blanks around allowed); nullopt for
// anything else.
std::optional<double> ParsePrice(std::string_view text);
std::optional<int32_t> ParseQuantity(std::string_view text);

}  // namespace tradegw
