// The market-price buy page: the buy page with an order type in place of
// the price. The largest quantity is asked whenever the type, the account
// or the quantity box's focus changes.
#pragma once

#include "client/orders/ENtrust.h"

inline constexpr OrderPageKind kMarketBuyPageKind{.function = kTradeMarketBuy,
                                                  .confirmKind = 1,
                                                  .title = "市价买入委托",
                                                  .priceLabel = "委托类型",
                                                  .maxLabel = "最大可买",
                                                  .quantityLabel = "买入数量",
                                                  .resultTitle = "买入委托结果",
                                                  .askSide = true,
                                                  .priced = false,
                                                  .typeBox = true,
                                                  .rematchesNewList = true};

class CSjENtrust : public CENtrust {
 public:
  CSjENtrust(CPageServices& owner, COrderPageLinks& links, QWidget* parent = nullptr,
                      int waitTimeoutMs = session::kRequestTimeoutMs);
};
