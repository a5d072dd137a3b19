/*
 * Fills the box with the captions of one market's order types and keeps the records in the same
 * order, so that the current index also picks the record out of types_.
 */
#include "client/orders/OrderTypeCombo.h"

#include "client/shell/LoginResult.h"
#include "client/orders/MarketOrders.h"
#include "platform/CodePage.h"

COrderTypeCombo::COrderTypeCombo(QWidget* parent) : QComboBox(parent) {}

void COrderTypeCombo::SelectOrderTypes(const CLoginResult& login, char market) {
  // The same market leaves the list alone, so a repeated call does not undo the customer's choice.
  if (market == market_ || market < '1' || market > '4') return;
  market_ = market;
  types_ = login.OrderTypesOf(market);
  clear();
  for (const JY::MarketOrderType& type : types_) {
    addItem(QString::fromStdString(platform::AnsiToUtf8(orders::OrderTypeCaption(type))));
  }
  if (!types_.empty()) setCurrentIndex(0);
}

std::optional<JY::MarketOrderType> COrderTypeCombo::Selected() const {
  const int index = currentIndex();
  if (index < 0 || static_cast<size_t>(index) >= types_.size()) return std::nullopt;
  return types_[static_cast<size_t>(index)];
}
