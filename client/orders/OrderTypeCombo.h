// The order-type box of the market-price pages: it holds the types of the
// selected account's market and follows the account to another known
// market ('1' to '4'); any other account keeps the list it has.
#pragma once

#include <QComboBox>

#include <optional>
#include <string>
#include <vector>

#include "common/LoginRecords.h"

class CLoginResult;

class COrderTypeCombo : public QComboBox {
 public:
  explicit COrderTypeCombo(QWidget* parent = nullptr);

  void SelectOrderTypes(const CLoginResult& login, char market);
  // The selected type; none without a selection inside the list.
  std::optional<JY::MarketOrderType> Selected() const;

 private:
  char market_ = 0;
  std::vector<JY::MarketOrderType> types_;
};
