// The warrant exercise page: the customer enters an exercise code; on
// entering the price the page asks the server for the exercisable
// quantity and the exercise price, and sends the exercise. The holding
// shown comes from the positions, as on the sell page, which the page
// reads without listing them.
#pragma once

#include "client/orders/ENtrust.h"
#include "client/orders/OrderKinds.h"

inline constexpr OrderPageKind kWarrantExercisePageKind{.function = kTradeWarrantExercise,
                                                        .confirmKind = 0,
                                                        .title = "行权委托",
                                                        .priceLabel = "行权价格",
                                                        .maxLabel = "可用数量",
                                                        .quantityLabel = "行权数量",
                                                        .resultTitle = "行权委托结果",
                                                        .askSide = false,
                                                        .side = OrderSide::kPositions,
                                                        .quotePanel = false,
                                                        .renewsQuote = false,
                                                        .rematchesNewList = true,
                                                        .priceDecimals = orders::kWarrantDecimals};

class CWarrantExercisePage : public CENtrust {
 public:
  CWarrantExercisePage(CPageServices& owner, COrderPageLinks& links, QWidget* parent = nullptr,
                                int waitTimeoutMs = session::kRequestTimeoutMs);
};
