// The live captions of the charts on the screen: after the quote site's
// pushes, each title line the program left on the screen is one paint of
// the figures it holds now, the same as a fresh paint of the whole view.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/EventLoop.h"
#include "platform/qt/Gdi.h"
#include "quillon/intraday/MulListView.h"
#include "quillon/uikit/MineDlg.h"
#include "testing/MainFrameFixture.h"
#include "testing/MenuClicks.h"

using namespace frametest;

namespace {

// The minutes the market has moved when the program starts: late enough
// that the newest minute's column stands under the figures of the small
// charts' title lines, not under the stocks' names.
constexpr int kMorningMinutes = 150;
constexpr int kPushes = 4;

// Whether the widget began a paint once `taken` held: a paint that holds
// every change made before it.
class PaintAfter : public QObject {
 public:
  PaintAfter(QWidget* widget, std::function<bool()> taken) : taken_(std::move(taken)) {
    widget->installEventFilter(this);
  }
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && taken_()) painted = true;
    return false;
  }

 private:
  std::function<bool()> taken_;
};

QImage AsShown(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// The title lines of the view's charts whose pixels on the screen differ
// from a fresh paint of the whole view.
std::vector<int> StripsUnlikeAFreshPaint(QWidget& window, CMulListView& view) {
  const QImage screen = AsShown(window.screen()->grabWindow(window.winId()).toImage());
  const QImage fresh = AsShown(view.grab().toImage());
  const QPoint origin = view.mapTo(&window, QPoint(0, 0));
  std::vector<int> unlike;
  const auto& charts = view.GetCharts();
  for (int cell = 0; cell < view.GetGridSize() * view.GetGridSize(); ++cell) {
    const QRect strip = platform::ToQRect(charts[static_cast<size_t>(cell)]->GetPricePane()->GetTitleRect());
    if (screen.copy(strip.translated(origin)) != fresh.copy(strip)) unlike.push_back(cell);
  }
  return unlike;
}

}  // namespace

// 多股同列 over a market whose every minute moves many stocks: Alt+M from
// the A-share list, then one push of the site after another. Every chart's
// caption ("[last %change change]") is drawn whole from the figures of
// the push, never a part of them over what an older push left.
TEST_F(QuillonTest, MultiStockCaptionsShowOnePaintOfEachPush) {
  // The test moves the market; the frame's own requests move it no more.
  sim.SetDemoPace(std::chrono::hours(1));
  for (int minute = 0; minute < kMorningMinutes; ++minute) sim.StepMarket();
  ASSERT_TRUE(StartOnDemoSite());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  // The tips of the day would stand over the charts on a real screen.
  ASSERT_TRUE(platform::WaitUntil([&] { return frame->GetNoticeDialog() && frame->GetNoticeDialog()->isVisible(); }, kWaitMs));
  QTest::keyClick(frame->GetNoticeDialog(), Qt::Key_Escape);
  ASSERT_TRUE(platform::WaitUntil([&] { return !frame->GetNoticeDialog()->isVisible(); }, kWaitMs));

  ASSERT_TRUE(ChooseClassFromTab(*Home(), 0, QStringLiteral("A股")));
  ASSERT_EQ(Home()->GetStockTable().GetStocks().front().key.classCode, 1);
  QTest::keyClick(Home(), Qt::Key_M, Qt::AltModifier);
  QPointer<CMulListView> multi;
  ASSERT_TRUE(platform::WaitUntil([&] { return (multi = qobject_cast<CMulListView*>(frame->GetActiveView())); }, kWaitMs));
  const int cells = multi->GetGridSize() * multi->GetGridSize();
  const auto& charts = multi->GetCharts();
  auto fewestMinutes = [&] {
    int fewest = charts.front()->GetMinuteCount();
    for (int cell = 1; cell < cells; ++cell) fewest = std::min(fewest, charts[static_cast<size_t>(cell)]->GetMinuteCount());
    return fewest;
  };
  ASSERT_TRUE(platform::WaitUntil([&] { return multi->isVisible() && fewestMinutes() >= kMorningMinutes; }, kWaitMs));

  std::string unlike;
  for (int push = 1; push <= kPushes; ++push) {
    // Each push brings every chart its stock's next minute.
    const int shown = fewestMinutes();
    PaintAfter paint(multi, [&] { return fewestMinutes() > shown; });
    sim.StepMarket();
    ASSERT_TRUE(platform::WaitUntil([&] { return paint.painted; }, kWaitMs)) << "push " << push;
    QCoreApplication::processEvents();
    for (int cell : StripsUnlikeAFreshPaint(*frame, *multi))
      unlike += " " + std::to_string(push) + ":" + std::to_string(cell);
  }
  EXPECT_EQ(unlike, "") << "push:chart of the captions that hold parts of two paints";
}
