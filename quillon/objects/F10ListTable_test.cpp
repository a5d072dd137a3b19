/*
 * Checks the list's rows, its messages to the view and its context menu, using a view in a fake
 * frame. ListView records what reaches it: the indexes reported under list id 7, and the command
 * ids of a menu it never opens. Entries are built from local times, so the expected texts do not
 * depend on the time zone. Paint comes before the questions about blocks, which need a laid-out
 * table.
 */
#include "quillon/objects/F10ListTable.h"

#include "platform/CodePage.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/Gdi.h"
#include "quillon/objects/BaseView.h"
#include "quillon/uikit/FontColor.h"
#include "testing/FakeFrame.h"
#include "testing/ObjectMouse.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

using hollis::test::FakeFrame;

// A view that keeps the selections its list tells it and the commands of
// the list's context menu.
class ListView : public CBaseView {
 public:
  using CBaseView::CBaseView;
  std::vector<long> selected;
  std::vector<unsigned> offered;

  platform::LRESULT WindowProc(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == WM_INFO_LIST_SELECT && wParam == 7) selected.push_back(static_cast<long>(lParam));
    return CBaseView::WindowProc(message, wParam, lParam);
  }
  // Returning 0 keeps OnRButtonDown from running a command. The menu is local to that call, so its
  // ids are collected here.
  unsigned TrackPopupMenu(QMenu& menu, const QPoint&) override {
    Collect(menu);
    return 0;
  }

 private:
  void Collect(QMenu& menu) {
    for (QAction* action : menu.actions()) {
      // An action that opens a submenu is not recorded itself; the submenu's entries are added in
      // its place.
      if (action->menu()) Collect(*action->menu());
      if (!action->isSeparator() && !action->menu()) offered.push_back(action->data().toUInt());
    }
  }
};

std::int32_t LocalTime(int year, int month, int day, int hour, int minute) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  // -1 lets mktime work out whether daylight saving time applies, so the result reverses the
  // localtime_r in FormatInfoTime.
  parts.tm_isdst = -1;
  return static_cast<std::int32_t>(std::mktime(&parts));
}

InfoIndexEntry Entry(std::int32_t time, const std::string& title) {
  InfoIndexEntry entry{};
  entry.time = time;
  const std::string ansi = platform::Utf8ToAnsi(title);
  // Cut to the field's size; a shorter title ends at the zeros from the initialisation.
  std::memcpy(entry.title, ansi.data(), std::min(ansi.size(), sizeof entry.title));
  return entry;
}

StockEntry31 Stock() {
  StockEntry31 stock{};
  std::memcpy(stock.key.code, "600000", 6);
  const std::string name = platform::Utf8ToAnsi("浦发银行");
  std::memcpy(stock.name, name.data(), std::min(name.size(), sizeof stock.name));
  return stock;
}

void Paint(CF10ListTable& table, const RECT& rect) {
  table.SetRect(&rect);
  // One more than right and bottom, so 899 and 220 give an image of 900 by 221. The image is
  // thrown away; the drawing is not checked.
  QImage image(rect.right + 1, rect.bottom + 1, QImage::Format_RGB32);
  QPainter painter(&image);
  platform::Dc dc(painter);
  table.Draw(&dc, &rect);
}

class F10List : public ::testing::Test {
 protected:
  void SetUp() override {
    view.resize(400, 300);
    view.show();
  }
  // Declared before the view, which is built on it and must be destroyed first.
  FakeFrame frame;
  ListView view{frame};
};

TEST_F(F10List, RowsAndTitleBandFollowTheMode) {
  const InfoIndexEntry entries[] = {Entry(LocalTime(2008, 1, 2, 9, 59), "公司概况"),
                                    Entry(LocalTime(2008, 1, 3, 14, 5), "财务分析")};
  struct Case {
    int mode;
    const char* title;
    const char* name;
    const char* code;
    std::vector<std::string> firstRow;
  } cases[] = {
      {1, "F10信息", "浦发银行", "600000", {"公司概况"}},
      {2, "公告信息", "深交所", "", {"1", "20080102", "09:59", "公司概况"}},
      {3, "公告信息", "上交所", "", {"1", "20080102", "09:59", "公司概况"}},
      {4, "券商信息", "", "", {"1", "20080102", "09:59", "公司概况"}},
  };
  for (const Case& c : cases) {
    CF10ListTable table(&view, Stock(), c.mode, 7);
    table.SetStock(Stock());
    table.SetEntries(entries, 2);
    EXPECT_EQ(table.GetNameText(), c.name) << c.mode;
    EXPECT_EQ(table.GetCodeText(), c.code) << c.mode;
    ASSERT_EQ(table.GetRowCount(), 2) << c.mode;
    std::vector<std::string> row;
    table.GetRowText(0, row);
    EXPECT_EQ(row, c.firstRow) << c.mode;
    EXPECT_EQ(table.GetCurSel(), 0);
  }
  CF10ListTable table(&view, Stock(), 4, 7);
  table.SetEntries(entries, 2);
  std::vector<std::string> second;
  table.GetRowText(1, second);
  // Column 2 is the time, and the second entry must show its own, not the first one's.
  EXPECT_EQ(second[2], "14:05");
}

TEST_F(F10List, SelectionTellsTheViewOncePerChange) {
  CF10ListTable table(&view, Stock(), 4, 7);
  std::vector<InfoIndexEntry> entries;
  for (int i = 0; i < 30; ++i) entries.push_back(Entry(LocalTime(2008, 1, 2, 10, i), "t" + std::to_string(i)));
  table.SetEntries(entries.data(), 30);
  view.resize(900, 300);
  Paint(table, RECT{0, 0, 899, 220});
  const int perBlock = table.GetRowsPerBlock();
  ASSERT_GT(perBlock, 1);
  ASSERT_GE(table.GetBlocksShown(), 2);

  // A click on the first row of the second block names top row + a block.
  RECT block;
  table.GetBlockRect(block);
  const RECT cells = table.GetCellRect();
  // 5 pixels into the second block and 2 below the top hits its first row; with the list not
  // scrolled, that is entry perBlock.
  hollis::test::ClickObject(view, table, cells.left + block.Width() + 5, cells.top + 2);
  // SetCurSel posts its message, so the event loop must run before it arrives.
  EXPECT_TRUE(platform::WaitUntil([&] { return !view.selected.empty(); }, 2000));
  EXPECT_EQ(view.selected, std::vector<long>{perBlock});

  // The arrows across the block boundary: one message per change, at once.
  view.selected.clear();
  // MoveSelection sends, so no events need to run: one step back gives perBlock - 1, one forward
  // perBlock.
  table.MoveSelection(-1);
  table.MoveSelection(1);
  EXPECT_EQ(view.selected, (std::vector<long>{perBlock - 1, perBlock}));
  // A click below the last row clears the selection and tells nothing.
  view.selected.clear();
  EXPECT_EQ(table.SetCurSel(table.GetVisibleRows() + 3), table.GetVisibleRows() + 3);
  // Gives a posted message the chance to arrive; without this the check for none would prove
  // nothing.
  QCoreApplication::processEvents();
  EXPECT_EQ(table.GetCurSel(), -1);
  EXPECT_TRUE(view.selected.empty());
}

TEST_F(F10List, ContextMenuLeavesOutChartsF10AndTheStatisticsRow) {
  CF10ListTable table(&view, Stock(), 1, 7);
  EXPECT_EQ(table.OnRButtonDown(0, 5, 5), 1);
  // An empty list would satisfy all the counts of 0 below.
  ASSERT_FALSE(view.offered.empty());
  for (unsigned gone : {32849u, 32851u, 32850u, 32909u})
    EXPECT_EQ(std::count(view.offered.begin(), view.offered.end(), gone), 0) << gone;
  // This entry sits in a submenu, so finding it also shows that Collect went into the submenu.
  EXPECT_EQ(std::count(view.offered.begin(), view.offered.end(), unsigned{ID_RANKING}), 1);
}

}  // namespace
