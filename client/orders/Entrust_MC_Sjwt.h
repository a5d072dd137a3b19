// The market-price sell page: the sell page with an order type in place
// of the price.
#pragma once

#include "client/orders/ENtrust.h"

// `.priced = false` and `.typeBox = true` belong together: the type box stands where the price
// would, so the price label reads 委托类型. quoteFillsPrice is not named here, unlike in the priced
// sell page's constant, and so keeps the default of OrderPageKind. Designated initializers must
// stay in the order in which the struct declares its members.
inline constexpr OrderPageKind kMarketSellPageKind{.function = kTradeMarketSell,
                                                   .confirmKind = 2,
                                                   .title = "市价卖出委托",
                                                   .priceLabel = "委托类型",
                                                   .maxLabel = "最大可卖",
                                                   .quantityLabel = "卖出数量",
                                                   .resultTitle = "卖出委托结果",
                                                   .askSide = false,
                                                   .side = OrderSide::kPositionList,
                                                   .priced = false,
                                                   .typeBox = true,
                                                   .renewsQuote = false,
                                                   .rematchesNewList = true};

// Adds no state and no overrides: what sets it apart from the priced sell page lies in
// kMarketSellPageKind and in the order its constructor makes.
class CEntrust_MC_Sjwt : public CENtrust {
 public:
  CEntrust_MC_Sjwt(CPageServices& owner, COrderPageLinks& links, QWidget* parent = nullptr,
                            int waitTimeoutMs = session::kRequestTimeoutMs);
};
