// The market-price pages: a priced order page (the buy or the sell page)
// with the order-type box in place of its price, listing the types the
// trade server gave for the selected account's market, and the
// market-price order kind.
#pragma once

#include <memory>

#include "client/login/LoginResult.h"
#include "client/orders/ENtrust.h"
#include "client/orders/MarketOrders.h"
#include "client/orders/OrderKinds.h"
#include "client/orders/OrderTypeCombo.h"
#include "client/orders/ShareholderCombo.h"
#include "platform/qt/FindControl.h"

template <typename Page>
class CMarketPricePage : public Page {
 public:
  // confirmTitle: the title of the confirmation box.
  CMarketPricePage(COrderPageOwner& owner, QWidget* parent, int waitTimeoutMs, const OrderPageKind& kind,
                   const char* confirmTitle)
      : Page(owner, parent, waitTimeoutMs, kind,
             std::make_unique<orders::CMarketPriceOrder>(kind.function == kTradeMarketSell, confirmTitle,
                                                         kind.resultTitle, owner.LoginResult().Blocks().orderTypes)),
        box_(new COrderTypeCombo(this)) {
    platform::SetControlId(box_, 1114);
    this->AddOrderTypeBox(box_);
  }

  void Refresh() override {
    Page::Refresh();
    SelectOrderTypes();
  }

 protected:
  COrderTypeCombo* TypeBox() const { return box_; }
  void SelectOrderTypes() { box_->SelectOrderTypes(this->owner_.LoginResult(), this->accounts_->GetSelMarket()); }
  void OnAccountChanged() override {
    Page::OnAccountChanged();
    SelectOrderTypes();
  }

 private:
  COrderTypeCombo* box_;
};
