// The market-price buy page: the buy page with an order type in place of
// the price. The largest quantity is asked whenever the type, the account
// or the quantity box's focus changes.
#pragma once

#include "client/orders/ENtrust.h"
#include "client/orders/MarketOrderSteps.h"

inline constexpr OrderPageKind kMarketBuyPageKind{kTradeMarketBuy, 1, "市价买入委托", "委托类型", "最大可买",
                                                  "买入数量", "买入委托结果", true, true, false, "股", false};

class CSjENtrust : public CMarketPricePage<CENtrust> {
 public:
  explicit CSjENtrust(COrderPageOwner& owner, QWidget* parent = nullptr, int waitTimeoutMs = session::kRequestTimeoutMs);

  void QueryMaxQuantity();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void OnAccountChanged() override;
  void OnQueryAnswer(const TradeAnswer& answer) override;
  void OnStockListReady(platform::WPARAM wParam) override;
};
