// The sell page: the order form with the customer's positions listed below
// in place of the available funds. The page shows how much of the chosen
// position can be sold, and a double click on a position fills the order.
#pragma once

#include "client/orders/ENtrust.h"

inline constexpr OrderPageKind kSellPageKind{.function = kTradeSell,
                                             .confirmKind = 2,
                                             .title = "卖出委托",
                                             .priceLabel = "卖出价格",
                                             .maxLabel = "最大可卖",
                                             .quantityLabel = "卖出数量",
                                             .resultTitle = "卖出委托结果",
                                             .askSide = false,
                                             .side = OrderSide::kPositionList,
                                             .renewsQuote = false,
                                             .rematchesNewList = true,
                                             .quoteFillsPrice = true};

class CEntrust_MC : public CENtrust {
 public:
  CEntrust_MC(CPageServices& owner, COrderPageLinks& links, QWidget* parent = nullptr,
                       int waitTimeoutMs = session::kRequestTimeoutMs);
};
