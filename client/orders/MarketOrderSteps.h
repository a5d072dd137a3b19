// The steps the two market-price pages share: their order-type box, the
// check that a type is chosen, the confirmation with the type's caption,
// and the result that names the type of the answer's code.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "client/orders/ENtrust.h"

class CLoginResult;
class COrderTypeCombo;

class CMarketOrderSteps {
 public:
  // confirmTitle: the title of the confirmation box.
  CMarketOrderSteps(QWidget* page, const CLoginResult& login, const char* confirmTitle);

  COrderTypeCombo* Box() const { return box_; }
  void SelectOrderTypes(char market);
  // The chosen type's caption; without a type the customer is told to
  // choose one.
  std::optional<OrderTerms> ReadTerms();
  std::string ConfirmationText(const std::string& shareholder, const std::string& code, const OrderTerms& terms,
                               const std::string& quantity) const;
  bool Confirm(const std::string& text);
  // Sets the chosen type's code into the order.
  TradeRequest WithOrderType(TradeRequest request) const;
  void ShowResult(std::span<const uint8_t> answer, const char* title);

 private:
  QWidget* page_;
  const CLoginResult& login_;
  const char* confirmTitle_;
  COrderTypeCombo* box_;
};
