#include "client/orders/Entrust_MC_Sjwt.h"

#include <QEvent>

#include "client/orders/OrderTypeCombo.h"
#include "client/orders/QuantityEdit.h"
#include "client/orders/ShareholderCombo.h"

CEntrust_MC_Sjwt::CEntrust_MC_Sjwt(COrderPageOwner& owner, QWidget* parent, int waitTimeoutMs)
    : CEntrust_MC(owner, parent, waitTimeoutMs, kMarketSellPageKind),
      steps_(this, owner.LoginResult(), "市 价 卖 出 确 认") {
  AddToPriceRow(steps_.Box());
  quantity_->installEventFilter(this);
}

void CEntrust_MC_Sjwt::Refresh() {
  CEntrust_MC::Refresh();
  steps_.SelectOrderTypes(accounts_->GetSelMarket());
}

void CEntrust_MC_Sjwt::OnAccountChanged() {
  CEntrust_MC::OnAccountChanged();
  steps_.SelectOrderTypes(accounts_->GetSelMarket());
}

TradeRequest CEntrust_MC_Sjwt::BuildOrder(const orders::OrderFields& fields) const {
  return steps_.WithOrderType(CEntrust_MC::BuildOrder(fields));
}

bool CEntrust_MC_Sjwt::eventFilter(QObject* watched, QEvent* event) {
  if (watched == quantity_ && event->type() == QEvent::FocusIn) CompleteCode();
  return CEntrust_MC::eventFilter(watched, event);
}
