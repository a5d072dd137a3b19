// The overlay picker over the demo market: what it lists from the
// settings, the five-stock limit of every adding path, and what it saves.
#include "quillon/intraday/DialogOverlap.h"

#include "platform/MessageBox.h"
#include "platform/WriteFault.h"
#include "platform/qt/FindControl.h"
#include "quillon/uikit/DragListBoxEx.h"

#include "testing/DemoDirectory.h"
#include "testing/FakeFrame.h"
#include "testing/TestSupport.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <cctype>

#include <gtest/gtest.h>

namespace {

struct PickerFixture {
  DemoMarket demo;
  hollis::test::FakeFrame frame;
  StockEntry31 main;
  std::vector<StockEntry31> others;  // the demo's other stocks

  PickerFixture() {
    EXPECT_TRUE(hollis::test::LoadDemoDirectory(frame.directory, frame.programFolder, demo, main));
    for (const StockEntry31& stock : demo.GetStocks().GetStocks())
      if (!StockKey::IsEqual(stock.key, main.key)) others.push_back(stock);
  }
  static OverlayEntry EntryOf(const StockEntry31& stock) {
    return {stock.key.market, std::string(stock.key.code, 6)};
  }
  std::string CodeOf(int i) const { return std::string(others[static_cast<size_t>(i)].key.code, 6); }
};

TEST(DialogOverlap, ListsEverySavedStockAndKeepsFiveWhenAdding) {
  PickerFixture f;
  const OverlayFile file(f.frame.programFolder);
  std::vector<OverlayEntry> six;
  for (int i = 0; i < 6; ++i) six.push_back(PickerFixture::EntryOf(f.others[static_cast<size_t>(i)]));
  six.insert(six.begin() + 2, OverlayEntry{0, "999999"});  // unknown: skipped
  ASSERT_TRUE(file.Write(f.main.key.code, six));

  CDialogOverlap dialog(f.frame.directory, f.frame.programFolder);
  dialog.SetMainStock(f.main);
  EXPECT_EQ(dialog.GetChosenList()->count(), 6) << "the picker lists all the known ones";
  EXPECT_EQ(dialog.GetChosenList()->item(0)->text().section(',', 0, 0).toStdString(), f.CodeOf(0));

  dialog.OnRemove();
  dialog.OnRemove();
  ASSERT_EQ(dialog.GetChosenItems().size(), 4u);
  // A fifth by the input box; a sixth neither by the input box nor the button.
  dialog.GetInput()->setText(QString::fromStdString(f.CodeOf(6)));
  dialog.OnAddByText();
  EXPECT_EQ(dialog.GetChosenList()->count(), 5);
  dialog.GetInput()->setText(QString::fromStdString(f.CodeOf(7)));
  dialog.OnAddByText();
  ASSERT_GT(dialog.GetStockList()->count(), 0);
  dialog.GetStockList()->setCurrentRow(dialog.GetStockList()->count() - 1);
  dialog.OnAdd();
  EXPECT_EQ(dialog.GetChosenList()->count(), 5);

  dialog.OnSaveOverlays();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const std::vector<OverlayEntry> saved = file.Read(f.main.key.code);
  ASSERT_EQ(saved.size(), 5u);
  EXPECT_EQ(saved[4].code, f.CodeOf(6));
  EXPECT_EQ(saved[4].market, f.others[6].key.market);
}

// The type-ahead box finds a stock by its pinyin initials as well as by
// its code; Enter adds the found row.
TEST(DialogOverlap, FindsAStockByItsPinyinInitials) {
  PickerFixture f;
  CDialogOverlap dialog(f.frame.directory, f.frame.programFolder);
  dialog.SetMainStock(f.main);
  const monitor::StockPicker& picker = dialog.GetPicker();
  // The first pinyin row of the list: its initials and the stock's code row.
  int pinyinRow = -1;
  for (int row = 0; row < static_cast<int>(picker.GetRows().size()) && pinyinRow < 0; ++row)
    if (std::isalpha(static_cast<unsigned char>(picker.GetRows()[static_cast<size_t>(row)][0]))) pinyinRow = row;
  ASSERT_GE(pinyinRow, 0);
  const std::string row = picker.GetRows()[static_cast<size_t>(pinyinRow)];
  const std::string initials = row.substr(0, row.find('\t'));
  dialog.GetInput()->setText(QString::fromStdString(initials));
  emit dialog.GetInput()->textEdited(dialog.GetInput()->text());
  EXPECT_EQ(dialog.GetStockList()->currentRow(), pinyinRow);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(&dialog, &enter);
  ASSERT_EQ(dialog.GetChosenItems().size(), 1u);
  // The chosen line names the row's stock.
  const std::string name = row.substr(row.find('\t') + 1, row.find(',') - row.find('\t') - 1);
  EXPECT_NE(dialog.GetChosenItems()[0].find("," + name + ","), std::string::npos);
}

TEST(DialogOverlap, SavingAnEmptyListLeavesNoOverlays) {
  PickerFixture f;
  const OverlayFile file(f.frame.programFolder);
  ASSERT_TRUE(file.Write(f.main.key.code, {PickerFixture::EntryOf(f.others[0])}));
  CDialogOverlap dialog(f.frame.directory, f.frame.programFolder);
  dialog.SetMainStock(f.main);
  ASSERT_EQ(dialog.GetChosenList()->count(), 1);
  dialog.OnRemoveAll();
  EXPECT_EQ(dialog.GetChosenList()->count(), 0);
  dialog.OnSaveOverlays();
  EXPECT_TRUE(file.Read(f.main.key.code).empty());
  EXPECT_TRUE(LoadOverlayStocks(file, f.frame.directory, f.main.key.code).empty());

  // A main stock of the other market with the same code shares the list.
  StockEntry31 twin = f.main;
  twin.key.market = static_cast<std::uint8_t>(1 - twin.key.market);
  ASSERT_TRUE(file.Write(twin.key.code, {PickerFixture::EntryOf(f.others[1])}));
  dialog.SetMainStock(f.main);
  EXPECT_EQ(dialog.GetChosenList()->count(), 1);
}

}  // namespace

namespace {

// 确定 while the disk is full: the box says so, the list file stays whole,
// and the picker stays open with the stocks chosen.
TEST(DialogOverlap, AListThatCannotBeSavedIsToldAndKeepsThePickerOpen) {
  PickerFixture f;
  const OverlayFile file(f.frame.programFolder);
  ASSERT_TRUE(file.Write(f.main.key.code, {PickerFixture::EntryOf(f.others[0])}));
  const std::string stored = hollis::test::ReadFile(file.GetPath());
  CDialogOverlap dialog(f.frame.directory, f.frame.programFolder);
  dialog.SetMainStock(f.main);
  dialog.show();
  dialog.GetInput()->setText(QString::fromStdString(f.CodeOf(1)));
  dialog.OnAddByText();
  ASSERT_EQ(dialog.GetChosenList()->count(), 2);
  platform::ScriptedMessageBoxes boxes({platform::IDOK});
  {
    const platform::WriteFault fault(f.frame.programFolder);
    QTest::mouseClick(platform::FindControlAs<QPushButton>(&dialog, CDialogOverlap::IDC_CONFIRM), Qt::LeftButton);
  }
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, kOverlaySaveFailedText);
  EXPECT_EQ(hollis::test::ReadFile(file.GetPath()), stored);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.GetChosenList()->count(), 2);
}

}  // namespace
