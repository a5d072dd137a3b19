/*
 * Judges stocks by a folded list of compiled conditions. Prepare fills the conditions and creates
 * the workers, so it must succeed before Evaluate or SelectStock and must not run alongside them.
 * SelectStock loads a stock's bars into its worker's series, Judge folds the conditions over them,
 * and RunCondition computes each one. The conditions are only read during a run and the lacking
 * count is atomic, so threads may work at once as long as each uses a different worker index.
 */
#include "quillon/selection/CndSelection.h"

#include "quillon/formula/FormuTail.h"
#include "quillon/market/store/KLineFiles.h"

#include <algorithm>
#include <cstring>

namespace selection {

std::vector<FormuCondition> EngineConditions(const std::vector<FormuCondition>& shown) {
  std::vector<FormuCondition> engine = shown;
  // Shown joins 0, 1, 0 become 1, 0, 0: the first one shown has nothing before it to connect and
  // is dropped, and the last entry gets 0.
  for (size_t k = 0; k < engine.size(); ++k) engine[k].join = k + 1 < shown.size() ? shown[k + 1].join : 0;
  return engine;
}

bool CCndSelection::Prepare(CFormuEngine& engine, const std::vector<FormuCondition>& conditions, int workers) {
  conditions_.clear();
  workers_.clear();
  errorText_.clear();
  lacking_ = 0;
  if (conditions.empty()) return false;
  for (const FormuCondition& entry : conditions) {
    // A name that fills its whole array has no terminating zero, so the length is bounded by the
    // array.
    const std::string_view name(entry.name, strnlen(entry.name, sizeof entry.name));
    if (!engine.Prepare(kFormuCondition, name)) {
      errorText_ = engine.GetErrorText();
      return false;
    }
    const std::span<const double> params = engine.GetParameterValues();
    const formu::Program& program = engine.GetProgram();
    // The program and parameters are copied because the same engine is prepared again for the next
    // entry.
    conditions_.push_back({program, {params.begin(), params.end()}, engine.GetLookBack(), entry.join,
                           formu::LastBarHistory(program, params)});
  }
  // At least one worker is made, so index 0 is valid after success. After a failure there are
  // none.
  for (int w = 0; w < std::max(1, workers); ++w) {
    workers_.push_back(std::make_unique<Worker>());
    workers_.back()->runs.resize(conditions_.size());
  }
  return true;
}

bool CCndSelection::RunCondition(size_t k, const FormuBar* bars, int32_t count, Worker& worker, bool& ok) const {
  const Condition& condition = conditions_[k];
  ok = false;
  if (count < condition.lookBack || condition.program.finals.empty()) return false;
  formu::CRun& run = worker.runs[k].run;
  // Only the last bar counts: the bars it reads are enough.
  const int32_t from = condition.history > 0 && condition.history < count ? count - condition.history : 0;
  if (!run.Run(condition.program, bars + from, count - from, condition.params)) return false;
  const std::vector<double>& value = run.Value(condition.program.finals.front()).elements;
  if (value.empty()) return false;
  ok = true;
  return value.back() != 0;
}

bool CCndSelection::Evaluate(const FormuBar* bars, int32_t count, int worker) {
  return Judge(bars, count, worker) == Outcome::kHit;
}

// The fold goes strictly left to right, with no precedence of "and" (0) over "or" (1): true or
// true and false is (true or true) and false, a miss.
CCndSelection::Outcome CCndSelection::Judge(const FormuBar* bars, int32_t count, int worker) {
  Worker& w = *workers_[static_cast<size_t>(worker)];
  bool acc = false;
  // Every condition runs, as the engine's fold does: one without a result
  // makes the stock no hit whatever the others give.
  for (size_t k = 0; k < conditions_.size(); ++k) {
    // Checked here as well as in RunCondition, whose false ok cannot tell too few bars from a
    // missing value; only the former counts as lacking data.
    if (count < conditions_[k].lookBack) return Outcome::kTooFewBars;
    bool ok = false;
    const bool value = RunCondition(k, bars, count, w, ok);
    if (!ok) return Outcome::kMiss;
    if (k == 0)
      acc = value;
    else if (conditions_[k - 1].join == 0)
      acc = acc && value;
    else if (conditions_[k - 1].join == 1)
      acc = acc || value;
  }
  return acc ? Outcome::kHit : Outcome::kMiss;
}

bool CCndSelection::SelectStock(const std::string& programFolder, BarRequest request, int worker) {
  Worker& w = *workers_[static_cast<size_t>(worker)];
  KLineBarSeries& series = w.series;
  // The series is reused from stock to stock, so the previous stock's bars must go first.
  series.Clear();
  series.SetAdjustMode(KLineBarSeries::kAdjustNone);
  // Each worker keeps its own listing per market until the next Prepare, so no lock is needed.
  auto listed = w.exRights.find(request.key.market);
  if (listed == w.exRights.end())
    listed = w.exRights.emplace(request.key.market, ExRightsFileList(programFolder, request.key.market)).first;
  const bool loaded = LoadDayBarsWithExRights(programFolder, reinterpret_cast<const uint8_t*>(&request), sizeof request,
                                              series, listed->second.MayHold(request.key));
  // A failed load counts as no bars, and so as lacking data.
  const int count = loaded ? series.GetCount() : 0;
  const Outcome outcome = count > 0 ? Judge(series.GetBars(), count, worker) : Outcome::kTooFewBars;
  if (outcome == Outcome::kTooFewBars) ++lacking_;
  return outcome == Outcome::kHit;
}

}  // namespace selection
