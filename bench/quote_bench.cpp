// The quote list on the demo market's 5,000 stocks: applying a realtime
// push of the rows on screen (the rows formatted again, the flash marks
// set), repainting the visible page after it, and a push followed by the
// repaint of only the area it marked.
#include "platform/qt/Gdi.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/quotes/QuoteTable.h"
#include "testing/DemoMarket.h"
#include "testing/RecordingHost.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

class DemoList final : public CQuoteTableOwner {
 public:
  explicit DemoList(const DemoMarket& market) : stocks(market.GetStocks()) {}
  StockTable& GetListStocks() override { return stocks; }
  void SendQuoteRequest(std::vector<std::uint8_t>&) override {}
  void RenewSubscription() override {}
  bool IsReplayingReply() const override { return false; }

  StockTable stocks;
};

struct Fixture {
  Fixture() : list(market), table(&host, 2026), image(1220, 40 * 22 + 80, QImage::Format_RGB32) {
    market.Advance();
    list.stocks = market.GetStocks();
    table.Create(~unsigned{kTableTitle | kTableOutline});
    table.ReloadColors();
    table.SetListOwner(&list);
    table.SetSelectedMarket(0);
    table.LoadAllRows();
    painter.begin(&image);
    rect = RECT{0, 0, image.width(), image.height()};
    table.SetRect(&rect);
    Draw();
    table.SetTopRow(2500);
    Draw();
  }

  void Draw() {
    platform::Dc dc(painter);
    table.Draw(&dc, &rect);
  }

  // The next minute's quotes of the rows on screen, as the server pushes them.
  std::vector<std::uint8_t> NextPush() {
    market.Advance();
    std::vector<StockKey> keys;
    for (int index : table.GetVisibleStockIndices())
      keys.push_back(list.stocks.GetStocks()[static_cast<std::size_t>(index)].key);
    return market.BuildRealtimeReply(keys, 1);
  }

  void Apply(const std::vector<std::uint8_t>& push) {
    const int count = ReadAt<std::int16_t>(push.data(), kRealtimeCountOffset);
    list.stocks.ApplyQuoteReply(push.data() + kRealtimeEntryOffset, count, push.size() - kRealtimeEntryOffset);
    table.OnReply(push.data(), push.size());
  }

  hollis::test::RecordingHost host;
  DemoMarket market;
  DemoList list;
  CQuoteTable table;
  QImage image;
  QPainter painter;
  RECT rect{};
};

void BM_ApplyPushOfVisibleRows(benchmark::State& state) {
  Fixture f;
  std::vector<std::vector<std::uint8_t>> pushes;
  for (int i = 0; i < 16; ++i) pushes.push_back(f.NextPush());
  std::size_t next = 0;
  for (auto _ : state) {
    f.Apply(pushes[next++ % pushes.size()]);
    benchmark::ClobberMemory();
  }
  state.counters["rows"] = static_cast<double>(f.table.GetVisibleStockIndices().size());
}

void BM_RepaintPageAfterPush(benchmark::State& state) {
  Fixture f;
  f.Apply(f.NextPush());
  for (auto _ : state) {
    f.Draw();
    benchmark::ClobberMemory();
  }
  state.counters["visible"] = f.table.GetVisibleRows();
}

// A push of the rows on screen and the repaint of the area it marked, as
// the view paints it; "rows" counts the rows inside that area.
void BM_PushThenRepaintMarkedArea(benchmark::State& state) {
  Fixture f;
  std::vector<std::vector<std::uint8_t>> pushes;
  for (int i = 0; i < 16; ++i) pushes.push_back(f.NextPush());
  std::size_t next = 0;
  int rows = 0;
  for (auto _ : state) {
    f.host.dirty = RECT{};
    f.Apply(pushes[next++ % pushes.size()]);
    if (!f.host.dirty.IsEmpty()) {
      platform::Dc dc(f.painter);
      f.table.Draw(&dc, &f.host.dirty);
    }
    rows = f.host.dirty.Height() / std::max(1, f.table.GetRowHeight());
    benchmark::ClobberMemory();
  }
  state.counters["rows"] = rows;
}

BENCHMARK(BM_ApplyPushOfVisibleRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintPageAfterPush)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PushThenRepaintMarkedArea)->Unit(benchmark::kMicrosecond);

}  // namespace
