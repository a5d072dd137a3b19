// Repaint cost of the grid table: it must touch only the visible rows, copy
// the cells whose texts did not change from the cell cache, and after a
// push that changes one row repaint only that row.
#include "platform/qt/Gdi.h"
#include "quillon/objects/Table.h"
#include "testing/RecordingHost.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kColumns = 20;

// The texts of row r, changed by `version`.
std::vector<std::string> RowOf(int r, int version) {
  std::vector<std::string> texts(kColumns);
  for (int c = 0; c < kColumns; ++c)
    texts[c] = ((r + version) % 3 ? "+" : "-") + std::to_string((r + version) % 97) + "." + std::to_string(c);
  return texts;
}

class BenchTable : public CTable {
 public:
  BenchTable(CObjectHost* host, int rows) : CTable(host, StockEntry31()) {
    Create(kTableHeader | kTableVLines | kTableHLines | kTableSelect | kTableSortable);
    ReloadColors();
    for (int c = 0; c < kColumns; ++c)
      AddNumberColumn("列" + std::to_string(c), 60, c % 2 ? kNumberPlain : 4, RGB(255, 255, 0), kCellRight, kColShown);
    for (int r = 0; r < rows; ++r) SetTexts(r, 0, true);
  }
  void SetTexts(int r, int version, bool add) {
    const std::vector<std::string> texts = RowOf(r, version);
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    if (add)
      AddRow(RowTexts(views));
    else
      SetRow(r, RowTexts(views));
  }
};

struct Drawn {
  explicit Drawn(int rows) : table(&host, rows), image(1220, 40 * 22 + 60, QImage::Format_RGB32), painter(&image),
                             dc(painter) {
    rect = RECT{0, 0, image.width(), image.height()};
    table.SetRect(&rect);
    table.Draw(&dc, &rect);
  }
  hollis::test::RecordingHost host;
  BenchTable table;
  QImage image;
  QPainter painter;
  platform::Dc dc;
  RECT rect{};
};

void Repaint(benchmark::State& state, int rows, int top) {
  Drawn drawn(rows);
  drawn.table.SetTopRow(top);
  drawn.table.Draw(&drawn.dc, &drawn.rect);
  for (auto _ : state) {
    drawn.table.Draw(&drawn.dc, &drawn.rect);
    benchmark::ClobberMemory();
  }
  state.counters["visible"] = drawn.table.GetVisibleRows();
}

void BM_Repaint40Rows(benchmark::State& state) { Repaint(state, 40, 0); }
void BM_Repaint5000RowsPage(benchmark::State& state) { Repaint(state, 5000, 2500); }
BENCHMARK(BM_Repaint40Rows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repaint5000RowsPage)->Unit(benchmark::kMicrosecond);

// A push that changes one row on screen of a 5,000-row table, then the
// repaint of what it marked. The counter repainted_share is that area over
// the table's.
void BM_PushOneRow(benchmark::State& state) {
  Drawn drawn(5000);
  drawn.table.SetTopRow(2500);
  drawn.table.Draw(&drawn.dc, &drawn.rect);
  const int row = 2510;
  int version = 0;
  double share = 0;
  for (auto _ : state) {
    drawn.host.dirty = RECT{};
    drawn.table.SetTexts(row, ++version, false);
    const RECT dirty = drawn.host.dirty;
    drawn.table.Draw(&drawn.dc, &dirty);
    share = static_cast<double>(dirty.Width()) * dirty.Height() / (drawn.rect.Width() * drawn.rect.Height());
    benchmark::ClobberMemory();
  }
  state.counters["repainted_share"] = share;
}
BENCHMARK(BM_PushOneRow)->Unit(benchmark::kMicrosecond);

}  // namespace
