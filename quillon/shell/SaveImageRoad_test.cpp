// The picture save of the running frame, by its key and by its menu item,
// on a full disk and with room again: the file dialog is answered as a
// user answers it, and the picture it names is replaced whole or not at
// all. The workbook export refuses a name without a stem as the picture
// save does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/MessageBox.h"
#include "platform/WriteFault.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/SaveFileDialog.h"
#include "quillon/objects/BaseView.h"
#include "quillon/uikit/Picture.h"
#include "testing/MainFrameFixture.h"
#include "testing/MenuClicks.h"
#include "testing/SaveDialogAnswer.h"

using namespace frametest;
using hollis::test::SaveDialogAnswer;

namespace {

// A picture file as the program writes it: "BM", its own length in the
// header, 24 bits a pixel, and exactly the rows its size asks for.
::testing::AssertionResult WholePicture(const std::string& bytes, int width, int height) {
  if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0)
    return ::testing::AssertionFailure() << "no picture header in " << bytes.size() << " bytes";
  const auto* header = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::uint32_t declared = platform::LoadLE<std::uint32_t>(header + 2);
  const std::uint32_t rowBytes = (24 * static_cast<std::uint32_t>(width) + 31) / 32 * 4;
  const std::uint32_t expected = 54 + rowBytes * static_cast<std::uint32_t>(height);
  if (declared != bytes.size() || bytes.size() != expected)
    return ::testing::AssertionFailure() << bytes.size() << " bytes, the header says " << declared << ", a "
                                         << width << "x" << height << " picture takes " << expected;
  if (platform::LoadLE<std::int32_t>(header + 18) != width || platform::LoadLE<std::int32_t>(header + 22) != height)
    return ::testing::AssertionFailure() << "the header names another size";
  return ::testing::AssertionSuccess();
}

}  // namespace

// 输出图像 over a good picture, by Ctrl+Alt+P and by 系统 → 输出图像: on a
// full disk the box names the file, the old picture stays byte for byte
// and nothing is left beside it; with room again the same road replaces
// it with a whole picture of the view.
TEST_F(QuillonTest, SavePictureOverAGoodOneKeepsItWholeOnAFullDiskAndReplacesItWithRoom) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  CTechAnaView* view = OpenKLineView(*frame, Home()->GetStockTable().GetStocks().front());
  ASSERT_NE(view, nullptr);
  view->grab();  // painting lays the panes out

  struct Road {
    const char* name;
    std::function<bool()> take;
  };
  // The frame is the active window again once the dialog closed, as the
  // window manager makes it; without one, the test does.
  const auto backToTheFrame = [&] {
    frame->activateWindow();
    return QTest::qWaitForWindowActive(frame);
  };
  const Road roads[] = {
      {"Ctrl+Alt+P",
       [&] {
         PressKey(*frame, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
         return true;
       }},
      {"系统 → 输出图像", [&] { return ChooseFromMenuBar(*frame, "系统", "输出图像"); }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    const std::string folder = hollis::test::MakeTempDir("picture");
    const std::string path = folder + "/chart.bmp";
    QImage good(300, 400, QImage::Format_RGB32);
    good.fill(Qt::darkCyan);
    ASSERT_TRUE(CPicture::SaveBitmapFile(good, path));
    const std::string old = hollis::test::ReadFile(path);
    ASSERT_EQ(old.size(), 360054u);

    platform::ScriptedMessageBoxes boxes;
    {
      const platform::WriteFault full(folder);
      SaveDialogAnswer answer(path);
      ASSERT_TRUE(backToTheFrame());
      ASSERT_TRUE(road.take());
      ASSERT_TRUE(answer.answered);
      EXPECT_TRUE(answer.replaceAsked);
      // Waits for the box, or for a picture written regardless.
      ASSERT_TRUE(platform::WaitUntil(
          [&] { return !boxes.Shown().empty() || hollis::test::ReadFile(path) != old; }, kWaitMs));
    }
    EXPECT_EQ(boxes.Shown().size(), 1u) << "the failed save said nothing";
    if (!boxes.Shown().empty()) {
      EXPECT_EQ(boxes.Shown()[0].text, "无法写入文件:" + path + "!");
    }
    EXPECT_TRUE(hollis::test::ReadFile(path) == old) << "the old picture was changed";
    EXPECT_EQ(hollis::test::FolderEntries(folder), std::vector<std::string>{"chart.bmp"});

    const size_t shown = boxes.Shown().size();
    SaveDialogAnswer again(path);
    ASSERT_TRUE(backToTheFrame());
    ASSERT_TRUE(road.take());
    ASSERT_TRUE(again.answered);
    ASSERT_TRUE(platform::WaitUntil([&] { return hollis::test::ReadFile(path) != old; }, kWaitMs));
    EXPECT_TRUE(WholePicture(hollis::test::ReadFile(path), view->width(), view->height()));
    EXPECT_EQ(boxes.Shown().size(), shown) << "a save with room said it failed";
    EXPECT_EQ(hollis::test::FolderEntries(folder), std::vector<std::string>{"chart.bmp"});
  }
}

// 输出图像 on a view without a stock (综合排名, from 查看): the dialog offers
// the view's own name. A typed ".bmp" names no file: one box says so and
// nothing is written; the offered name, taken as it stands, is saved.
TEST_F(QuillonTest, APictureOfAViewWithoutAStockIsOfferedTheViewsName) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  ASSERT_TRUE(ChooseFromMenuBar(*frame, "查看", "综合排名"));
  ASSERT_TRUE(platform::WaitUntil([&] { return frame->GetActiveView() != Home(); }, kWaitMs));
  const std::string folder = hollis::test::MakeTempDir("picture");
  const auto save = [&](const std::string& typed) {
    SaveDialogAnswer answer(typed);
    frame->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
    PressKey(*frame, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(answer.offered, "综合排名.bmp");
  };

  platform::ScriptedMessageBoxes boxes;
  save(folder + "/.bmp");
  ASSERT_EQ(boxes.Shown().size(), 1u) << "one box for the name without a stem";
  EXPECT_EQ(boxes.Shown()[0].text, platform::kNoFileNameText);
  save(folder + "/");
  const std::string path = folder + "/综合排名.bmp";
  ASSERT_TRUE(platform::WaitUntil([&] { return !hollis::test::ReadFile(path).empty(); }, kWaitMs));
  EXPECT_EQ(hollis::test::FolderEntries(folder), std::vector<std::string>{"综合排名.bmp"});
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

// 导出到Excel文件 from the quote list's context menu with a typed ".xlsx":
// the name names no file, so one box says so, as the picture save does,
// and nothing is written.
TEST_F(QuillonTest, AWorkbookNamedOnlyByItsExtensionIsRefused) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  CQuotationView& list = *Home();
  const RECT cells = list.GetTable().GetCellRect();
  const QPoint row(cells.left + 20, cells.top + list.GetTable().GetRowHeight() / 2);
  const std::string folder = hollis::test::MakeTempDir("workbook");
  platform::ScriptedMessageBoxes boxes;
  SaveDialogAnswer answer(folder + "/.xlsx");
  ASSERT_TRUE(hollis::test::RightClickAndChoose(list, row, "导出到Excel文件..."));
  ASSERT_TRUE(platform::WaitUntil([&] { return answer.answered; }, kWaitMs));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, platform::kNoFileNameText);
  EXPECT_TRUE(hollis::test::FolderEntries(folder).empty());
}
