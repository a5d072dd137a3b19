// The chip distribution of 1,000 daily bars on a 600-pixel K-line pane:
// the full recalculation (every bar spread, uniform and triangular) and the
// cursor move that re-spreads only the bars after the accumulated ones.
// Target: the full recalculation under 5 ms.
#include "quillon/intraday/ChartAxis.h"
#include "quillon/intraday/CyqModel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Bars and an axis scaled to them, built once per benchmark call before the timed loop.
struct Setup {
  CChartAxis axis;
  std::vector<KLineBar> bars;

  Setup() {
    float close = 20;
    for (int i = 0; i < 1000; ++i) {
      // The close swings by at most 2% a bar along a sine, so the data is the same on every run
      // without a random seed.
      const float next = close * (1 + 0.02f * std::sin(static_cast<float>(i) * 0.37f));
      const float low = std::min(close, next) * 0.98f, high = std::max(close, next) * 1.02f;
      // The times are running numbers from 20000101 to 20001100 and not all real dates; they are
      // only distinct and rising.
      bars.push_back(KLineBar{static_cast<std::uint32_t>(20000101 + i), close, high, low, next,
                              100000.0f + static_cast<float>(i % 17) * 5000, (low + high) / 2 * 100000});
      close = next;
    }
    // The axis spans the lowest low to the highest high, so no bar lies outside the pane's scale.
    float lo = bars[0].low, hi = bars[0].high;
    for (const KLineBar& bar : bars) {
      lo = std::min(lo, bar.low);
      hi = std::max(hi, bar.high);
    }
    axis.outer = RECT{0, 0, 800, 600};
    axis.barWidth = 5;
    axis.minValue = lo;
    axis.maxValue = hi;
    axis.UpdateLayout();
  }
  // Hands out a pointer into bars, valid only while this Setup lives and its vector is unchanged.
  ChipBars Bars() const { return ChipBars{bars.data(), static_cast<int>(bars.size()), true}; }
};

void Recalculate(benchmark::State& state) {
  const Setup setup;
  CCyqModel model;
  model.Reset();
  model.SetShape(state.range(0) ? CCyqModel::kTriangular : CCyqModel::kUniform);
  model.SetFloatShares(50000);
  for (auto _ : state) {
    model.SetValid(true);
    model.Accumulate(setup.axis, setup.Bars(), static_cast<int>(setup.bars.size()));
    benchmark::DoNotOptimize(model.Refresh(setup.axis, setup.Bars()));
  }
}
BENCHMARK(Recalculate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void CursorMove(benchmark::State& state) {
  const Setup setup;
  CCyqModel model;
  model.Reset();
  model.SetMode(1);
  model.SetLayers({5, 10, 20, 30, 60});
  model.SetFloatShares(50000);
  // Accumulated once, outside the loop, so that the timing covers only setting the date and
  // refreshing.
  model.Accumulate(setup.axis, setup.Bars(), static_cast<int>(setup.bars.size()));
  for (auto _ : state) {
    // The date of the last bar, 20001100, on every pass.
    model.SetCurrentDate(static_cast<std::int32_t>(setup.bars.back().time));
    benchmark::DoNotOptimize(model.Refresh(setup.axis, setup.Bars()));
  }
}
BENCHMARK(CursorMove)->Unit(benchmark::kMicrosecond);

}  // namespace
