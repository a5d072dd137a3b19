/*
 * Drives the tab strips through clicks, keys and direct calls, and checks what they report to a
 * recording view or target. The first tests cover the item model behind a market tab: flat
 * indexes, names, menu ids and widths. The others place a strip with MoveTo, add tabs and call
 * CalcLayout before reading any rectangle, then click at points taken from those rectangles.
 * Several tests are one long sequence in which each step starts from the state the previous one
 * left.
 */
#include "quillon/objects/TabObj.h"
#include "quillon/objects/ZBTab.h"

#include "platform/qt/Gdi.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/objects/BaseView.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"
#include "testing/FakeFrame.h"
#include "testing/ObjectMouse.h"
#include "testing/ImageProbe.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using hollis::test::ClickObject;
using hollis::test::FakeFrame;

// A view that writes down tab changes, class selections and the menus it
// is asked to show, answering a menu with a scripted command.
class TabView : public CBaseView {
 public:
  // Pending events are run here so that those caused by resizing and showing do not arrive in the
  // middle of a test.
  explicit TabView(MainFrameServices& frame) : CBaseView(frame) {
    resize(400, 100);
    show();
    QCoreApplication::processEvents();
  }
  std::vector<int> tabChanges;
  std::vector<std::pair<int, int>> selections;
  std::vector<std::string> menus;
  unsigned menuAnswer = 0;

  std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    if (message == WM_TAB_CHANGED) tabChanges.push_back(static_cast<int>(wParam));
    return CBaseView::WindowProc(message, wParam, lParam);
  }
  // The 7 differs from the 0 a strip returns by itself, so a test can tell that the view's answer
  // was passed on.
  int SelectClass(int mainIndex, int classIndex) override {
    selections.emplace_back(mainIndex, classIndex);
    return 7;
  }
  // No menu is really opened, so the test does not block. Only the top level is written down,
  // where a submenu appears by its title; an answer of 0 means that nothing was chosen.
  unsigned TrackPopupMenu(QMenu& menu, const QPoint&) override {
    std::string texts;
    for (QAction* action : menu.actions()) texts += action->text().toStdString() + ";";
    menus.push_back(texts);
    return menuAnswer;
  }
};

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A market tab with sub-items X, Y (second-level y1, y2) and Z.
void AddXyzTab(CTabObjEx& strip, int index) {
  // The index must equal the current tab count, so that this call creates the tab, with X as its
  // first sub-item. The last call then finds the tab and adds Z to it. The flat order is X 0, y1
  // 1, y2 2, Z 3.
  strip.AddTab(index, "X", 1);
  strip.AddSubItem(index, "Y", "y1");
  strip.AddSubItemPath(index, "Y-y2", "-", 1);
  strip.AddTab(index, "Z", 1);
}

}  // namespace

TEST(TabPropEx, FlatIndexesNamesAndMenuIdsFollowTheSubItems) {
  CTabObjEx strip(nullptr);
  AddXyzTab(strip, 0);
  const CTabPropEx& tab = strip.GetTab(0);
  EXPECT_EQ(tab.m_SubItems, (std::vector<std::string>{"X", "Y", "Z"}));
  EXPECT_EQ(tab.GetFlatCount(), 4);
  // Y has no flat index of its own, which is why three sub-items give a count of 4. For Z, which
  // has no list, the second-level value 5 is ignored and the result stays 3; sub-item 3 does not
  // exist and gives -1.
  const struct {
    int sub, second, flat;
  } cases[] = {{0, -1, 0}, {1, 0, 1}, {1, 1, 2}, {2, -1, 3}, {2, 5, 3}, {3, 0, -1}};
  for (const auto& c : cases) EXPECT_EQ(tab.FlatIndexOf(c.sub, c.second), c.flat) << c.sub << "," << c.second;

  // An item's id is 54354 plus its flat index, so y2 with index 2 gets 54356.
  const std::vector<TabMenuEntry> menu = BuildTabMenu(tab);
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[0].id, 54354u);
  ASSERT_EQ(menu[1].children.size(), 2u);
  EXPECT_EQ(menu[1].id, 0u) << "a submenu";
  EXPECT_EQ(menu[1].children[0].id, 54355u);
  EXPECT_EQ(menu[1].children[1].id, 54356u);
  EXPECT_EQ(menu[2].id, 54357u);

  const struct {
    int flat;
    const char* name;
  } names[] = {{2, "Y-y2"}, {0, "X"}, {1, "Y-y1"}, {3, "Z"}};
  for (const auto& n : names) {
    strip.SelectFlat(0, n.flat);
    EXPECT_EQ(strip.GetTab(0).GetName(), n.name) << n.flat;
  }
}

TEST(TabPropEx, SecondLevelListsStayWithTheirOwnSubItem) {
  CTabObjEx strip(nullptr);
  strip.AddTab(0, "X", 1);
  strip.AddTab(0, "Y", 1);
  strip.AddSubItemPath(0, "Z-z1", "-", 1);  // a list for the last sub-item only
  strip.AddSubItem(0, "X", "x1");
  strip.AddSubItemPath(0, "W-", "-", 1);    // nothing after the separator: a plain sub-item
  strip.AddSubItem(5, "V", "v1");           // no such tab: ignored
  const CTabPropEx& tab = strip.GetTab(0);
  EXPECT_EQ(tab.m_SubItems, (std::vector<std::string>{"X", "Y", "Z", "W-"}));
  // There is one list per sub-item, empty where it has none. X gets its item after Z got one, and
  // it still has to land in slot 0.
  EXPECT_EQ(tab.m_SecondLevel,
            (std::vector<std::vector<std::string>>{{"x1"}, {}, {"z1"}, {}}));
  strip.SelectTab(0, 1, 0);  // Y has no list: the second-level item is not taken
  EXPECT_EQ(tab.GetName(), "Y");
  strip.SelectTab(0, 2, 0);
  EXPECT_EQ(tab.GetName(), "Z-z1");
  strip.SelectTab(0, 9, 0);  // beyond the sub-items: the selection stays
  EXPECT_EQ(tab.GetName(), "Z-z1");

  // Adding a tab may move the stored tabs in memory, so the reference taken above is not used from
  // here on and GetTab is called again.
  strip.AddSubItemPath(1, "AB", "-", 131);  // past the last tab: a new tab
  EXPECT_EQ(strip.GetTabCount(), 2);
  std::uint8_t key = 0;
  EXPECT_TRUE(strip.GetTabKey(key, 1));
  EXPECT_EQ(key, 131);
  int index = -1;
  EXPECT_TRUE(strip.FindTabByKey(131, index));
  EXPECT_EQ(index, 1);
  // Key 1 belongs to tab 0. The tab itself stays; without items it has an empty name.
  EXPECT_TRUE(strip.RemoveSubItems(1));
  EXPECT_EQ(strip.GetTab(0).GetFlatCount(), 0);
  EXPECT_EQ(strip.GetTab(0).GetName(), "");
}

TEST(TabPropEx, AMenuMarkMakesTheTabFourPixelsWider) {
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  platform::Dc dc(painter);
  CTabPropEx tab("深圳", 1, RECT{});
  // The text is measured on the same context as the tabs, so the expected widths hold for whatever
  // font it has. A tab starts with its own name as the first item; the second item brings the menu
  // and 4 more pixels.
  const int text = dc.GetTextExtent(QString::fromUtf8("深圳")).width();
  EXPECT_EQ(tab.GetWidth(&dc), text + 16);
  EXPECT_FALSE(tab.HasMenu());
  tab.AddSubItem("A股");
  EXPECT_EQ(tab.GetWidth(&dc), text + 20);
  EXPECT_TRUE(tab.HasMenu());
  EXPECT_EQ(CTabProp("深圳", RECT{}).GetWidth(&dc), text + 6);
}

TEST(TabObj, ClicksAndKeysChangeTheCurrentTab) {
  FakeFrame frame;
  TabView view(frame);
  CTabObj strip(&view);
  const RECT rect{0, 0, 400, 60};
  strip.MoveTo(&rect);
  strip.AddTabs({"分时", "量比", "成交", "分价"});
  strip.CalcLayout(nullptr);
  EXPECT_EQ(strip.GetGeometry().band, (RECT{0, 40, 400, 60}));

  ClickObject(view, strip, Centre(strip.GetTabRect(0)).x, 50);  // the current tab: nothing sent
  ClickObject(view, strip, Centre(strip.GetTabRect(1)).x, 50);
  EXPECT_EQ(view.tabChanges, (std::vector<int>{1}));

  // Each row starts from the tab the previous one left, beginning at 1. Space wraps from 3 to 0
  // and returns 0, Control with Space wraps back to 3, and Page Down without Control changes
  // nothing.
  const struct {
    unsigned key, flags;
    int result, current;
  } keys[] = {
      {VK_NEXT, kKeyControl, 1, 2}, {VK_NEXT, kKeyControl, 1, 3}, {VK_SPACE, 0, 0, 0},
      {VK_SPACE, kKeyControl, 0, 3}, {VK_PRIOR, kKeyControl, 1, 2}, {VK_NEXT, 0, 0, 2},
  };
  for (const auto& k : keys) {
    EXPECT_EQ(strip.OnKeyDown(k.key, k.flags), k.result) << k.key;
    EXPECT_EQ(strip.GetCurTab(), k.current) << k.key;
    EXPECT_EQ(strip.GetHoverTab(), k.current) << k.key;
  }
  // The hover changes made by the same keys send no message.
  EXPECT_EQ(view.tabChanges, (std::vector<int>{1, 2, 3, 0, 3, 2}));
}

TEST(TabStrips, OverflowingTabsScrollWithTheArrowsUntilTheLastTabShows) {
  FakeFrame frame;
  TabView view(frame);
  CTabObj plain(&view);
  CTabObjEx market(&view);
  market.SetStyle(false, false);
  const RECT rect{0, 0, 150, 20};
  plain.MoveTo(&rect);
  market.MoveTo(&rect);
  for (const char* name : {"上海A股", "上海B股", "深圳A股", "深圳B股", "自选股"}) {
    plain.AddTab(name);
    market.AddTab(market.GetTabCount(), name, 1);
  }
  plain.CalcLayout(nullptr);
  market.CalcLayout(nullptr);

  auto scrollRight = [&](auto& strip) {
    const TabStripGeometry& geometry = strip.GetGeometry();
    EXPECT_EQ(geometry.arrows, (RECT{0, 0, 40, 20}));
    std::vector<int> shown;
    // Six clicks are more than five tabs can use, so the last two must show the same first tab.
    // The geometry is a reference and follows each scroll.
    for (int i = 0; i < 6; ++i) {
      const POINT p = Centre(geometry.rightArrow);
      ClickObject(view, strip, p.x, p.y);
      shown.push_back(strip.GetFirstShown());
    }
    const int last = strip.GetTabCount() - 1;
    EXPECT_LE(strip.GetTabRect(last).right, geometry.band.right);
    EXPECT_GT(shown.back(), 0);
    EXPECT_EQ(shown[4], shown[5]) << "stops once the last tab shows";
    const POINT p = Centre(geometry.leftArrow);
    ClickObject(view, strip, p.x, p.y);
    // One click on the left arrow goes back by one tab, which then starts right after the 40
    // pixels of arrows.
    EXPECT_EQ(strip.GetFirstShown(), shown.back() - 1);
    EXPECT_EQ(strip.GetTabRect(strip.GetFirstShown()).left, 40);
  };
  scrollRight(plain);
  scrollRight(market);
  EXPECT_TRUE(view.selections.empty());
}

TEST(TabObjEx, StyleDecidesWhetherALeftClickOpensTheMenuOrSelects) {
  // The constructor reads the style from this file, and SetStyle in another test may have stored
  // style 1 there, so the check of the default needs the file gone. The directory must exist for
  // the later save.
  std::filesystem::remove(GetConfigIniPath());
  std::filesystem::create_directories(std::filesystem::path(GetConfigIniPath()).parent_path());
  FakeFrame frame;
  TabView view(frame);
  CTabObjEx strip(&view);
  EXPECT_EQ(strip.GetStyle(), 2) << "no setting: style 2";
  const RECT rect{0, 0, 400, 20};
  strip.MoveTo(&rect);
  AddXyzTab(strip, 0);                        // tab 0 has a menu
  strip.AddTab(1, "自选", 131);                // tab 1 has none
  strip.CalcLayout(nullptr);
  RECT menuTab = strip.GetTabRect(0);
  RECT plainTab = strip.GetTabRect(1);

  view.menuAnswer = 54356;  // y2
  EXPECT_EQ(ClickObject(view, strip, menuTab.left + 3, 10), 1);
  EXPECT_EQ(view.menus, (std::vector<std::string>{"X;Y;Z;"}));
  // The strip did not call SelectClass with a tab of its own. The command came back through the
  // view without one, as -1, with flat index 2; MapFlatIndex below supplies tab 0 from the mark.
  EXPECT_EQ(view.selections, (std::vector<std::pair<int, int>>{{-1, 2}})) << "the menu's command only";
  EXPECT_EQ(strip.GetMarkedTab(), 0);
  int tab, sub, second;
  strip.MapFlatIndex(2, tab, sub, second);
  EXPECT_EQ((std::vector<int>{tab, sub, second}), (std::vector<int>{0, 1, 1}));
  strip.CalcLayout(nullptr);  // the tab now shows "Y-y2" and is wider
  menuTab = strip.GetTabRect(0);
  plainTab = strip.GetTabRect(1);

  view.selections.clear();
  ClickObject(view, strip, plainTab.left + 3, 10);
  EXPECT_EQ(view.menus.size(), 1u);
  EXPECT_EQ(view.selections, (std::vector<std::pair<int, int>>{{1, 0}}));
  EXPECT_EQ(strip.GetCurTab(), 1);
  EXPECT_EQ(strip.OnRButtonDown(MK_RBUTTON, plainTab.left + 3, 10), 0) << "no menu";

  // Style 1: the menu only from the tab's last 10 pixels.
  EXPECT_EQ(strip.SetStyle(false, true), 1);
  EXPECT_EQ(CTabObjEx(nullptr).GetStyle(), 1) << "kept in the settings";
  view.selections.clear();
  view.menuAnswer = 0;
  // Five pixels from the right edge is inside the menu area. The menu is dismissed, so tab 1 stays
  // current and the next click on tab 0 really selects.
  ClickObject(view, strip, menuTab.right - 5, 10);
  EXPECT_EQ(view.menus.size(), 2u);
  EXPECT_TRUE(view.selections.empty());
  ClickObject(view, strip, menuTab.left + 3, 10);
  EXPECT_EQ(view.selections, (std::vector<std::pair<int, int>>{{0, 2}})) << "its remembered item";
  std::string text;
  strip.GetCurTabText(text);
  EXPECT_EQ(text, "Y-y2");

  // Space walks the tabs with their remembered items and leaves the key to others.
  view.selections.clear();
  EXPECT_EQ(strip.OnKeyDown(VK_SPACE, 0), 0);
  EXPECT_EQ(strip.OnKeyDown(VK_SPACE, 0), 0);
  EXPECT_EQ(strip.OnKeyDown(VK_SPACE, kKeyControl), 0);
  // With two tabs, a step in either direction leads to the other one, from tab 0 to 1, 0 and 1
  // again.
  EXPECT_EQ(view.selections, (std::vector<std::pair<int, int>>{{1, 0}, {0, 2}, {1, 0}}));
  EXPECT_EQ(strip.SelectTab(2, 0, 0), 0) << "no such tab";
  EXPECT_EQ(strip.SelectTab(1, 0, 0), 7) << "what the view answered";
}

// The target of an indicator tab row: writes down the tabs it was given.
class TabTarget : public CBaseObject {
 public:
  explicit TabTarget(CObjectHost* owner) : CBaseObject(owner, nullptr) {}
  std::vector<int> selected;
  void OnSelectTab(int index) override { selected.push_back(index); }
};

TEST(ZBTab, TabsLieFromTheLeftAndAClickTellsTheTarget) {
  FakeFrame frame;
  TabView view(frame);
  TabTarget target(&view);
  CZBTab row(&view, &target);
  const RECT rect{10, 80, 390, 98};
  row.MoveTo(&rect);
  row.AddTabs({"MACD", "KDJ", "RSI"});
  row.CalcLayout(nullptr);
  EXPECT_EQ(row.GetCurTab(), 0);

  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter painter(&scratch);
  platform::Dc dc(painter);
  // The expected widths are only right with the row's own font, scheme font 4. Each tab is its
  // text plus 16 and starts where the one before ends.
  dc.SelectFont(GetSchemeQFont(frame.GetScheme(), 4));
  int left = 10;
  for (int i = 0; i < 3; ++i) {
    const int width = dc.GetTextExtent(QString::fromStdString(row.GetTabName(i))).width() + 16;
    EXPECT_EQ(row.GetTabRect(i), (RECT{left, 80, left + width, 98})) << i;
    left += width;
  }

  const int second = Centre(row.GetTabRect(1)).x;
  EXPECT_EQ(row.OnLButtonDown(MK_LBUTTON, second, 200), 0);  // below the row
  EXPECT_EQ(row.OnLButtonDown(MK_LBUTTON, Centre(row.GetTabRect(0)).x, 90), 1);  // already current
  EXPECT_EQ(row.OnLButtonDown(MK_LBUTTON, second, 90), 1);
  EXPECT_EQ(row.OnLButtonDown(MK_LBUTTON, 380, 90), 1);  // past the last tab: in the row, no tab
  EXPECT_EQ(target.selected, (std::vector<int>{1}));
  EXPECT_EQ(row.GetCurTab(), 1);
  EXPECT_TRUE(view.tabChanges.empty());  // the row tells its target, not the view

  row.SelectByName("RSI");
  EXPECT_EQ(row.GetCurTab(), 2);
  row.SelectByName("VOL");
  EXPECT_EQ(row.GetCurTab(), -1);

  // The current tab is outlined and filled; its caption shows.
  row.SelectByName("KDJ");
  QImage image(400, 100, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    // The painter must be finished before the pixels are counted, so it lives in a block of its
    // own.
    QPainter p(&image);
    platform::Dc canvas(p);
    row.Draw(&canvas, &rect);
  }
  const RECT& current = row.GetTabRect(1);
  CFontColor& scheme = frame.GetScheme();
  EXPECT_GT(hollis::test::CountPixels(image, current, scheme.GetColor(53)), 20);
  EXPECT_GT(hollis::test::CountPixels(image, current, scheme.GetColor(kTabColourCurText), hollis::test::kTextTolerance), 0);
}
