/*
 * Tests the splitter's arithmetic on plain objects and its dragging and resizing through a view.
 * Configure fills the pane records, MoveTo gives the rectangle, and LayoutPanes then computes the
 * sizes that are compared. The drag tests queue mouse moves and a release before the press, whose
 * drag loop works through them. The drawing test paints into an image and reads single pixels
 * back.
 */
#include "quillon/objects/Splitter.h"

#include "platform/qt/Gdi.h"
#include "quillon/objects/BaseView.h"
#include "testing/FakeFrame.h"
#include "testing/ObjectMouse.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hollis::test::FakeFrame;

struct PaneSpec {
  std::uint32_t flags;
  int size, minSize;
};

// Reads the stored sizes, which are not clipped and may add up to more than the splitter's extent.
std::vector<int> Sizes(const CSplitter& splitter) {
  std::vector<int> sizes;
  for (int i = 0; i < splitter.GetPaneCount(); ++i) sizes.push_back(splitter.GetPane(i).size);
  return sizes;
}

// SetPanes comes first because it clears the records that SetPaneInfo fills.
void Configure(CSplitter& splitter, int orientation, const std::vector<PaneSpec>& panes) {
  splitter.SetPanes(orientation, static_cast<int>(panes.size()));
  for (int i = 0; i < static_cast<int>(panes.size()); ++i)
    splitter.SetPaneInfo(i, panes[i].flags, panes[i].size, panes[i].minSize);
}

class LayoutView : public CBaseView {
 public:
  explicit LayoutView(MainFrameServices& frame) : CBaseView(frame) {
    resize(200, 100);
    show();
    QCoreApplication::processEvents();
  }
  int layoutChanges = 0;
  // Counts the calls a drag makes after it has really changed two panes.
  void OnLayoutChanged() override { ++layoutChanges; }
};

using hollis::test::PostMouse;

constexpr std::uint32_t kRest = CSplitter::kPaneRest;
constexpr std::uint32_t kPercent = CSplitter::kPanePercent;
constexpr std::uint32_t kDrag = CSplitter::kPaneDraggable;
constexpr std::uint32_t kNoLine = CSplitter::kPaneNoLine;

}  // namespace

// In the chart column the low byte 0x28 is 40 percent, and 40 percent of 400 is 160. The panes
// flagged 0x50000 have percentage 0, so even the one set to 30 shrinks to 0. The two fixed panes
// take 40, which leaves 200 for the rest.
TEST(Splitter, LayoutPanesSizesFixedPercentAndRestPanes) {
  const struct {
    const char* name;
    int extent;
    std::vector<PaneSpec> panes;
    std::vector<int> sizes;
  } cases[] = {
      {"rest and a fixed bar", 300, {{kRest, 0, 0}, {0, 20, 20}}, {280, 20}},
      {"chart column",
       400,
       {{kRest, 0, 0}, {0xD0028, 0, 0}, {0x50000, 30, 0}, {0x50000, 0, 0}, {0x50000, 0, 0}, {0, 20, 20}, {0, 20, 20}},
       {200, 160, 0, 0, 0, 20, 20}},
      {"percentage above 100 counts as 0", 200, {{kPercent | 150, 50, 0}, {kRest, 0, 0}}, {0, 200}},
      {"percentage below the minimum keeps the size", 100, {{kPercent | 10, 40, 30}, {kRest, 0, 0}}, {40, 60}},
      {"only the last rest pane takes the rest", 300, {{kRest, 50, 0}, {0, 100, 0}, {kRest, 0, 0}}, {50, 100, 150}},
      {"rest below its minimum gets the minimum", 100, {{0, 80, 0}, {kRest, 0, 50}}, {80, 50}},
  };
  for (const auto& c : cases) {
    CSplitter splitter;
    Configure(splitter, 0, c.panes);
    const RECT rect{0, 0, 50, c.extent};
    // The rectangle has to be set first, since LayoutPanes takes its extent from it; panes are
    // stacked here, so that is the height.
    splitter.MoveTo(&rect);
    splitter.LayoutPanes();
    EXPECT_EQ(Sizes(splitter), c.sizes) << c.name;
  }
}

// The root is 120 high: 50 for the first pane leaves 70, less than the rest pane's minimum of 100,
// so the pane runs past the bottom and is clipped at 140. The nested splitter is 200 wide and
// starts at x = 10, so its half-way bar is at 110.
TEST(Splitter, PaneRectanglesAreClippedAndNestedSplittersStayInTheirPane) {
  CSplitter root;
  CSplitter nested;
  Configure(root, 0, {{0, 50, 0}, {kRest, 0, 100}});
  Configure(nested, 1, {{kPercent | 50, 0, 0}, {kRest | kDrag, 0, 0}});
  root.SetPaneObject(1, &nested);
  root.SetPaneObject(5, &nested);  // beyond the panes: ignored
  const RECT rect{10, 20, 210, 140};  // away from the client origin
  root.MoveTo(&rect);
  root.LayoutPanes();

  RECT pane;
  EXPECT_TRUE(root.GetPaneRect(0, &pane));
  EXPECT_EQ(pane, (RECT{10, 20, 210, 70}));
  // The rest pane keeps its minimum 100 and overflows the splitter: clipped.
  EXPECT_EQ(root.GetPane(1).size, 100);
  EXPECT_TRUE(root.GetPaneRect(1, &pane));
  EXPECT_EQ(pane, (RECT{10, 70, 210, 140}));
  EXPECT_EQ(nested.GetRect(), pane);
  EXPECT_FALSE(root.GetPaneRect(2, &pane));

  EXPECT_TRUE(nested.GetPaneRect(1, &pane));
  EXPECT_EQ(pane, (RECT{110, 70, 210, 140}));
  RECT bar;
  nested.GetBarRect(1, &bar);
  EXPECT_EQ(bar, (RECT{109, 70, 111, 140}));

  // Bars: the root's is not draggable; the nested one is hit a pixel wider
  // on each side.
  EXPECT_EQ(root.FindSplitterAt(POINT{50, 70}), nullptr);
  EXPECT_EQ(root.FindSplitterAt(POINT{107, 100}), nullptr);
  EXPECT_EQ(root.FindSplitterAt(POINT{108, 100}), &nested);
  EXPECT_EQ(root.FindSplitterAt(POINT{111, 100}), &nested);
  EXPECT_EQ(root.FindSplitterAt(POINT{112, 100}), nullptr);
  EXPECT_EQ(root.FindSplitterAt(POINT{110, 10}), nullptr);  // outside the root
  EXPECT_EQ(nested.HitTest(110, 100), 1);
}

TEST(Splitter, PaneZeroNeverGetsADraggableBar) {
  CSplitter splitter;
  // Asking for 20 panes gives the limit of 16.
  splitter.SetPanes(1, 20);
  EXPECT_EQ(splitter.GetPaneCount(), CSplitter::kMaxPanes);
  Configure(splitter, 1, {{kDrag, 50, 0}, {kRest, 0, 0}});
  EXPECT_EQ(splitter.GetPane(0).flags, 0u);
  const RECT rect{0, 0, 100, 100};
  splitter.MoveTo(&rect);
  splitter.LayoutPanes();
  // The left edge, where a bar before pane 0 would be; the next check is on the bar at 50, which
  // was not made draggable.
  EXPECT_EQ(splitter.HitTest(0, 50), 0);
  EXPECT_EQ(splitter.HitTest(50, 50), 0);
}

TEST(Splitter, DraggingABarStopsAtTheMinimumsAndFollowsTheBar) {
  FakeFrame frame;
  LayoutView view(frame);
  CSplitter root(&view);
  CSplitter left, right;
  Configure(root, 1, {{0, 100, 80}, {kDrag, 100, 80}});
  root.SetPaneObject(0, &left);
  root.SetPaneObject(1, &right);
  view.SetRootObject(&root);
  // Installing the root may already have reported a layout, so counting starts here.
  view.layoutChanges = 0;

  PostMouse(&view, QEvent::MouseMove, 130, 50);  // would leave the right pane 70 < 80: stops at 80
  PostMouse(&view, QEvent::MouseMove, 140, 50);  // further right: nothing
  PostMouse(&view, QEvent::MouseMove, 250, 50);  // outside the splitter: ignored
  PostMouse(&view, QEvent::MouseMove, 110, 50);  // back 10 from the bar at 120
  PostMouse(&view, QEvent::MouseButtonRelease, 110, 50, Qt::LeftButton);
  // The press on the bar at 100 runs through the queue: the first move takes the sizes to 120 and
  // 80, the next two change nothing, and the last gives 110 and 90. Only the two moves that
  // changed sizes are reported.
  view.HandleLButtonDown(MK_LBUTTON, 100, 50);

  EXPECT_EQ(Sizes(root), (std::vector<int>{110, 90}));
  EXPECT_EQ(left.GetRect(), (RECT{0, 0, 110, 100}));
  EXPECT_EQ(right.GetRect(), (RECT{110, 0, 200, 100}));
  EXPECT_EQ(view.layoutChanges, 2);

  // A resize lays the panes out again; fixed sizes set by dragging stay.
  view.resize(300, 100);
  // Both panes are fixed, so the 100 pixels gained go to neither.
  EXPECT_EQ(Sizes(root), (std::vector<int>{110, 90}));
  EXPECT_EQ(root.GetRect(), (RECT{0, 0, 300, 100}));
}

// Dragging changes only the stored size, not the percentage flag. The drag from 50 to 30 gives 30
// and 70, but the layout after the resize to 200 takes 50 percent again and drops the 70.
TEST(Splitter, AResizeRecomputesPercentagePanesOverDraggedSizes) {
  FakeFrame frame;
  LayoutView view(frame);
  CSplitter root(&view);
  Configure(root, 0, {{kRest, 0, 0}, {kPercent | kDrag | 50, 0, 10}});
  view.SetRootObject(&root);
  EXPECT_EQ(Sizes(root), (std::vector<int>{50, 50}));
  PostMouse(&view, QEvent::MouseMove, 100, 30);
  PostMouse(&view, QEvent::MouseButtonRelease, 100, 30, Qt::LeftButton);
  view.HandleLButtonDown(MK_LBUTTON, 100, 50);
  EXPECT_EQ(Sizes(root), (std::vector<int>{30, 70}));
  view.resize(200, 200);
  EXPECT_EQ(Sizes(root), (std::vector<int>{100, 100}));
}

TEST(Splitter, DrawsBarLinesExceptForNoLineBars) {
  CSplitter splitter;
  Configure(splitter, 1, {{0, 30, 0}, {kDrag, 30, 0}, {kDrag | kNoLine, 40, 0}});
  const RECT rect{0, 0, 100, 10};
  splitter.MoveTo(&rect);
  splitter.LayoutPanes();
  QImage image(100, 10, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    platform::Dc dc(painter);
    splitter.Draw(&dc, &rect);
  }
  const QColor bar = platform::ToQColor(splitter.GetBarColor());
  // The bar at 30 covers pixels 29 and 30. The one at 60 is flagged as having no line, so its
  // pixels keep the white background.
  EXPECT_EQ(image.pixelColor(29, 5), bar);
  EXPECT_EQ(image.pixelColor(30, 5), bar);
  EXPECT_EQ(image.pixelColor(59, 5), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(60, 5), QColor(Qt::white));
  EXPECT_EQ(splitter.HitTest(60, 5), 2);  // still draggable
}
