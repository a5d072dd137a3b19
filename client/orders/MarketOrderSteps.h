// The steps the two market-price pages share: their order-type box, the
// check that a type is chosen, the confirmation with the type's caption,
// and the result that names the type of the answer's code; and the page
// that puts them in place of a priced page's own.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "client/orders/ENtrust.h"
#include "client/orders/OrderTypeCombo.h"
#include "client/orders/ShareholderCombo.h"

class CLoginResult;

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

// A priced order page (the buy or the sell page) turned into its
// market-price form.
template <typename Page>
class CMarketPricePage : public Page {
 public:
  CMarketPricePage(COrderPageOwner& owner, QWidget* parent, int waitTimeoutMs, const OrderPageKind& kind,
                   const char* confirmTitle)
      : Page(owner, parent, waitTimeoutMs, kind), steps_(this, owner.LoginResult(), confirmTitle) {
    this->AddToPriceRow(steps_.Box());
  }

  void Refresh() override {
    Page::Refresh();
    SelectOrderTypes();
  }

 protected:
  void SelectOrderTypes() { steps_.SelectOrderTypes(this->accounts_->GetSelMarket()); }
  void OnAccountChanged() override {
    Page::OnAccountChanged();
    SelectOrderTypes();
  }
  TradeRequest BuildOrder(const orders::OrderFields& fields) const override {
    return steps_.WithOrderType(Page::BuildOrder(fields));
  }
  std::optional<OrderTerms> ReadOrderTerms() override { return steps_.ReadTerms(); }
  std::string ConfirmationText(const std::string& shareholder, const std::string& code, const OrderTerms& terms,
                               const std::string& quantity) const override {
    return steps_.ConfirmationText(shareholder, code, terms, quantity);
  }
  bool ConfirmOrder(const std::string& text) override { return steps_.Confirm(text); }
  void ShowOrderResult(std::span<const uint8_t> answer) override {
    steps_.ShowResult(answer, this->kind_.resultTitle);
  }

  CMarketOrderSteps steps_;
};
