// The K-line chart of a 1,000-bar daily series with MA over the candles and
// VOL and MACD panes: switching it to another stock (the bars' reply taken,
// every curve computed, the chart painted), and scrolling and zooming,
// which repaint from the curves already computed.
#include "quillon/market/store/KLineFiles.h"
#include "testing/TechChartFixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

// The chart's frame keeps its files in a folder of its own; the tests' main
// provides one, here it is a fresh folder under the system's temporary one.
namespace hollis::test {
std::string MakeTempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  return mkdtemp(pattern.data()) ? pattern : std::string();
}
}  // namespace hollis::test

namespace {

constexpr int kBars = 1000;

// 1,000 day bars on valid dates (28 days a month), a random walk from a
// price of its own.
std::vector<KLineBar> DailyBars(float start, uint32_t seed) {
  std::vector<KLineBar> bars;
  float price = start;
  for (int i = 0; i < kBars; ++i) {
    seed = seed * 1103515245u + 12345u;
    const float step = static_cast<float>(static_cast<int>(seed >> 16) % 200 - 100) / 1000.0f;
    const float open = price, close = std::max(1.0f, price + step);
    const uint32_t date = static_cast<uint32_t>(20050000 + (i / 336) * 10000 + ((i / 28) % 12 + 1) * 100 + i % 28 + 1);
    bars.push_back({date, open, std::max(open, close) + 0.05f, std::min(open, close) - 0.05f, close,
                    10000.0f + static_cast<float>(seed % 5000), 0});
    bars.back().amount = bars.back().volume * close * 100;
    price = close;
  }
  return bars;
}

struct Switching {
  Switching() {
    for (int k = 0; k < 2; ++k) {
      stocks[k] = chart.demo.GetStocks().GetStocks()[100 + k];
      const std::vector<KLineBar> bars = DailyBars(10.0f + 5 * k, 17u + k);
      replies[k] = BuildKLineReply(0, stocks[k].key, 1, kBars, bars.data(), bars.size());
    }
  }
  void Show(int k) {
    chart.panel->SetStock(stocks[k]);
    chart.panel->OnReply(replies[k].data(), replies[k].size());
    chart.frame.requests.clear();
  }

  techtest::DemoChart chart{100, 1000, 700};
  StockEntry31 stocks[2];
  std::vector<uint8_t> replies[2];
};

void BM_SwitchStock(benchmark::State& state) {
  Switching bench;
  int k = 0;
  for (auto _ : state) {
    bench.Show(k);
    benchmark::DoNotOptimize(bench.chart.Paint());
    k ^= 1;
  }
  state.counters["bars"] = bench.chart.panel->GetBarTotal();
}
BENCHMARK(BM_SwitchStock)->Unit(benchmark::kMillisecond);

// Steps the chart with a key until a limit, then back, repainting each time.
void StepAndRepaint(benchmark::State& state, unsigned forward, unsigned back, unsigned flags,
                    bool (*atLimit)(const CTechPanel&)) {
  Switching bench;
  bench.Show(0);
  CTechPanel& panel = *bench.chart.panel;
  unsigned key = forward;
  for (auto _ : state) {
    panel.OnKeyDown(key, flags);
    if (atLimit(panel)) key = key == forward ? back : forward;
    benchmark::DoNotOptimize(bench.chart.Paint());
    bench.chart.frame.requests.clear();
  }
}

void BM_ScrollAndRepaint(benchmark::State& state) {
  StepAndRepaint(state, VK_LEFT, VK_RIGHT, kKeyControl, [](const CTechPanel& panel) {
    return panel.GetFirstBar() == 0 || panel.GetEndBar() == panel.GetBarTotal();
  });
}
BENCHMARK(BM_ScrollAndRepaint)->Unit(benchmark::kMillisecond);

void BM_ZoomAndRepaint(benchmark::State& state) {
  StepAndRepaint(state, VK_UP, VK_DOWN, 0,
                 [](const CTechPanel& panel) { return panel.GetBarWidth() >= 15 || panel.GetBarWidth() <= 1; });
}
BENCHMARK(BM_ZoomAndRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
