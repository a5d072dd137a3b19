/*
 * Drives the add-to-block dialog and the list of a stock's blocks through their own widgets,
 * looked up by control id. A test writes a list file below the program folder, opens a dialog on
 * the same folder, clicks, and then compares the rows, the recorded message boxes and the file
 * text read back. The fixture supplies the market directory and one stock, 600000. The scripted
 * boxes stand in for the user's answers, so they are set up before the first click that can raise
 * a box.
 */
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/WriteFault.h"
#include "platform/qt/FindControl.h"
#include "quillon/market/model/MarketDirectory.h"
#include "testing/MarketTestImages.h"
#include "quillon/market/settings/ui/Add2SelStksDlg.h"
#include "quillon/market/settings/ui/BlockPartOf.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The test's market directory holds market 0 of the small test image
// (600000, 600001, 600002 in class "A股"); the user's blocks are written
// afresh for each test.
class BlockDialogTest : public ::testing::Test {
 protected:
  // The directory is loaded before the lookup that depends on it. The config folder is removed and
  // made again, so blocks left by an earlier test cannot show up in this one's lists.
  void SetUp() override {
    const std::vector<uint8_t> image = market_test::SmallMarket();
    directory.ApplyMarketInit(image.data(), image.size(), folder);
    std::filesystem::remove_all(folder + "/config");
    std::filesystem::create_directories(folder + "/config");
    ASSERT_TRUE(directory.FindStockByCode(stock, "600000", 0));
  }

  // Binary mode keeps each \r\n as given. The stream is a temporary, so the file is flushed and
  // closed when the statement ends, before a dialog reads it.
  void WriteList(const char* name, const std::string& utf8) {
    std::ofstream(folder + "/config/" + name, std::ios::binary) << platform::Utf8ToAnsi(utf8);
  }
  // A file that cannot be opened reads as an empty string, so it surfaces as a failed comparison.
  std::string ReadList(const char* name) {
    std::ifstream in(folder + "/config/" + name, std::ios::binary);
    return platform::AnsiToUtf8(std::string(std::istreambuf_iterator<char>(in), {}));
  }

  const std::string folder = platform::ProgramFolder();
  MarketDirectory directory;
  StockEntry31 stock;
};

// The add dialog with the name the user would type.
class Add2SelStksDlgUnderTest : public CAdd2SelStksDlg {
 public:
  using CAdd2SelStksDlg::CAdd2SelStksDlg;
  // Read at each click of the add button, so one dialog can be given several names in turn.
  std::string typed;

 protected:
  // Takes the place of the modal input dialog, which would hold up the test, and answers as if the
  // user had confirmed the name.
  bool AskBlockName(std::string& name) override {
    name = typed;
    return true;
  }
};

// Keeps the row order, so a comparison checks the order of the blocks as well as their names.
std::vector<std::string> Names(const QListWidget* list) {
  std::vector<std::string> names;
  for (int i = 0; i < list->count(); ++i) names.push_back(list->item(i)->text().toStdString());
  return names;
}

TEST_F(BlockDialogTest, AddsTheStocksToANewBlock) {
  WriteList("UserDef.ini", "[科技]\r\nkey_temp=0,600001;\r\n[银行]\r\nkey_temp= \r\n");
  platform::ScriptedMessageBoxes boxes;
  Add2SelStksDlgUnderTest dialog(&stock, 1, folder, directory);
  dialog.show();
  auto* list = platform::FindControlAs<QListWidget>(&dialog, CAdd2SelStksDlg::IDC_LIST);
  ASSERT_NE(list, nullptr);
  // The rows do not follow the file: 银行 is written second but listed first. Row numbers used in
  // these tests are therefore list positions, not section positions.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"银行", "科技"}));

  // Control id 1 is the OK button. Without a selected block it must raise the reminder and leave
  // the dialog open.
  platform::FindControlAs<QPushButton>(&dialog, 1)->click();  // nothing chosen
  EXPECT_TRUE(dialog.isVisible());
  auto* add = platform::FindControlAs<QPushButton>(&dialog, CAdd2SelStksDlg::IDC_ADD);
  // Three names that must be refused: an existing one, the same one with blanks around it, which
  // shows that blanks are trimmed before the comparison, and one with a semicolon, the character
  // that ends a stock's entry in the file.
  for (const char* name : {"科技", " 科技 ", "新;块"}) {
    dialog.typed = name;
    add->click();
  }
  // One box for the missing selection plus one for each of the three refused names. The assertion
  // also guards the indexing below.
  ASSERT_EQ(boxes.Shown().size(), 4u);
  EXPECT_EQ(boxes.Shown()[0].text, "请选择自选股类!");
  EXPECT_EQ(boxes.Shown()[0].caption, "提醒:");
  EXPECT_EQ(boxes.Shown()[1].text, "科技已经存在");
  EXPECT_EQ(boxes.Shown()[2].text, "科技已经存在");
  EXPECT_EQ(boxes.Shown()[3].flags, platform::MB_ICONINFORMATION);
  EXPECT_FALSE(dialog.BlockListChanged());

  // The blanks are dropped here too: the row and the section in the file are both plain 持仓.
  dialog.typed = " 持仓 ";
  add->click();
  EXPECT_TRUE(dialog.BlockListChanged());
  EXPECT_EQ(Names(list), (std::vector<std::string>{"银行", "科技", "持仓"}));
  // Row 2 is the block just made, so the stock must end up there and the two older sections must
  // stay as they were.
  list->setCurrentRow(2);
  platform::FindControlAs<QPushButton>(&dialog, 1)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.StocksAdded());
  EXPECT_EQ(ReadList("UserDef.ini"),
            "[科技]\r\nkey_temp=0,600001;\r\n[银行]\r\nkey_temp= \r\n[持仓]\r\nkey_temp=0,600000;\r\n");
}

TEST_F(BlockDialogTest, DeletesABlockOnlyWhenConfirmed) {
  WriteList("UserDef.ini", "[科技]\r\nkey_temp=0,600001;\r\n[银行]\r\nkey_temp=0,600000;\r\n");
  // The answers are used in order: IDOK closes the reminder about the missing selection, IDCANCEL
  // refuses the first deletion and IDOK confirms the second.
  platform::ScriptedMessageBoxes boxes({platform::IDOK, platform::IDCANCEL, platform::IDOK});
  Add2SelStksDlgUnderTest dialog(&stock, 1, folder, directory);
  dialog.show();
  auto* list = platform::FindControlAs<QListWidget>(&dialog, CAdd2SelStksDlg::IDC_LIST);
  auto* remove = platform::FindControlAs<QPushButton>(&dialog, CAdd2SelStksDlg::IDC_DELETE);
  remove->click();  // nothing chosen: no question asked
  // Row 0 is 银行, the second section of the file.
  list->setCurrentRow(0);
  remove->click();  // cancelled
  EXPECT_EQ(list->count(), 2);
  // The cancelled deletion left the row selected, so a second click asks about the same block.
  remove->click();
  EXPECT_EQ(Names(list), std::vector<std::string>{"科技"});
  EXPECT_TRUE(dialog.BlockListChanged());
  ASSERT_EQ(boxes.Shown().size(), 3u);
  EXPECT_EQ(boxes.Shown()[0].text, "请选择自选股类!");
  EXPECT_EQ(boxes.Shown()[1].text, "确定要删除此自选股类?");
  EXPECT_EQ(boxes.Shown()[1].caption, "请确定:");
  EXPECT_EQ(boxes.Shown()[1].flags, platform::MB_ICONWARNING | platform::MB_OKCANCEL);
  EXPECT_EQ(ReadList("UserDef.ini"), "[科技]\r\nkey_temp=0,600001;\r\n");

  // Adding a stock the block already holds closes the dialog without
  // counting as an addition.
  const StockEntry31 listed = [this] {
    // The lambda lets the entry be const although the lookup fills it through a reference.
    StockEntry31 entry;
    directory.FindStockByCode(entry, "600001", 0);
    return entry;
  }();
  Add2SelStksDlgUnderTest again(&listed, 1, folder, directory);
  again.show();
  // After the deletion row 0 is 科技, which already holds 600001.
  platform::FindControlAs<QListWidget>(&again, CAdd2SelStksDlg::IDC_LIST)->setCurrentRow(0);
  platform::FindControlAs<QPushButton>(&again, 1)->click();
  EXPECT_EQ(again.result(), QDialog::Accepted);
  EXPECT_FALSE(again.StocksAdded());
}

// A block the disk does not let go stays listed, and the user is told.
TEST_F(BlockDialogTest, ABlockTheFileKeepsStaysListed) {
  // The single scripted answer confirms the deletion; the second box expected below is the notice
  // that saving failed.
  WriteList("UserDef.ini", "[科技]\r\nkey_temp=0,600001;\r\n");
  platform::ScriptedMessageBoxes boxes({platform::IDOK});
  Add2SelStksDlgUnderTest dialog(&stock, 1, folder, directory);
  dialog.show();
  auto* list = platform::FindControlAs<QListWidget>(&dialog, CAdd2SelStksDlg::IDC_LIST);
  list->setCurrentRow(0);
  {
    // The fault lasts for this block only: the list file is written and the dialog filled before
    // it, and the file is read back after it.
    const platform::WriteFault full(folder);
    QTest::mouseClick(platform::FindControlAs<QPushButton>(&dialog, CAdd2SelStksDlg::IDC_DELETE), Qt::LeftButton);
  }
  // The row, the flag and the file must agree. If the row went or the flag were set, the caller
  // would take the block for deleted while the file still held it.
  EXPECT_EQ(Names(list), std::vector<std::string>{"科技"});
  EXPECT_FALSE(dialog.BlockListChanged());
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, "自选股信息保存失败!");
  EXPECT_EQ(ReadList("UserDef.ini"), "[科技]\r\nkey_temp=0,600001;\r\n");
}

TEST_F(BlockDialogTest, ListsTheBlocksOfEachStockShownAndReportsTheChosenRow) {
  WriteList("BLOCKS.INI", "[A-1]\r\nkey_temp=0,600001;\r\n[A-2]\r\nkey_temp=0,600000;0,600002;\r\n");
  // Made with new because the dialog deletes itself on closing; an object on the stack would be
  // destroyed twice.
  auto* dialog = new CBlockPartOf(folder, directory);
  QSignalSpy selected(dialog, &CBlockPartOf::SelectTarget);
  QSignalSpy closed(dialog, &CBlockPartOf::Closed);
  auto* list = platform::FindControlAs<QTreeWidget>(dialog, CBlockPartOf::IDC_LIST);
  ASSERT_NE(list, nullptr);

  StockEntry31 other;
  ASSERT_TRUE(directory.FindStockByCode(other, "600001", 0));
  // Listing another stock first shows that a refill replaces the rows: the count and caption
  // checked below belong to the second stock alone.
  dialog->ListBlocksOf(other);
  dialog->ListBlocksOf(stock);
  dialog->show();
  EXPECT_EQ(dialog->windowTitle().toStdString(), "600000, 浦发, 沪 ---所属板块");
  EXPECT_EQ(list->columnCount(), 2);
  EXPECT_EQ(list->headerItem()->text(0).toStdString(), "板块名称");
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(1)->text(0).toStdString(), "A-2");
  // The second column counts the stocks in the block: A-2 holds 600000 and 600002.
  EXPECT_EQ(list->topLevelItem(1)->text(1).toStdString(), "2");

  dialog->OnDblClkList();  // no row chosen
  EXPECT_EQ(selected.count(), 0);
  list->setCurrentItem(list->topLevelItem(1));
  dialog->OnDblClkList();
  ASSERT_EQ(selected.count(), 1);
  // The values are the tab, the item and the item inside the group, in the order of the signal's
  // parameters.
  EXPECT_EQ(selected[0], (QList<QVariant>{5, 0, 1}));

  platform::FindControlAs<QPushButton>(dialog, 2)->click();
  // Closing only schedules the deletion, and no event loop runs here to carry it out, so the
  // pending delete is delivered by hand. The destructor then emits Closed, and the dialog pointer
  // must not be used again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(closed.count(), 1);
}

}  // namespace
