/*
 * Checks the hosted window through a view widget on a fake frame: first its creation, colours,
 * geometry, text and key handling, then which arrow keys pass through it to the view. KeyView
 * counts the resize events and records the keys that reach it, which shows what the text object
 * and its window send to their host.
 */
#include "quillon/objects/Text.h"

#include "quillon/uikit/FontColor.h"
#include "quillon/objects/BaseView.h"
#include "quillon/uikit/RichEditCtrlEx.h"
#include "testing/FakeFrame.h"

#include <QKeyEvent>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using hollis::test::FakeFrame;

class KeyView : public CBaseView {
 public:
  using CBaseView::CBaseView;
  std::vector<int> keys;
  int resizes = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
  void resizeEvent(QResizeEvent*) override { ++resizes; }
};

}  // namespace

TEST(Text, HostsAWindowOverItsRectangle) {
  FakeFrame frame;
  KeyView view(frame);
  view.resize(300, 200);
  view.show();
  // Sizing and showing the view may already have raised the counter. From zero, the one resize
  // expected below is the one the CText constructor sends.
  view.resizes = 0;
  CText text(&view, nullptr, true);
  EXPECT_STREQ(text.GetClassName(), "CText");
  ASSERT_NE(text.GetWindow(), nullptr);
  EXPECT_EQ(view.resizes, 1);
  EXPECT_TRUE(text.GetWindow()->isReadOnly());
  EXPECT_EQ(text.GetWindow()->palette().color(QPalette::Base), QColor(0, 0, 0));
  EXPECT_EQ(text.GetWindow()->palette().color(QPalette::Text), QColor(255, 255, 0));

  const RECT rect{10, 20, 210, 120};
  text.SetRect(&rect);
  // The right and bottom of the RECT are exclusive: 210 - 10 gives the width 200 and 120 - 20 the
  // height 100.
  EXPECT_EQ(text.GetWindow()->geometry(), QRect(10, 20, 200, 100));
  EXPECT_EQ(text.SetText("公司概况"), 1);
  EXPECT_EQ(text.GetWindow()->toPlainText(), QString::fromUtf8("公司概况"));
  text.SetVisible(0);
  EXPECT_FALSE(text.GetWindow()->isVisible());
  text.SetVisible(1);
  EXPECT_TRUE(text.GetWindow()->isVisible());
  text.SetStock(StockEntry31());
  EXPECT_TRUE(text.GetWindow()->toPlainText().isEmpty());

  EXPECT_EQ(text.OnKeyDown('A', 0), 0);
  EXPECT_EQ(text.OnKeyDown('B', 1), 0);
  EXPECT_EQ(text.OnKeyDown('C', 1), 1);
  EXPECT_EQ(text.OnKeyDown('S', 0x10), 1);

  CText bare(&view, nullptr, false);
  EXPECT_EQ(bare.GetWindow(), nullptr);
  EXPECT_EQ(bare.SetText("x"), 0);
}

TEST(Text, ArrowKeysReachTheViewOnlyWhenForwarded) {
  FakeFrame frame;
  KeyView view(frame);
  view.resize(300, 200);
  view.show();
  CText text(&view, nullptr, true);
  QTest::keyClick(text.GetWindow(), Qt::Key_Down);
  // An empty list means that the window kept Down for itself.
  EXPECT_TRUE(view.keys.empty());
  text.ForwardArrowKeys();
  QTest::keyClick(text.GetWindow(), Qt::Key_Down);
  EXPECT_EQ(view.keys, std::vector<int>{Qt::Key_Down});
  // Left and Right move in the view whatever the flag says.
  QTest::keyClick(text.GetWindow(), Qt::Key_Left);
  EXPECT_EQ(view.keys, (std::vector<int>{Qt::Key_Down, Qt::Key_Left}));
}
