/*
 * Searches a trading system's parameter combinations for the best score. Prepare compiles the
 * system and lists each parameter's values, SetBars gives every worker a fresh run, Score
 * evaluates one numbered combination, and GetResult compares the workers' bests. They must run in
 * that order, because Prepare sizes the worker list that SetBars fills. Each worker keeps its own
 * best, and combination 0 alone also sets the shared first score.
 */
#include "quillon/formula/FormuOptimise.h"

#include "quillon/formula/FormuEngine.h"
#include "quillon/formula/FormuOpTable.h"
#include "quillon/formula/FormuScore.h"

#include <algorithm>
#include <cmath>

namespace formu {

namespace {

// Clamps before converting, since casting a float of 2^31 or more to int32_t is undefined.
// Fractions are cut: 5.9 gives 5, and 0.5 is raised to 1.
int32_t WholeBars(float window) {
  constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
  return window >= kMax ? static_cast<int32_t>(kMax) : std::max(1, static_cast<int32_t>(window));
}

}  // namespace

std::vector<float> ParameterValues(float minimum, float maximum, float step, size_t limit) {
  std::vector<float> values{minimum};
  if (!(step > 0)) return values;
  for (float value = minimum + step; value <= maximum; value += step) {
    // Tested before the push, so exactly `limit` values still pass: 1 to 3 by 1 gives three values
    // at limit 3 and none at limit 2.
    if (values.size() == limit) return {};
    values.push_back(value);
  }
  return values;
}

bool COptimise::Prepare(CFormuEngine& engine, std::string_view name, int workers) {
  errorText_.clear();
  values_.clear();
  combinations_ = 0;
  const auto fail = [this](int32_t number) {
    errorText_ = FormuErrorText(number);
    return false;
  };
  if (!engine.Prepare(kFormuOptimise, name)) {
    errorText_ = engine.GetErrorText();
    return false;
  }
  program_ = engine.GetProgram();
  lookBack_ = engine.GetLookBack();
  if (program_.finals.size() < 2) return fail(kErrFinalCount);
  combinations_ = 1;
  std::vector<int32_t> longest(static_cast<size_t>(std::max(0, engine.GetVariableCount())), 0);
  for (int32_t v = 0; v < engine.GetVariableCount(); ++v) {
    const FormuVariable& variable = engine.GetVariable(v);
    if (variable.kind != FormuVariable::kParameter) continue;
    const FormuParamBlock& param = variable.param;
    // The limit is what earlier parameters leave of kMaxCombinations: after lists of 5 and 6
    // values it is 2^31 / 30 = 71582788, so the product cannot pass 2^31. A longer list comes back
    // empty and makes the product 0.
    values_.push_back(ParameterValues(param.minimum, param.maximum, param.step,
                                      static_cast<size_t>(kMaxCombinations / combinations_)));
    combinations_ *= static_cast<int64_t>(values_.back().size());
    if (combinations_ == 0) return fail(kErrEvaluation);
    longest[static_cast<size_t>(v)] = WholeBars(*std::max_element(values_.back().begin(), values_.back().end()));
  }
  if (values_.empty()) {
    combinations_ = 0;
    return fail(kErrNoParameters);
  }
  // A window is the topmost operand of its function: the instruction just
  // before the function's. One given by a parameter looks back as far as
  // the largest value the search gives it.
  searchLookBack_ = lookBack_;
  // For MA(CLOSE,N) the variable N stands at i - 1. A computed window such as N+1 ends in an
  // operator and does not raise the look-back.
  for (size_t i = 1; i < program_.code.size(); ++i) {
    const Instruction& function = program_.code[i];
    const Instruction& window = program_.code[i - 1];
    if (function.kind != Instruction::kOperator || !IsFormuWindowFunction(function.id) ||
        window.kind != Instruction::kVariable || window.index < 0 || static_cast<size_t>(window.index) >= longest.size())
      continue;
    searchLookBack_ = std::max(searchLookBack_, longest[static_cast<size_t>(window.index)]);
  }
  workers_.assign(static_cast<size_t>(std::max(1, workers)), Worker());
  return true;
}

bool COptimise::SetBars(const FormuBar* bars, int32_t count) {
  bars_ = count < 0 ? 0 : count;
  // A new Worker also clears the failure flag and best score, so call this again before another
  // scoring pass.
  for (Worker& worker : workers_) {
    worker = Worker();
    worker.run.LoadBars(bars, bars_, kAllBaseSeries);
  }
  return bars_ >= lookBack_;
}

// Reads the index as mixed-radix digits, the first parameter lowest. With lists of 5, 6 and 2
// values, index 17 gives positions 17 % 5 = 2, 3 % 6 = 3 and 0.
void COptimise::Decode(int64_t index, std::vector<double>& params) const {
  params.resize(values_.size());
  for (size_t k = 0; k < values_.size(); ++k) {
    const auto size = static_cast<int64_t>(values_[k].size());
    params[k] = values_[k][static_cast<size_t>(index % size)];
    index /= size;
  }
}

void COptimise::Score(int64_t index, int worker) {
  Worker& w = workers_[static_cast<size_t>(worker)];
  if (w.failed) return;
  Decode(index, w.params);
  if (!w.run.Evaluate(program_, w.params)) {
    w.failed = true;
    return;
  }
  const FormuValue& buy = w.run.Value(program_.finals.front());
  const FormuValue& sell = w.run.Value(program_.finals.back());
  const std::vector<double>& close = w.run.Value(kClose).elements;
  double factor = 1, trades = 0;
  // Combination 0 is scored by a different function, and its score is kept apart because a NaN
  // never becomes a worker's best, yet GetResult needs it.
  if (index == 0) {
    ScoreOpenToOpen(buy, sell, w.run.Value(kOpen).elements, close, bars_, true, factor, trades);
    firstFactor_ = factor;
    firstTrades_ = trades;
  } else {
    ScoreCloseToClose(buy, sell, close, bars_, factor, trades);
  }
  // The earliest of equal scores wins, whatever order the worker takes its
  // combinations in; no number never wins.
  const bool better = w.bestIndex < 0 ? !std::isnan(factor)
                                      : factor > w.bestFactor || (factor == w.bestFactor && index < w.bestIndex);
  if (better) {
    w.bestFactor = factor;
    w.bestTrades = trades;
    w.bestIndex = index;
  }
}

bool COptimise::GetResult(std::vector<double>& out) const {
  // The engine keeps the first combination unless a later one scores
  // strictly higher: the earliest of the highest scores, or the first
  // combination itself when its score is no number.
  const Worker* best = nullptr;
  for (const Worker& w : workers_) {
    // One failed worker voids the whole result, since it skips its remaining combinations.
    if (w.failed) return false;
    if (w.bestIndex < 0) continue;
    if (!best || w.bestFactor > best->bestFactor ||
        (w.bestFactor == best->bestFactor && w.bestIndex < best->bestIndex))
      best = &w;
  }
  const bool first = !best || std::isnan(firstFactor_);
  std::vector<double> params;
  Decode(first ? 0 : best->bestIndex, params);
  out.assign(2, 0);
  // The factor is a multiple of the starting value: 4 is reported as a profit ratio of 3.
  out[0] = (first ? firstFactor_ : best->bestFactor) - 1;
  out[1] = first ? firstTrades_ : best->bestTrades;
  out.insert(out.end(), params.begin(), params.end());
  return true;
}

}  // namespace formu
