// The scans that score a trading system's buy and sell signals over the
// bars: the profit test and the two rules of the parameter search.
#pragma once

#include "quillon/formula/FormuValue.h"

#include <cstdint>
#include <vector>

namespace formu {

// Element i of a statement's value; a single value counts on every bar.
inline double ValueAt(const FormuValue& value, int32_t i) {
  return value.series ? value.elements[i] : value.elements[0];
}

// The profit scan of a trading system. A completed trade buys at the open
// after the buy bar and sells at the open after the sell bar, or at the
// close when the sell falls on the last bar; a buy left open is valued at
// the last close without counting as a trade. `firstRun` scores the first
// combination of an optimisation, which values a sell before the last bar
// against the close after the buy bar.
void ScoreOpenToOpen(const FormuValue& buy, const FormuValue& sell, const std::vector<double>& open,
                     const std::vector<double>& close, int32_t bars, bool firstRun, double& factor, double& trades);
// The close-to-close scan of the later combinations of an optimisation:
// only completed trades count.
void ScoreCloseToClose(const FormuValue& buy, const FormuValue& sell, const std::vector<double>& close, int32_t bars,
                       double& factor, double& trades);

}  // namespace formu
