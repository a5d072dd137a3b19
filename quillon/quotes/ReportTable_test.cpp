/*
 * Drives one list inside a view with a fake frame, following the focus through presses and setter
 * calls, then a double click through the view to the frame as Return, and finally the code read
 * from the selected row.
 */
#include "quillon/quotes/ReportTable.h"

#include "quillon/objects/BaseView.h"
#include "quillon/objects/GridColProp.h"
#include "testing/FakeFrame.h"
#include "testing/ObjectMouse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReportTable, ClicksMoveTheFocusAndADoubleClickIsEnter) {
  hollis::test::FakeFrame frame;
  CBaseView view(frame);
  view.resize(300, 200);
  view.show();
  CReportTable list(&view, StockEntry31{});
  EXPECT_EQ(list.GetStyle(), CReportTable::kReportStyle);
  const RECT rect{10, 10, 150, 150};
  list.MoveTo(&rect);
  list.AddColumn("代码", 50, 0, kCellLeft, kColShown);
  list.AddColumn("涨幅", 50, 0, kCellRight, kColShown);

  std::string code = "kept";
  list.GetSelectedCode(code);
  EXPECT_EQ(code, "kept");  // an empty list leaves the text alone

  // The result is the state asked for, not whether it changed, hence 0 here and 1 for a repeated
  // true below.
  EXPECT_EQ(list.SetFocused(false), 0);
  EXPECT_EQ(list.OnLButtonDblClk(0, 20, 20), 0);  // unfocused: no Enter
  EXPECT_EQ(list.OnLButtonDown(MK_LBUTTON, 200, 20), 0);  // outside
  EXPECT_FALSE(list.IsFocused());
  hollis::test::ClickObject(view, list, 20, 20);
  EXPECT_TRUE(list.IsFocused());
  EXPECT_EQ(list.SetFocused(true), 1);
  // x = 151 lies past the right edge at 150, so the focus goes although y is inside.
  EXPECT_EQ(list.OnLButtonDown(MK_LBUTTON, 151, 20), 0);  // the click of another list
  EXPECT_FALSE(list.IsFocused());

  list.SetFocused(true);
  EXPECT_EQ(list.OnLButtonDblClk(0, 20, 20), 1);
  EXPECT_EQ(frame.calls.back(), "Key " + std::to_string(VK_RETURN));

  list.AddRow({"600000", "+1.5"});
  list.AddRow({"600001", "-0.5"});
  list.CalcLayout(nullptr);
  list.SetCurSel(1);
  list.GetSelectedCode(code);
  EXPECT_EQ(code, "600001");
}

}  // namespace
