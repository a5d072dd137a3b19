// How many of the last bars a compiled formula needs for its values on the
// last bar. A run that only looks at the last bar (a selection condition)
// loads just those: every function the formula calls reads a window of a
// bounded number of bars before the bar it computes and computes that bar
// from them alone, so the last bar gets the same bits from the shorter
// series as from the whole one.
#pragma once

#include "quillon/formula/FormuProgram.h"

#include <cstdint>
#include <span>

namespace formu {

// The number of last bars that give every statement of the program its
// whole-series value on the last bar, with the parameters' values in order;
// 0 when some statement may depend on every bar before (EMA, SMA, SAR, a
// running SUM, the dates), or on a window that is no constant or
// parameter.
int32_t LastBarHistory(const Program& program, std::span<const double> params);

}  // namespace formu
