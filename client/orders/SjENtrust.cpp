#include "client/orders/SjENtrust.h"

#include <QComboBox>
#include <QEvent>

#include "client/login/LoginResult.h"
#include "client/orders/MarketOrders.h"
#include "client/orders/OrderTypeCombo.h"
#include "client/orders/QuantityEdit.h"
#include "client/orders/ShareholderCombo.h"
#include "client/orders/StockCodeCombo.h"

CSjENtrust::CSjENtrust(COrderPageOwner& owner, QWidget* parent, int waitTimeoutMs)
    : CMarketPricePage(owner, parent, waitTimeoutMs, kMarketBuyPageKind, "市 价 买 入 确 认") {
  connect(steps_.Box(), &QComboBox::currentIndexChanged, this, [this] { QueryMaxQuantity(); });
  quantity_->installEventFilter(this);
}

void CSjENtrust::OnAccountChanged() {
  CMarketPricePage::OnAccountChanged();
  QueryMaxQuantity();
}

void CSjENtrust::QueryMaxQuantity() {
  maxQuantity_->clear();
  orders::OrderFields fields = AccountFields();
  const auto type = steps_.Box()->Selected();
  if (!code_->GetStockCode(fields.code) || !type) return;
  owner_.SendTradeRequest(orders::BuildMarketMaxRequest(fields, orders::OrderTypeCode(*type)), GetHandle());
}

bool CSjENtrust::IsQueryAnswer(uint8_t function) const {
  return function == kTradeFunds || function == kTradeMarketMaxBuy;
}

void CSjENtrust::OnQueryAnswer(const TradeAnswer& answer) {
  if (answer.FunctionCode() != kTradeMarketMaxBuy) {
    CENtrust::OnQueryAnswer(answer);
    return;
  }
  ShowLargestQuantity(answer);
}

void CSjENtrust::OnStockListReady(platform::WPARAM wParam) {
  if (wParam == 1) {
    RematchCode();
    return;
  }
  LoadQuote();
}

bool CSjENtrust::eventFilter(QObject* watched, QEvent* event) {
  if (watched == quantity_ && event->type() == QEvent::FocusIn) {
    CompleteCode();
    QueryMaxQuantity();
  }
  return CMarketPricePage::eventFilter(watched, event);
}
