// The trading client's report list over 10,000 orders, as the order page
// shows them: filling it (columns, rows, column widths), sorting on a
// number column and on a text column (goal under 50 ms each), and a
// scroll of one page with the repaint of what it shows.
#include "client/widgets/SortReportListCtrl.h"
#include "platform/Printf.h"
#include "platform/qt/Application.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

constexpr int kOrders = 10000;
constexpr std::array<const char*, 13> kTitles = {"委托号",   "委托时间", "方向",     "证券代码", "证券名称",
                                                 "委托数量", "委托价格", "状态  ",   "证券账号", "成交数量",
                                                 "撤单数量", "委托日期", ""};

// The rows of 10,000 orders in the order the gateway answers them.
const std::vector<std::vector<std::string>>& Orders() {
  static const std::vector<std::vector<std::string>> rows = [] {
    std::vector<std::vector<std::string>> made;
    uint32_t seed = 11;
    for (int i = 0; i < kOrders; ++i) {
      seed = seed * 1103515245u + 12345u;
      const uint32_t r = seed >> 8;
      made.push_back({std::to_string(100000 + i), platform::Printf("%02d:%02d:%02d", 9 + i / 3600 % 6, i / 60 % 60, i % 60),
                      r % 3 ? "买入" : "卖出", platform::Printf("60%04u", r % 5000), platform::Printf("股票%u", r % 5000),
                      std::to_string(100 * (1 + r % 50)), platform::Printf("%u.%02u", 5 + r % 40, r % 100),
                      r % 4 ? "已成" : "已报", "A123456789", std::to_string(100 * (r % 20)), "0", "20261216", ""});
    }
    return made;
  }();
  return rows;
}

void Fill(CSortReportListCtrl& list) {
  list.ResetColumns(kTitles, Qt::AlignRight);
  list.AddRows(Orders());
  list.AutoSizeColumns();
}

struct Shown {
  Shown() {
    list.resize(900, 600);
    list.show();
    Fill(list);
    QApplication::processEvents();
  }
  CSortReportListCtrl list;
};

void BM_FillOrders(benchmark::State& state) {
  Shown shown;
  for (auto _ : state) {
    Fill(shown.list);
    QApplication::processEvents();
  }
  state.counters["rows"] = shown.list.RowCount();
}
BENCHMARK(BM_FillOrders)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration is one click on the column's title, so the order
// alternates between ascending and descending.
void Sort(benchmark::State& state, int column) {
  Shown shown;
  for (auto _ : state) {
    shown.list.OnHeaderClick(column);
    QApplication::processEvents();
  }
}
void BM_SortOrdersByNumber(benchmark::State& state) { Sort(state, 0); }
void BM_SortOrdersByName(benchmark::State& state) { Sort(state, 4); }
BENCHMARK(BM_SortOrdersByNumber)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SortOrdersByName)->Unit(benchmark::kMillisecond)->UseRealTime();

// One page down or back up, and the repaint of the rows it brings.
void BM_ScrollPage(benchmark::State& state) {
  Shown shown;
  QScrollBar& bar = *shown.list.verticalScrollBar();
  bar.setValue(bar.maximum() / 2);
  QImage image(shown.list.viewport()->size(), QImage::Format_RGB32);
  int step = bar.pageStep();
  for (auto _ : state) {
    bar.setValue(bar.value() + step);
    step = -step;
    shown.list.viewport()->render(&image);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  platform::Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
