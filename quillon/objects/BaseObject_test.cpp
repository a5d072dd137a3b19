/*
 * Checks the base object's drag loop, its invalidation and layout rules, its input defaults and
 * its session arithmetic, mostly against a real view widget. TestView gathers painted regions and
 * keys; DragProbe records the drag calls and hands begins and moves on to the base class. Because
 * OnLButtonDown returns only after the drag has ended, the drag tests post their mouse and key
 * events first, and the nested loop then takes them from the queue in order.
 */
#include "quillon/objects/BaseObject.h"

#include "testing/DemoMarket.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/objects/BaseView.h"
#include "testing/FakeFrame.h"
#include "testing/ObjectMouse.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using hollis::test::FakeFrame;

// A view that records what reaches it: keys and painted regions.
class TestView : public CBaseView {
 public:
  explicit TestView(MainFrameServices& frame) : CBaseView(frame) {
    resize(200, 100);
    show();
    // The first paint after show() is delivered and thrown away, so that later checks see only the
    // regions they caused.
    QCoreApplication::processEvents();
    painted = QRegion();
  }
  std::vector<int> keys;
  QRegion painted;

  // Delivers pending paint events, then returns the region gathered since the last call and
  // empties it, so consecutive checks do not mix.
  QRegion Flush() {
    QCoreApplication::processEvents();
    const QRegion region = painted;
    painted = QRegion();
    return region;
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
  void paintEvent(QPaintEvent* event) override { painted += event->region(); }
};

// Records the drag calls of the base loop.
class DragProbe : public CBaseObject {
 public:
  explicit DragProbe(CBaseView* owner) : CBaseObject(owner, nullptr) {
    // Points with x 10 to 59 and y 10 to 39 hit, since the right and bottom edges lie outside.
    const RECT rect{10, 10, 60, 40};
    MoveTo(&rect);
  }
  std::vector<POINT> drags;
  int begins = 0, ends = 0;
  POINT endPoint;
  bool committed = false;

  void OnBeginDrag(int x, int y, int hit) override {
    ++begins;
    CBaseObject::OnBeginDrag(x, y, hit);
  }
  void OnDrag(int x, int y) override {
    drags.push_back(POINT{x, y});
    CBaseObject::OnDrag(x, y);
  }
  void OnEndDrag(int x, int y, bool commit) override {
    ++ends;
    endPoint = POINT{x, y};
    committed = commit;
  }
};

using hollis::test::PostMouse;

void PostKey(QWidget* view, int key) {
  // postEvent takes ownership of the event, so it has to come from new and is not deleted here.
  QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

}  // namespace

TEST(BaseObjectDrag, CommitsOnReleaseAndReportsOnlyMovesAwayFromThePress) {
  FakeFrame frame;
  TestView view(frame);
  DragProbe probe(&view);
  PostMouse(&view, QEvent::MouseMove, 30, 25);
  PostMouse(&view, QEvent::MouseMove, 20, 20);  // back at the press point: not reported
  PostMouse(&view, QEvent::MouseButtonRelease, 21, 22, Qt::LeftButton);
  // Blocks until the queued release has been taken; 20,20 becomes the press point that the moves
  // are compared with.
  EXPECT_EQ(probe.OnLButtonDown(0, 20, 20), 1);
  EXPECT_EQ(probe.begins, 1);
  EXPECT_EQ(probe.drags, (std::vector<POINT>{{30, 25}}));
  EXPECT_EQ(probe.ends, 1);
  EXPECT_EQ(probe.endPoint, (POINT{21, 22}));
  EXPECT_TRUE(probe.committed);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// Each round ends the drag in another way before the same final release, which must not turn the
// cancel into a commit.
TEST(BaseObjectDrag, CancelsOnEscapeRightButtonOrLostCapture) {
  enum class End { kEscape, kRightButton, kCaptureTaken };
  for (End end : {End::kEscape, End::kRightButton, End::kCaptureTaken}) {
    FakeFrame frame;
    TestView view(frame);
    QWidget other;
    DragProbe probe(&view);
    PostMouse(&view, QEvent::MouseMove, -5, -7);  // past the left and top edges
    PostKey(&view, Qt::Key_A);
    if (end == End::kEscape) PostKey(&view, Qt::Key_Escape);
    if (end == End::kRightButton) PostMouse(&view, QEvent::MouseButtonPress, 40, 30, Qt::RightButton);
    // The grab is queued as well, so that it happens inside the loop; done at once it would make
    // OnLButtonDown return 0 without any drag.
    if (end == End::kCaptureTaken)
      QMetaObject::invokeMethod(&other, [&other] { other.grabMouse(); }, Qt::QueuedConnection);
    PostMouse(&view, QEvent::MouseButtonRelease, 40, 30, Qt::LeftButton);  // after the end: not the drag's

    EXPECT_EQ(probe.OnLButtonDown(0, 20, 20), 1);
    EXPECT_EQ(probe.ends, 1);
    EXPECT_FALSE(probe.committed);
    // The right press at 40,30 does not become the end point either: a cancel keeps the point of
    // the last move.
    EXPECT_EQ(probe.endPoint, (POINT{-5, -7})) << "signed, at the last reported point";
    EXPECT_EQ(probe.GetDragPoint(), (POINT{-5, -7}));
    // Delivers what is still queued, so a key that was merely held back during the drag would show
    // up in keys.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.keys.empty()) << "keys during a drag reach nobody";
    other.releaseMouse();
  }
}

TEST(BaseObjectDrag, MissesAndForeignCaptureStartNoDrag) {
  FakeFrame frame;
  TestView view(frame);
  DragProbe probe(&view);
  EXPECT_EQ(probe.OnLButtonDown(0, 100, 20), 0);
  EXPECT_EQ(probe.OnLButtonDown(0, 60, 20), 0);  // right edge
  EXPECT_EQ(probe.OnLButtonDown(0, 20, 40), 0);  // bottom edge
  QWidget other;
  other.grabMouse();
  // The point lies inside the rectangle, so only the capture held by the other widget refuses the
  // drag.
  EXPECT_EQ(probe.OnLButtonDown(0, 20, 20), 0);
  other.releaseMouse();
  EXPECT_EQ(probe.begins, 0);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST(BaseObject, ChangesInvalidateOnlyWhenSomethingChanged) {
  FakeFrame frame;
  TestView view(frame);
  CBaseObject object(&view, nullptr);
  EXPECT_STREQ(object.GetClassName(), "CBaseObject");
  const RECT rect{10, 10, 50, 30};
  object.SetRect(&rect);
  // Tests for containment, not equality, as the platform may repaint more than was asked for.
  EXPECT_TRUE(view.Flush().contains(QRect(10, 10, 40, 20)));

  // Clears the layout flag first, so the NeedsLayout check below proves that setting equal values
  // did not raise it again.
  object.CalcLayout(nullptr);
  object.SetRect(&rect);
  object.SetVisible(1);
  object.SetOwner(&view);
  EXPECT_TRUE(view.Flush().isEmpty());
  EXPECT_FALSE(object.NeedsLayout());

  object.SetVisible(0);
  EXPECT_EQ(object.IsVisible(), 0);
  EXPECT_TRUE(view.Flush().contains(QRect(10, 10, 40, 20)));
  object.ReloadColors();
  EXPECT_TRUE(object.NeedsLayout());
  // A null context will do here, because the base layout only clears the flag.
  object.Draw(nullptr, nullptr);
  EXPECT_FALSE(object.NeedsLayout());

  // Detached: the old owner gets a last invalidation, then nothing.
  object.SetOwner(nullptr);
  EXPECT_TRUE(view.Flush().contains(QRect(10, 10, 40, 20)));
  object.Invalidate();
  const RECT area{0, 0, 5, 5};
  object.InvalidateArea(&area);
  // The object was hidden above, so this is a real change that reaches Invalidate and finds no
  // owner.
  object.SetVisible(1);
  EXPECT_TRUE(view.Flush().isEmpty());
  EXPECT_EQ(object.OnLButtonDown(0, 20, 20), 0);
}

TEST(BaseObject, DefaultsOfTheInputAndDataOperations) {
  StockEntry31 stock;
  stock.key.market = 1;
  std::memcpy(stock.key.code, "000001", 6);
  CBaseObject object(nullptr, &stock);
  EXPECT_EQ(object.GetStock().key.market, 1);
  for (int i = 0; i < 3; ++i) object.OnTimer(7);
  EXPECT_EQ(object.GetTicks(), 3);
  EXPECT_EQ(object.OnKeyDown(VK_DOWN, 0), 0);
  EXPECT_EQ(object.OnMouseMove(0, 1, 1), 0);
  EXPECT_EQ(object.OnRButtonDown(0, 1, 1), 0);
  EXPECT_FALSE(object.OnSetCursor(1, 1));
  StockEntry31 other;
  other.key.market = 0;
  std::memcpy(other.name, "PUFA", 4);
  object.SetStock(other);
  EXPECT_EQ(std::memcmp(&object.GetStock(), &other, sizeof(other)), 0);
}

TEST(BaseObject, MinuteOfIndexWalksTheMarketSessions) {
  const DemoMarket demo;
  FakeFrame frame;
  const std::vector<uint8_t>& image = demo.GetMarketInit(0);
  auto market = std::make_unique<MarketTable>();
  ASSERT_TRUE(market->LoadFromReply(image.data(), image.size(), frame.programFolder));
  frame.directory.AddMarket(std::move(market));
  TestView view(frame);

  StockEntry31 stock;
  stock.key.market = 0;
  const CBaseObject object(&view, &stock);
  const struct {
    // Index 120 is still the first session's close, 121 is one minute after the second opening at
    // 780, and 241 lies past both sessions of 120 minutes.
    int index, minute;
  } cases[] = {{0, 570}, {1, 571}, {120, 690}, {121, 781}, {240, 900}, {241, -1}};
  for (const auto& c : cases) EXPECT_EQ(object.MinuteOfIndex(c.index), c.minute) << c.index;

  EXPECT_EQ(CBaseObject(nullptr, &stock).MinuteOfIndex(0), -1) << "no owner";
  // The objects copy the record when they are built, so this change concerns only the one created
  // next.
  stock.key.market = 9;
  EXPECT_EQ(CBaseObject(&view, &stock).MinuteOfIndex(0), -1);
}
