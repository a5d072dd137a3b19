// The market-price sell page: the sell page with an order type in place
// of the price.
#pragma once

#include "client/orders/Entrust_MC.h"
#include "client/orders/MarketOrderSteps.h"

inline constexpr OrderPageKind kMarketSellPageKind{kTradeMarketSell, 2, "市价卖出委托", "委托类型", "最大可卖",
                                                   "卖出数量", "卖出委托结果", false, false, false, "股", false};

class CEntrust_MC_Sjwt : public CMarketPricePage<CEntrust_MC> {
 public:
  explicit CEntrust_MC_Sjwt(COrderPageOwner& owner, QWidget* parent = nullptr, int waitTimeoutMs = session::kRequestTimeoutMs);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
