// Repaint cost of the grid table: it must touch only the visible rows.
#include "platform/qt/Gdi.h"
#include "quillon/objects/Table.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

class BenchTable : public CTable {
 public:
  BenchTable(int rows, int columns) : CTable(nullptr, StockEntry31()) {
    Create(kTableHeader | kTableVLines | kTableHLines | kTableSelect | kTableSortable);
    ReloadColors();
    for (int c = 0; c < columns; ++c)
      AddNumberColumn("列" + std::to_string(c), 60, c % 2 ? kNumberPlain : 4, RGB(255, 255, 0), kCellRight, kColShown);
    std::vector<std::string> texts(columns);
    std::vector<std::string_view> views(columns);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        texts[c] = (r % 3 ? "+" : "-") + std::to_string(r % 97) + "." + std::to_string(c);
        views[c] = texts[c];
      }
      AddRow(RowTexts(views));
    }
  }
};

void Repaint(benchmark::State& state, int rows, int top) {
  BenchTable table(rows, 20);
  QImage image(1220, 40 * 22 + 60, QImage::Format_RGB32);
  QPainter painter(&image);
  platform::Dc dc(painter);
  const RECT rect{0, 0, image.width(), image.height()};
  table.SetRect(&rect);
  table.Draw(&dc, &rect);
  table.SetTopRow(top);
  for (auto _ : state) {
    table.Draw(&dc, &rect);
    benchmark::ClobberMemory();
  }
  state.counters["visible"] = table.GetVisibleRows();
}

void BM_Repaint40Rows(benchmark::State& state) { Repaint(state, 40, 0); }
void BM_Repaint5000RowsPage(benchmark::State& state) { Repaint(state, 5000, 2500); }
BENCHMARK(BM_Repaint40Rows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repaint5000RowsPage)->Unit(benchmark::kMicrosecond);

}  // namespace
