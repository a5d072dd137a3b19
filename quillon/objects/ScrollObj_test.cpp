/*
 * Tests how a scroll bar object clamps its range, places its thumb and turns presses, holds and
 * drags into calls on the object it scrolls. A fake view keeps the bar's timers in a map instead
 * of running them, and a recording target writes down the operations in order. Press tests queue
 * their mouse events first and then call OnLButtonDown, which reads them in its own drag loop and
 * returns after the release. Steps that must happen during the hold are queued the same way, ahead
 * of the release.
 */
#include "quillon/objects/ScrollObj.h"

#include "quillon/objects/BaseView.h"
#include "testing/FakeFrame.h"
#include "testing/ObjectMouse.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using hollis::test::FakeFrame;

// A view whose object timers only tick when the test fires them, and whose
// cursor is where the test puts it.
class FakeTimerView : public CBaseView {
 public:
  explicit FakeTimerView(MainFrameServices& frame) : CBaseView(frame) {
    // Larger than the 16 by 240 bar used below, so the whole bar lies inside the view; the pending
    // show and resize events are handled before a test queues its own.
    resize(100, 260);
    show();
    QCoreApplication::processEvents();
  }
  struct Timer {
    int elapseMs;
    TimerProc proc;
  };
  std::map<unsigned, Timer> timers;
  POINT cursor;

  // Setting an id again replaces its record, so the map holds at most one timer for an id, and its
  // size tells how many are running.
  void SetObjectTimer(unsigned id, int elapseMs, TimerProc proc) override { timers[id] = Timer{elapseMs, proc}; }
  void KillObjectTimer(unsigned id) override { timers.erase(id); }
  POINT GetCursorPos() const override { return cursor; }

  // Ticks one timer by hand. An id that is not running is ignored, so a test can fire a stopped
  // timer to show that nothing more happens.
  void Fire(unsigned id) {
    const auto it = timers.find(id);
    if (it == timers.end()) return;
    const TimerProc proc = it->second.proc;  // the tick may set or kill the timer
    proc(id);
  }
  // Runs the step once the drag loop that the next press starts is running.
  void Later(std::function<void()> step) {
    // Qt delivers queued calls and posted events for one object in posting order, so a step queued
    // before the release runs while the button still counts as held.
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
  }
};

// The scrolled object: writes down the operations the bar calls.
class Target : public CBaseObject {
 public:
  Target() : CBaseObject(nullptr, nullptr) {}
  std::vector<std::string> calls;
  void LineUp() override { calls.push_back("LineUp"); }
  void LineDown() override { calls.push_back("LineDown"); }
  void LineLeft() override { calls.push_back("LineLeft"); }
  void LineRight() override { calls.push_back("LineRight"); }
  void PageUp() override { calls.push_back("PageUp"); }
  void PageDown() override { calls.push_back("PageDown"); }
  void PageLeft() override { calls.push_back("PageLeft"); }
  void PageRight() override { calls.push_back("PageRight"); }
  // std::to_string writes six decimals, so a ratio of 0.25 is recorded as "Ratio 1 0.250000"; the
  // last argument is not recorded.
  void ScrollByRatio(int vertical, double ratio, int) override {
    calls.push_back("Ratio " + std::to_string(vertical) + " " + std::to_string(ratio));
  }
};

using hollis::test::PostMouse;

// A vertical bar at (0, 0)-(16, 240): arrows 0-20 and 220-240, a 200-pixel track.
std::unique_ptr<CScrollObj> VerticalBar(CObjectHost* view, Target* target) {
  // The last argument chooses the direction: 1 is vertical, 0 horizontal. The view may be null
  // when a test only checks geometry.
  auto bar = std::make_unique<CScrollObj>(view, target, 1);
  const RECT rect{0, 0, 16, 240};
  bar->MoveTo(&rect);
  return bar;
}

}  // namespace

// The largest position is the maximum less the page: with 0 to 100 and a page of 10, a request for
// 95 is stored as 90. A page of 50 in the range 10 to 20 is cut to the range's length 10, which
// leaves 10 as the only position. SetScrollInfo returns the position it stored, not the one asked
// for.
TEST(ScrollObj, PositionAndPageStayInsideTheRange) {
  const struct {
    int minimum, maximum, page, position;
    int storedPage, storedPosition;
  } cases[] = {
      {0, 100, 10, 50, 10, 50},  {0, 100, 10, 95, 10, 90},  {0, 100, 10, -5, 10, 0},
      {10, 20, 50, 15, 10, 10},  // page larger than the range: the position falls to the minimum
      {0, 100, -3, 40, 0, 40},   // a negative page is ignored
  };
  for (const auto& c : cases) {
    CScrollObj bar(nullptr, nullptr, 1);
    EXPECT_EQ(bar.SetScrollInfo(c.minimum, c.maximum, c.page, c.position, false), c.storedPosition);
    EXPECT_EQ(bar.GetPage(), c.storedPage);
  }
}

// The track runs from 20 to 220. A page of 50 in 100 takes 100 of its 200 pixels, and position 25
// starts it 50 pixels in, giving 70 to 170. A page of 3 in 1000 would be less than a pixel long,
// so the thumb gets 20: position 10 starts at 22 and extends to 42, while position 900 falls at
// 200 and extends back to 180. A range with nothing to scroll has an empty thumb.
TEST(ScrollObj, ThumbSpansItsShareOfTheTrackAndIsNeverShorterThan20) {
  const struct {
    const char* name;
    int minimum, maximum, page, position;
    RECT thumb;
  } cases[] = {
      {"half a page", 0, 100, 50, 25, {2, 70, 14, 170}},
      {"empty range", 0, 0, 0, 0, {}},
      {"page as long as the range", 0, 100, 100, 0, {}},
      {"short thumb near the start grows forward", 0, 1000, 3, 10, {2, 22, 14, 42}},
      {"short thumb past the middle grows back", 0, 1000, 3, 900, {2, 180, 14, 200}},
  };
  for (const auto& c : cases) {
    Target target;
    auto bar = VerticalBar(nullptr, &target);
    bar->SetScrollInfo(c.minimum, c.maximum, c.page, c.position, false);
    bar->CalcLayout(nullptr);
    EXPECT_EQ(bar->GetThumb(), c.thumb) << c.name;
  }
}

// Follows one press through a repeat on the arrow, a slide onto the track and a slide off the bar.
// Each tick looks up the part under the cursor afresh, so moving from arrow to track swaps the 150
// ms timer for the 300 ms one.
TEST(ScrollObj, HoldingTheButtonRepeatsThePartUnderThePointer) {
  FakeFrame frame;
  FakeTimerView view(frame);
  Target target;
  auto bar = VerticalBar(&view, &target);
  view.AddObject(bar.get());
  bar->SetScrollInfo(0, 100, 50, 0, false);  // thumb 20-120

  view.cursor = POINT{8, 230};
  view.Later([&] {
    EXPECT_EQ(view.timers.count(CScrollObj::kArrowTimer), 1u);
    EXPECT_EQ(view.timers[CScrollObj::kArrowTimer].elapseMs, 150);
    view.Fire(CScrollObj::kArrowTimer);  // still on the arrow: again
    view.cursor = POINT{8, 200};         // to the track after the thumb
    view.Fire(CScrollObj::kArrowTimer);
    EXPECT_EQ(view.timers.count(CScrollObj::kArrowTimer), 0u);
    EXPECT_EQ(view.timers[CScrollObj::kTrackTimer].elapseMs, 300);
    view.cursor = POINT{40, 200};  // off the bar: the repeats stop for this press
    view.Fire(CScrollObj::kTrackTimer);
    EXPECT_TRUE(view.timers.empty());
    EXPECT_EQ(bar->GetRepeatTimer(), 0u);
    view.cursor = POINT{8, 200};
    // The track timer is already gone, so coming back onto the bar adds no second PageDown to the
    // expected calls.
    view.Fire(CScrollObj::kTrackTimer);
  });
  // Queued after the step, so the release ends the drag loop only when the checks above have run.
  PostMouse(&view, QEvent::MouseButtonRelease, 8, 200, Qt::LeftButton);
  EXPECT_EQ(bar->OnLButtonDown(MK_LBUTTON, 8, 230), 1);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"LineDown", "LineDown", "PageDown"}));
  EXPECT_TRUE(view.timers.empty());
  // The unique_ptr owns the bar and destroys it before the view goes, so the view must let go of
  // its pointer first.
  view.RemoveAllObjects();
}

// Shift held on the arrow, or x = 30 beside the 16-pixel bar, must neither scroll nor start a
// timer. The queued release would end a drag loop if a press did start one.
TEST(ScrollObj, APressWithAModifierOrOffTheBarDoesNothing) {
  FakeFrame frame;
  FakeTimerView view(frame);
  Target target;
  auto bar = VerticalBar(&view, &target);
  bar->SetScrollInfo(0, 100, 50, 0, false);
  PostMouse(&view, QEvent::MouseButtonRelease, 8, 230, Qt::LeftButton);
  bar->OnLButtonDown(MK_LBUTTON | MK_SHIFT, 8, 230);
  EXPECT_EQ(bar->OnLButtonDown(MK_LBUTTON, 30, 230), 0);
  EXPECT_TRUE(target.calls.empty());
  EXPECT_TRUE(view.timers.empty());
}

TEST(ScrollObj, ArrowsAndTrackOfAHorizontalBar) {
  FakeFrame frame;
  FakeTimerView view(frame);
  Target target;
  CScrollObj bar(&view, &target, 0);
  const RECT rect{0, 0, 240, 16};
  bar.MoveTo(&rect);
  bar.SetScrollInfo(0, 100, 20, 50, false);  // thumb 120-160
  // One point for each part: the arrows at 5 and 235, then the track before and after the thumb.
  // Each press needs a release of its own to return.
  for (int x : {5, 235, 60, 200}) {
    PostMouse(&view, QEvent::MouseButtonRelease, x, 8, Qt::LeftButton);
    bar.OnLButtonDown(MK_LBUTTON, x, 8);
  }
  EXPECT_EQ(target.calls, (std::vector<std::string>{"LineLeft", "LineRight", "PageLeft", "PageRight"}));
}

// Each move is measured from the one before, not from the press: 50 to 75 is 25 of 100 free
// pixels, or 0.25, and 75 to 65 is -0.1.
TEST(ScrollObj, DraggingTheThumbPassesItsMovementAsAShareOfTheFreeTrack) {
  FakeFrame frame;
  FakeTimerView view(frame);
  Target target;
  auto bar = VerticalBar(&view, &target);
  bar->SetScrollInfo(0, 100, 50, 0, false);  // thumb 20-120: 100 pixels free
  PostMouse(&view, QEvent::MouseMove, 8, 75);
  PostMouse(&view, QEvent::MouseMove, 8, 65);
  PostMouse(&view, QEvent::MouseButtonRelease, 8, 65, Qt::LeftButton);
  bar->OnLButtonDown(MK_LBUTTON, 8, 50);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"Ratio 1 0.250000", "Ratio 1 -0.100000"}));
  EXPECT_TRUE(view.timers.empty()) << "the drag's end stops the thumb timer";

  target.calls.clear();
  bar->SetScrollInfo(0, 0, 0, 0, false);  // no thumb: drags do nothing
  PostMouse(&view, QEvent::MouseMove, 8, 75);
  PostMouse(&view, QEvent::MouseButtonRelease, 8, 75, Qt::LeftButton);
  bar->OnLButtonDown(MK_LBUTTON, 8, 50);
  // With no thumb, the press at 50 counts as the track after it, and the move that follows adds no
  // ratio.
  EXPECT_EQ(target.calls, (std::vector<std::string>{"PageDown"}));
}

// PartFromPoint with true starts the repeat for the part at the point without a drag loop, so a
// timer is left running for the destructor and then for the change of owner to stop.
TEST(ScrollObj, ADestroyedOrDetachedBarStopsItsRepeatTimer) {
  FakeFrame frame;
  FakeTimerView view(frame);
  Target target;
  auto bar = VerticalBar(&view, &target);
  bar->PartFromPoint(true, 8, 5);
  EXPECT_EQ(bar->GetRepeatTimer(), CScrollObj::kArrowTimer);
  EXPECT_EQ(view.timers.size(), 1u);
  bar.reset();
  EXPECT_TRUE(view.timers.empty());

  CScrollObj moved(&view, &target, 1);
  const RECT rect{0, 0, 16, 240};
  moved.MoveTo(&rect);
  moved.PartFromPoint(true, 8, 100);
  EXPECT_EQ(view.timers.size(), 1u);
  moved.SetOwner(nullptr);  // the timer runs on the window it was started on
  EXPECT_TRUE(view.timers.empty());
  EXPECT_EQ(moved.GetRepeatTimer(), 0u);
}
