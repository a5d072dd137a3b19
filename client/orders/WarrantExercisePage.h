// The warrant exercise page: the customer enters an exercise code, asks
// the server for the exercisable quantity and the exercise price, and
// sends the exercise. The holding shown comes from the positions, as on
// the sell page, which the page reads without listing them.
#pragma once

#include "client/orders/Entrust_MC.h"

inline constexpr OrderPageKind kWarrantExercisePageKind{kTradeWarrantExercise, 0, "行权委托", "行权价格", "可用数量",
                                                        "行权数量", "行权委托结果", false, false, true};

class CWarrantExercisePage : public CEntrust_MC {
 public:
  explicit CWarrantExercisePage(COrderPageOwner& owner, QWidget* parent = nullptr, int waitTimeoutMs = session::kRequestTimeoutMs);

  // Asks the exercisable quantity and price of the code in the box.
  void Query();

 protected:
  void OnPriceFocus() override;
  void OnQueryAnswer(const TradeAnswer& answer) override;
};
