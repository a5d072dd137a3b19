// The intraday chart of a demo stock with eleven days filled from the quote
// peer's answers: one full repaint of the view, and one realtime quote
// applied with the repaint of what it invalidated (the last minute's strip
// while the scales stay).
#include "quillon/intraday/IntradayView.h"
#include "sim/HqDemoIntraday.h"
#include "testing/DemoDirectory.h"
#include "testing/FakeFrame.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The fake frame makes its program folder with the tests' helper, which
// lives in the tests' main; the benchmark has its own.
namespace hollis::test {
std::string MakeTempDir(const std::string& prefix) {
  std::string path = "/tmp/" + prefix + "-bench-XXXXXX";
  return mkdtemp(path.data()) ? path : std::string("/tmp");
}
}  // namespace hollis::test

namespace {

// A view that gathers what its objects invalidate instead of asking Qt.
class BenchView final : public CIntradayView {
 public:
  using CIntradayView::CIntradayView;
  void InvalidateArea(const RECT& rect) override {
    if (rect.IsEmpty()) return;
    dirty = dirty.IsEmpty() ? rect
                            : RECT{std::min(dirty.left, rect.left), std::min(dirty.top, rect.top),
                                   std::max(dirty.right, rect.right), std::max(dirty.bottom, rect.bottom)};
  }
  RECT dirty;
};

struct Fixture {
  Fixture() : image(1200, 700, QImage::Format_RGB32) {
    hollis::test::LoadDemoDirectory(frame.directory, frame.programFolder, demo, stock);
    for (int i = 0; i < 120; ++i) demo.Advance();
    view = std::make_unique<BenchView>(frame);
    view->resize(image.width(), image.height());
    view->ShowStock(&stock);
    view->GetChart().SetDayCount(11);
    AnswerRequests();
    painter.begin(&image);
    Paint(QRect(0, 0, image.width(), image.height()));
  }

  // Every request the chart sent, answered by the peer's demo market.
  void AnswerRequests() {
    for (std::vector<std::uint8_t>& request : frame.requests) {
      const std::uint16_t type = ReadAt<std::uint16_t>(request.data(), 2);
      const auto replies = type == HQ_MINUTE ? hqsim::AnswerDemoMinute(demo, request.data(), request.size())
                                             : hqsim::AnswerDemoHisMinute(demo, request.data(), request.size());
      for (const auto& reply : replies) view->OnReply(reply.data(), reply.size());
    }
    frame.requests.clear();
  }

  void Paint(const QRect& area) { view->DrawObjects(painter, area); }

  // A quote of the newest minute whose volume goes down by a hand and back,
  // so that the scales stay.
  std::vector<std::uint8_t> Push(int n) {
    QuotePushEntry entry;
    demo.GetPushEntry(stock.key, entry);
    entry.quote.volume -= static_cast<float>(100 * (n % 2));
    std::vector<std::uint8_t> out;
    AppendValue(out, std::uint16_t{0});
    AppendValue(out, HQ_REALTIME);
    AppendValue(out, std::int16_t{1});
    AppendValue(out, entry);
    return out;
  }

  DemoMarket demo;
  hollis::test::FakeFrame frame;
  StockEntry31 stock;
  std::unique_ptr<BenchView> view;
  QImage image;
  QPainter painter;
};

void BM_FullRepaintElevenDays(benchmark::State& state) {
  Fixture f;
  const QRect all(0, 0, f.image.width(), f.image.height());
  for (auto _ : state) f.Paint(all);
}
BENCHMARK(BM_FullRepaintElevenDays)->Unit(benchmark::kMillisecond);

void BM_PushAndRepaintStrip(benchmark::State& state) {
  Fixture f;
  const std::vector<std::uint8_t> pushes[2] = {f.Push(0), f.Push(1)};
  int n = 0;
  long pixels = 0;
  for (auto _ : state) {
    f.view->dirty = RECT{};
    const std::vector<std::uint8_t>& push = pushes[n++ % 2];
    f.view->OnReply(push.data(), push.size());
    const RECT& d = f.view->dirty;
    pixels += static_cast<long>(d.Width()) * d.Height();
    f.Paint(QRect(d.left, d.top, d.Width(), d.Height()));
  }
  state.counters["repainted_share"] =
      static_cast<double>(pixels) / static_cast<double>(state.iterations()) / (f.image.width() * f.image.height());
}
BENCHMARK(BM_PushAndRepaintStrip)->Unit(benchmark::kMicrosecond);

}  // namespace
