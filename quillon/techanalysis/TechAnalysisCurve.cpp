/*
 * Calculate picks one of three paths from the first record's first line kind: copying bar prices,
 * writing bar times, or running the formula in name_ once per record. The formula paths share
 * engine_, so the bars go in through SetBarData before Execute runs. Results arrive as one flat
 * array with a block of barCount_ values per output, which CalcLine copies into lines_ and the two
 * signal methods turn into lists of bar indexes.
 */
#include "quillon/techanalysis/TechAnalysisCurve.h"

#include "quillon/formula/FormuEngine.h"

#include <algorithm>

namespace {

// A signal value: the formulas give 1 for a marked bar.
bool IsMark(double value) { return value > 0.5 && value < 1.5; }

}  // namespace

void CTechAnalysisCurve::Calculate(int, int, int volumeMode) {
  if (records_.empty()) return;
  const uint16_t kind = records_.front().lineKinds[0];
  if (kind == kLineKindKLine) {
    FillKLine();
    // The prices are already filled here, so a plain chart needs no engine. A zero bar count must
    // stop here too, because the signal methods divide by barCount_.
    if ((tradeFormula_.empty() && colorFormula_.empty()) || barCount_ == 0) return;
    if (engine_.SetBarData(bars_, barCount_) == 0) return;
    if (!tradeFormula_.empty()) CalcTradeSignals();
    if (!colorFormula_.empty()) CalcColorKLine();
    return;
  }
  if (kind == kLineKindDate) {
    if (lineCount_ < 1) return;
    for (int i = 0; i < barCount_; ++i) lines_[0][i] = static_cast<float>(bars_[i].time);
    return;
  }
  int firstLine = 0;
  for (const IndicatorRecord234& record : records_) {
    CalcLine(firstLine, record, volumeMode);
    firstLine += record.lineCount;
  }
}

void CTechAnalysisCurve::FillKLine() {
  if (lineCount_ < 4) return;
  for (int i = 0; i < barCount_; ++i) {
    lines_[0][i] = bars_[i].open;
    lines_[1][i] = bars_[i].close;
    lines_[2][i] = bars_[i].high;
    lines_[3][i] = bars_[i].low;
  }
}

void CTechAnalysisCurve::CalcLine(int firstLine, const IndicatorRecord234& record, int volumeMode) {
  if (barCount_ <= 0 || bars_ == nullptr) return;
  // In amount mode the volume pane draws amounts, so its formula runs over
  // bars whose volume is the amount / 10000: its averages are then averages
  // of what the pane draws, not of volumes drawn on another scale.
  const bool amounts = volumeMode == 2 && name_ == "VOL";
  // Declared outside the if so that the buffer outlives both SetBarData and Execute.
  std::vector<KLineBar> amountBars;
  if (amounts) {
    amountBars.assign(bars_, bars_ + barCount_);
    for (KLineBar& bar : amountBars) bar.volume = bar.amount / 10000.0f;
  }
  if (engine_.SetBarData(amounts ? amountBars.data() : bars_, barCount_) == 0) return;
  const FormuValue* result = nullptr;
  if (!engine_.Execute(kFormuIndicator, name_, result) || result == nullptr) return;
  // 900 elements over 300 bars make 3 lines.
  const int perLine = result->Count() / barCount_;
  // Can be zero or negative when earlier records used up lines_; the loop then copies nothing.
  const int lines = std::min<int>(record.lineCount, lineCount_ - firstLine);
  const double* values = result->elements.data();
  for (int j = 0; j < std::min(perLine, lines); ++j) {
    std::vector<float>& line = lines_[firstLine + j];
    const double* block = values + static_cast<size_t>(j) * barCount_;
    for (int i = 0; i < barCount_; ++i) line[i] = static_cast<float>(block[i]);
  }
  // The first line is the bar's amount whatever the formula's first line.
  if (!amounts || perLine < 1 || lines < 1) return;
  std::vector<float>& first = lines_[firstLine];
  for (int i = 0; i < barCount_; ++i) first[i] = bars_[i].amount / 10000.0f;
}

void CTechAnalysisCurve::CalcTradeSignals() {
  // Cleared before running, so a failing formula leaves no marks from an earlier calculation.
  buyBars_.clear();
  sellBars_.clear();
  const FormuValue* result = nullptr;
  if (!engine_.Execute(kFormuSignals, tradeFormula_, result) || result == nullptr) return;
  // Exactly two outputs are accepted: the first block holds buys, the second sells.
  if (result->Count() / barCount_ != 2) return;
  for (int i = 0; i < barCount_; ++i) {
    if (IsMark(result->elements[i])) buyBars_.push_back(i);
    if (IsMark(result->elements[barCount_ + i])) sellBars_.push_back(i);
  }
}

void CTechAnalysisCurve::CalcColorKLine() {
  colorBars_.clear();
  const FormuValue* result = nullptr;
  if (!engine_.Execute(kFormuColorKLine, colorFormula_, result) || result == nullptr) return;
  if (result->Count() / barCount_ != 1) return;
  for (int i = 0; i < barCount_; ++i)
    if (IsMark(result->elements[i])) colorBars_.push_back(i);
}
