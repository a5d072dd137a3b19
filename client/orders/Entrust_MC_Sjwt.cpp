#include "client/orders/Entrust_MC_Sjwt.h"

#include <QEvent>

#include "client/orders/QuantityEdit.h"

CEntrust_MC_Sjwt::CEntrust_MC_Sjwt(COrderPageOwner& owner, QWidget* parent, int waitTimeoutMs)
    : CMarketPricePage(owner, parent, waitTimeoutMs, kMarketSellPageKind, "市 价 卖 出 确 认") {
  quantity_->installEventFilter(this);
}

bool CEntrust_MC_Sjwt::eventFilter(QObject* watched, QEvent* event) {
  if (watched == quantity_ && event->type() == QEvent::FocusIn) CompleteCode();
  return CMarketPricePage::eventFilter(watched, event);
}
