// The parameter search of a trading system (run type 13) split into
// combinations that any number of workers score at once, each with its own
// run of the one compiled program, with the result the engine's own
// search gives: the same combinations in the same order, the same scoring
// and the same choice among equal scores.
#pragma once

#include "quillon/formula/FormuBar.h"
#include "quillon/formula/FormuProgram.h"
#include "quillon/formula/FormuRun.h"
#include "quillon/formula/FormuValue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CFormuEngine;

namespace formu {

// The values one parameter steps through: from its minimum, adding its
// step in the parameter's own 32-bit arithmetic while the value stays at
// or below its maximum; only the minimum for a step that is not above 0.
// Empty when there would be more than `limit`.
std::vector<float> ParameterValues(float minimum, float maximum, float step, size_t limit);

class COptimise {
 public:
  // A formula file may give ranges of any size; a search of more
  // combinations than this is refused rather than started.
  static constexpr int64_t kMaxCombinations = int64_t{1} << 31;

  // Compiles the stored trading system for the search and takes its
  // program, parameter ranges and look-back; false with the engine's error
  // text (no such formula, no buy and sell statements, no parameters, or a
  // search too large).
  bool Prepare(CFormuEngine& engine, std::string_view name, int workers);
  // Loads the bars for every worker; false when they are fewer than the
  // formula's look-back.
  bool SetBars(const FormuBar* bars, int32_t count);
  int64_t GetCombinationCount() const { return combinations_; }
  // The bars the search needs for every combination to have values: the
  // look-back with each window parameter at the largest value searched.
  // Fewer bars (but at least the look-back) still give a result, from the
  // combinations whose windows fit.
  int32_t GetSearchLookBack() const { return searchLookBack_; }
  // Scores combination `index` (parameter 1 moving fastest) on a worker.
  // Different workers may score at once.
  void Score(int64_t index, int worker);
  // After every combination was scored: the result of run type 13 (best
  // profit ratio, its trades, the best value of each parameter); false
  // when an evaluation failed.
  bool GetResult(std::vector<double>& out) const;
  const std::string& GetErrorText() const { return errorText_; }

 private:
  struct Worker {
    CRun run;
    std::vector<double> params;
    bool failed = false;
    double bestFactor = 0;
    double bestTrades = 0;
    int64_t bestIndex = -1;  // none yet
  };

  void Decode(int64_t index, std::vector<double>& params) const;

  Program program_;
  std::vector<std::vector<float>> values_;  // one list a parameter
  int64_t combinations_ = 0;
  int32_t lookBack_ = 1;
  int32_t searchLookBack_ = 1;
  int32_t bars_ = 0;
  std::vector<Worker> workers_;
  // The first combination's own score, which may be no number.
  double firstFactor_ = 0;
  double firstTrades_ = 0;
  std::string errorText_;
};

}  // namespace formu
