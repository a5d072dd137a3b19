// Stock selection by condition formulas over the local K-line files: each
// condition compiled once by the engine, then run by any number of workers
// at once, each with runs of its own, on the bars of a stock read once for
// all conditions. A stock is a hit exactly when the engine's
// EvaluateConditions on the same bars gives 1.
#pragma once

#include "quillon/formula/FormuBar.h"
#include "quillon/formula/FormuEngine.h"
#include "quillon/formula/FormuProgram.h"
#include "quillon/formula/FormuRun.h"
#include "quillon/market/model/KLineBarSeries.h"
#include "quillon/market/store/KLineFiles.h"
#include "quillon/selection/BarRequest.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace selection {

// The conditions as the list shows them, each with the connector shown
// before it, as the engine reads them: the join of an entry joins it to
// the next one, so entry k - 1 takes the join shown before entry k.
std::vector<FormuCondition> EngineConditions(const std::vector<FormuCondition>& shown);

class CCndSelection {
 public:
  // Compiles the condition formula of every entry (engine order and
  // joins, see EngineConditions) and takes its program, parameter values
  // and look-back; false with the engine's error text at the first that
  // fails, or for an empty list.
  bool Prepare(CFormuEngine& engine, const std::vector<FormuCondition>& conditions, int workers);
  const std::string& GetErrorText() const { return errorText_; }

  // The folded conditions on the bars, on a worker; false when any
  // condition has no result (too few bars, no value).
  bool Evaluate(const FormuBar* bars, int32_t count, int worker);
  // Reads the stock's bars of the request from the local files (forward
  // adjusted) and evaluates them. A stock without bars in the range, or
  // with fewer than a condition looks back over, is no hit and is counted
  // as lacking data.
  bool SelectStock(const std::string& programFolder, BarRequest request, int worker);
  // The stocks SelectStock found lacking data since Prepare.
  int64_t GetLackingCount() const { return lacking_.load(); }

 private:
  struct Condition {
    formu::Program program;
    std::vector<double> params;
    int32_t lookBack = 1;
    int32_t join = 0;
    int32_t history = 0;  // the last bars its last bar reads; 0: all
  };
  // A run of one condition, on cache lines of its own: the runs of
  // different workers change their buffers' bounds at every stock.
  struct alignas(64) ConditionRun {
    formu::CRun run;
  };
  struct alignas(64) Worker {
    std::vector<ConditionRun> runs;  // one a condition
    KLineBarSeries series;
    // The ex-rights files of each market read so far, listed once a run.
    std::map<int, ExRightsFileList> exRights;
  };

  enum class Outcome { kMiss, kHit, kTooFewBars };
  // The folded conditions on the bars; kTooFewBars when a condition looks
  // back over more bars than there are.
  Outcome Judge(const FormuBar* bars, int32_t count, int worker);
  // The truth of condition k on the bars; false in `ok` when it has none.
  bool RunCondition(size_t k, const FormuBar* bars, int32_t count, Worker& worker, bool& ok) const;

  std::vector<Condition> conditions_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::string errorText_;
  std::atomic<int64_t> lacking_{0};
};

}  // namespace selection
