/*
 * Both scans pair each buy with the first sell on a later bar and multiply the price ratio into
 * `factor`. They add to `factor` and `trades` without resetting them, so the caller sets the
 * starting values.
 */
#include "quillon/formula/FormuScore.h"

namespace formu {

void ScoreOpenToOpen(const FormuValue& buy, const FormuValue& sell, const std::vector<double>& open,
                     const std::vector<double>& close, int32_t bars, bool firstRun, double& factor, double& trades) {
  const int32_t last = bars - 1;
  for (int32_t i = 0; i < bars; ++i) {
    if (ValueAt(buy, i) == 0) continue;
    int32_t j = i + 1;
    while (j < bars && ValueAt(sell, j) == 0) ++j;
    if (j >= bars) {
      // No sell is left, so no later trade can complete. A buy on the last bar has no next open
      // and changes nothing.
      if (i != last) factor *= close[last] / open[i + 1];
      return;
    }
    // With 5 bars, a buy on 0 and a sell on 2 give open[3] / open[1] when firstRun is false; a
    // sell on bar 4 gives close[4] / open[1].
    if (j < last)
      factor *= open[j + 1] / (firstRun ? close[i + 1] : open[i + 1]);
    else
      factor *= close[j] / open[i + 1];
    trades += 1;
    i = j;  // the scan goes on after the sell bar
  }
}

void ScoreCloseToClose(const FormuValue& buy, const FormuValue& sell, const std::vector<double>& close, int32_t bars,
                       double& factor, double& trades) {
  for (int32_t i = 0; i < bars; ++i) {
    if (ValueAt(buy, i) == 0) continue;
    int32_t j = i + 1;
    while (j < bars && ValueAt(sell, j) == 0) ++j;
    if (j >= bars) return;
    factor *= close[j] / close[i];
    trades += 1;
    // The loop's ++i then steps past the sell bar, so a buy on that same bar is ignored.
    i = j;
  }
}

}  // namespace formu
