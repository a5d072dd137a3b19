/*
 * Drives the quote list view as the frame, the menus, the keyboard and the mouse would, then
 * compares its table, the calls the fake frame recorded and the files in the config folder. The
 * first two tests need no view and check the class-to-column-set rules alone; the others share a
 * fixture that loads a demo directory, writes the list files and only then starts the view.
 * Several tests clear the frame's call list just before the step they measure, so that calls made
 * by earlier steps do not count. Stored settings are read back through newly opened objects, which
 * shows what reached the file rather than what the view remembers.
 */
#include "quillon/quotes/QuotationView.h"

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/WriteFault.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/market/settings/UserStocks.h"
#include "quillon/market/settings/ui/Add2SelStksDlg.h"
#include "quillon/objects/SetCellRectDlg.h"
#include "quillon/objects/TableOptDlg.h"
#include "quillon/objects/TabObj.h"
#include "quillon/quotes/QuoteOptDlg.h"
#include "quillon/uikit/OtherUIOptDlg.h"
#include "quillon/uikit/PageSecondsEdit.h"
#include "testing/DemoMarket.h"
#include "testing/FakeFrame.h"
#include "testing/SaveFileAnswers.h"
#include "testing/TestSupport.h"
#include "testing/XlsxReader.h"
#include "quillon/objects/SetCellRectDlg.h"
#include "quillon/objects/TableOptDlg.h"
#include "quillon/uikit/CheckDragListBox.h"
#include "quillon/uikit/ColorButton.h"
#include "quillon/uikit/ColourPalette.h"
#include "quillon/uikit/ColourPopup.h"
#include "testing/ImageProbe.h"
#include "testing/MenuClicks.h"

#include <QSlider>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a class entry from a UTF-8 name. The entry starts zeroed and the converted name is cut at
// the size of the field, so a name that fills the field has no terminating zero.
StockClassEntry Class(const char* utf8Name, int kind) {
  StockClassEntry entry{};
  const std::string name = platform::Utf8ToAnsi(utf8Name);
  std::memcpy(entry.name, name.data(), std::min(name.size(), sizeof(entry.name)));
  entry.kind = kind;
  return entry;
}

TEST(QuotationView, ListTypeOfEachKindOfClass) {
  struct Case {
    int market;
    StockClassEntry entry;
    int type;
  };
  // The last row fixes the precedence: kind 12 has both bit 8 and bit 4 set and sits in market 3,
  // yet the answer is 2, so bit 8 is decided before bit 4 and before the rule for market 3. The
  // row above it has neither bit and falls through to 4.
  const Case cases[] = {
      {0, Class("上证指数", 16), 0}, {1, Class("深证指数", 16), 0}, {0, Class("上证A股", 0), 1},
      {0, Class("债券", 8), 2},      {1, Class("基金", 4), 3},      {3, Class("期货", 0), 4},
      {3, Class("期权", 12), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(ListTypeOfClass(c.market, c.entry), c.type) << c.market << "/" << c.entry.kind;
}

TEST(QuotationView, HiddenCaptionsOfTheListTypes) {
  // Fixes the year at 2026, so the earnings captions looked for below must carry that same year.
  auto hides = [](int type, const char* caption) {
    const std::vector<std::string> hidden = HiddenCaptions(type, 2026);
    return std::find(hidden.begin(), hidden.end(), caption) != hidden.end();
  };
  EXPECT_EQ(HiddenCaptions(1, 2026).size(), 8u);
  for (int type = 0; type <= 4; ++type) {
    EXPECT_TRUE(hides(type, "index"));
    EXPECT_TRUE(hides(type, "MarketID"));
    // The expected value is itself a condition: the caption is hidden in each type but 3, so a
    // single loop covers both the hiding types and the showing one.
    EXPECT_EQ(hides(type, "单位净值"), type != 3) << type;
    EXPECT_EQ(hides(type, "持仓"), type != 4) << type;
  }
  // The earnings caption separates type 0, which hides it, from type 1, which shows it.
  EXPECT_TRUE(hides(0, "2026中期收益"));
  EXPECT_FALSE(hides(1, "2026中期收益"));
  EXPECT_TRUE(hides(2, "最新"));
  EXPECT_FALSE(hides(2, "证券只数"));
  EXPECT_FALSE(hides(0, "上涨家数"));
  EXPECT_TRUE(hides(4, "成交金额(万)"));
}

}  // namespace

namespace {

using hollis::test::FakeFrame;
using ListView = hollis::test::SaveFileAnswers<CQuotationView>;

// The demo markets with their block push, an industry-less block list of a
// group and a plain block, and one user block named with a dash.
class QuoteListTest : public ::testing::Test {
 protected:
  // The order matters. The markets go in before the block push because a block is put together
  // from stocks of classes already loaded, and the list files are written before OnInitialUpdate
  // because the tabs of the categories are built from them.
  void SetUp() override {
    for (int market : {0, 1}) {
      const std::vector<std::uint8_t>& image = demo.GetMarketInit(market);
      ASSERT_EQ(frame.directory.ApplyMarketInit(image.data(), image.size(), frame.programFolder),
                MarketInitResult::kRebuilt);
    }
    const std::vector<std::uint8_t> blocks = demo.BuildBlockTable();
    ASSERT_TRUE(frame.directory.AddBlockMarket(blocks.data(), blocks.size()));
    // Two different stocks of the demo market, at positions 10 and 20; they become the two entries
    // of the user block, in this order.
    first = demo.GetStocks().GetStocks()[10];
    second = demo.GetStocks().GetStocks()[20];
    // The program's config folder, which the table settings go to.
    std::filesystem::create_directories(std::filesystem::path(CTable::GetSettingsPath()).parent_path());
    // Three sections without stocks. Only their names matter: the dash splits two of them into the
    // group Area with North and South, and Concept has no dash.
    hollis::test::WriteFile(frame.programFolder + "/config/BLOCKS.INI",
                            "[Area-North]\r\nkey_temp= \r\n[Area-South]\r\nkey_temp= \r\n[Concept]\r\nkey_temp= \r\n");
    hollis::test::WriteFile(frame.programFolder + "/config/UserDef.ini",
                            "[My-List]\r\nkey_temp=" + UserListEntry(first) + ";" + UserListEntry(second) + ";\r\n");
    view = std::make_unique<ListView>(frame);
    // Must come before OnInitialUpdate, since without a directory the view leaves out the category
    // pseudo-markets and the tabs 129 to 131 would be missing.
    view->SetListDirectory(&frame.directory);
    view->resize(900, 500);
    view->OnInitialUpdate(nullptr, nullptr);
  }
  CTabObjEx& Tabs() { return *view->GetTable().GetTabs(); }
  // The first row shows a quote of the stock `first` with these prices.
  void ShowFirstRowQuote(float prevClose, float open, float high, float low, float last) {
    // Fields not set here keep the defaults of QuoteRowInput; the volume is the same for each
    // caller, as the tests look at prices and changes only.
    QuoteRowInput input;
    input.stock = first;
    input.quote.prevClose = prevClose;
    input.quote.open = open;
    input.quote.high = high;
    input.quote.low = low;
    input.quote.last = last;
    input.quote.volume = 1000;
    // Kept in a named local because the string views handed to SetRowEx refer to texts held
    // elsewhere, which must last until that call returns.
    const QuoteRowTextArray texts = BuildQuoteRowTexts(input);
    view->GetTable().SetRowEx(true, 0, std::vector<std::string_view>(texts.begin(), texts.end()));
  }
  // Shows the list and opens its option sheet from the table's right-click
  // menu, as the user does; the sheet's display page, null when none.
  CQuoteOptDlg* OpenSheetWithTheMouse() {
    view->show();
    // The click needs a window that is really on screen, with its cells laid out, so a view that
    // never gets exposed ends the helper with null.
    if (!QTest::qWaitForWindowExposed(view.get())) return nullptr;
    // Taken after the window is exposed, so the offsets of 20 and 5 pixels from the corner of the
    // cell area land in the first row of the final layout.
    const RECT cells = view->GetTable().GetCellRect();
    hollis::test::RightClickAndChoose(*view, QPoint(cells.left + 20, cells.top + 5), QStringLiteral("属性(R)"));
    if (!view->GetOptionSheet()) return nullptr;
    // The page's controls get real mouse and key events in the tests, so the sheet is made visible
    // before its page is returned.
    view->GetOptionSheet()->show();
    return qobject_cast<CQuoteOptDlg*>(view->GetOptionSheet()->GetPage(0));
  }
  // Turns a market key into a tab position. A key without a tab leaves -1, which SelectClass does
  // not refuse: it takes a negative tab as the one whose menu was opened. Use it for keys known to
  // have a tab.
  int TabOf(std::uint8_t key) {
    int tab = -1;
    Tabs().FindTabByKey(key, tab);
    return tab;
  }

  const DemoMarket demo;
  FakeFrame frame;
  StockEntry31 first, second;
  // Declared last so that it is destroyed first: the view holds a reference to the frame and a
  // pointer to its directory, and both must outlive it.
  std::unique_ptr<ListView> view;
};

TEST_F(QuoteListTest, TabsHoldTheMarketsThenTheCategories) {
  ASSERT_EQ(Tabs().GetTabCount(), 6);
  // The two markets and the block market of the push come first, then the three categories the
  // view registers itself, in key order.
  const std::uint8_t keys[] = {0, 1, 128, 129, 130, 131};
  for (int tab = 0; tab < 6; ++tab) {
    std::uint8_t key = 0;
    ASSERT_TRUE(Tabs().GetTabKey(key, tab));
    EXPECT_EQ(key, keys[tab]) << tab;
  }
  // The flat count numbers the items across both menu levels, so it has to equal the number of
  // classes for a flat index to serve as a class index.
  EXPECT_EQ(Tabs().GetTab(0).GetFlatCount(), frame.directory.GetMarketAt(0)->GetClassCount());
  // Blocks group by the part before the dash; user blocks keep their names.
  const CTabPropEx& blocks = Tabs().GetTab(TabOf(130));
  EXPECT_EQ(blocks.m_SubItems, (std::vector<std::string>{"Area", "Concept"}));
  EXPECT_EQ(blocks.m_SecondLevel[0], (std::vector<std::string>{"North", "South"}));
  EXPECT_EQ(Tabs().GetTab(TabOf(131)).m_SubItems.front(), "My-List");
  EXPECT_EQ(Tabs().GetTab(TabOf(129)).GetName(), "行业分类") << "a category without lists";
  ASSERT_FALSE(frame.calls.empty());
  // rfind with start position 0 can match only at the beginning, so this is a prefix test; the
  // rest of the caption is left open.
  EXPECT_EQ(frame.calls.front().rfind("Caption .1??选择指数", 0), 0u) << frame.calls.front();
}

TEST_F(QuoteListTest, ClassesLoadOnceByTabItemAndMarketCommand) {
  ASSERT_EQ(view->SelectClass(0, 1), 1);
  EXPECT_EQ(view->GetStockTable().GetCount(), frame.directory.GetStockTableAt(0, 1)->GetCount());
  EXPECT_EQ(view->GetTable().GetRowCount(), view->GetStockTable().GetCount());
  // Drops the calls of the first selection, so an empty list after the second one proves that the
  // repeat did nothing.
  frame.calls.clear();
  ASSERT_EQ(view->SelectClass(0, 1), 1);
  EXPECT_TRUE(frame.calls.empty()) << "the same class again loads and subscribes nothing";

  const int classes = frame.directory.GetMarketAt(0)->GetClassCount();
  // The command number runs on through the markets. With 5 classes in market 0, numbers 0 to 4 are
  // its own, 5 is the first class of market 1 and 6, which is classes + 1, is its second: main
  // index 1, class index 1.
  EXPECT_TRUE(view->OnCommand(ID_QUOTE_MARKET_FIRST + classes + 1));
  EXPECT_EQ(view->GetMainIndex(), 1);
  EXPECT_EQ(view->GetClassIndex(), 1);
  EXPECT_TRUE(view->OnCommand(ID_QUOTE_MARKET_FIRST));
  EXPECT_EQ(view->GetMainIndex(), 0);
  EXPECT_EQ(view->GetClassIndex(), 0);
  EXPECT_FALSE(view->OnMarketCommand(1000)) << "past the last class";
  // A refused command leaves the shown class as it was.
  EXPECT_EQ(view->GetMainIndex(), 0);

  // A block of the block push: the union of the classes it names.
  ASSERT_EQ(view->SelectClass(TabOf(128), 0), 1);
  EXPECT_EQ(view->GetStockTable().GetCount(), frame.directory.GetStockTableAt(128, 0)->GetCount());
  // Without this, two empty tables would satisfy the comparison of counts above.
  EXPECT_GT(view->GetStockTable().GetCount(), 0);

  // A class that cannot be loaded answers 0 and leaves the rows.
  const int rows = view->GetTable().GetRowCount();
  EXPECT_EQ(view->SelectClass(TabOf(129), 0), 0);
  EXPECT_EQ(view->GetTable().GetRowCount(), rows);
}

TEST_F(QuoteListTest, UserBlocksComeFromTheirFileAndRowsLeaveIt) {
  ASSERT_EQ(view->SelectClass(TabOf(131), 0), 1);
  ASSERT_EQ(view->GetStockTable().GetCount(), 2);
  EXPECT_EQ(view->GetTable().GetSelectedMarket(), 131);
  std::string title;
  view->GetTable().GetTitle(title);
  EXPECT_EQ(title, "My-List");

  // The context menu of a selected row offers to delete it from the block.
  QMenu menu;
  view->GetTable().BuildContextMenu(menu);
  const QList<QAction*> actions = menu.actions();
  // An assertion rather than an expectation, because the lines below index the first three
  // actions.
  ASSERT_GE(actions.size(), 3);
  EXPECT_EQ(actions[0]->text(), QStringLiteral("从自选股(My-List)中删除"));
  EXPECT_EQ(actions[1]->text(), QStringLiteral("导出到&Excel文件..."));
  ASSERT_NE(actions[2]->menu(), nullptr);
  const QList<QAction*> groups = actions[2]->menu()->actions();
  // Numbered as the add commands count the blocks, group-全部 entries included.
  ASSERT_EQ(groups.size(), 4);
  EXPECT_EQ(groups[0]->text(), QStringLiteral("(&1)My-List"));
  EXPECT_TRUE(groups[2]->isSeparator());
  EXPECT_EQ(groups[3]->data().toUInt(), unsigned{ID_USER_STOCK_SETTINGS});

  StockEntry31 selected;
  // The delete command works on the selected row, so the test stops here if loading the block
  // selected none.
  ASSERT_TRUE(view->GetTable().GetSelectedStock(selected));
  EXPECT_TRUE(view->OnCommand(ID_QUOTE_DELETE_USER_STOCK));
  EXPECT_EQ(view->GetStockTable().GetCount(), 1);
  EXPECT_EQ(view->GetTable().GetRowCount(), 1);
  // A second reader over the same folder, so that the entries compared are those in the file and
  // not the list the view has just shortened.
  CUserStocks lists(frame.programFolder, frame.directory);
  ASSERT_TRUE(lists.Open(kUserListUserBlocks));
  ASSERT_TRUE(lists.LoadSection("My-List"));
  // What is left is the second stock, which shows that the selected row after loading was the
  // first one.
  EXPECT_EQ(lists.GetEntries(), (std::vector<std::string>{UserListEntry(second)}));
}

TEST_F(QuoteListTest, TheBoardOfTheSettingsIsShownFirst) {
  const MarketTable* market = frame.directory.GetMarketAt(1);
  {
    CIniFile config(GetConfigIniPath(frame.programFolder));
    // WriteString takes the value first, then the key and the section, while ReadString below
    // takes the key, the section and a default. The market name goes under Type and the class name
    // under Block.
    EXPECT_TRUE(config.WriteString(market->GetName(), "Type", "BoardSet"));
    EXPECT_TRUE(config.WriteString(market->GetStockTableAt(2)->GetName(), "Block", "BoardSet"));
  }
  // The stored board is taken only while the list is empty, which is why no class is selected
  // before this call.
  EXPECT_GT(view->ReloadStocks(), 0);
  EXPECT_EQ(view->GetMainIndex(), 1);
  EXPECT_EQ(view->GetClassIndex(), 2);

  // Set as home page: the shown class and its market go back to the settings.
  view->SelectClass(0, 1);
  EXPECT_TRUE(view->OnCommand(ID_SET_HOME_PAGE));
  const CIniFile config(GetConfigIniPath(frame.programFolder));
  EXPECT_EQ(config.ReadString("Type", "BoardSet", ""), frame.directory.GetMarketAt(0)->GetName());
  EXPECT_EQ(config.ReadString("Block", "BoardSet", ""), frame.directory.GetMarketAt(0)->GetStockTableAt(1)->GetName());
}

TEST_F(QuoteListTest, KeysOpenViewsAndRankingRowsSort) {
  ASSERT_EQ(view->SelectClass(0, 1), 1);
  frame.calls.clear();
  view->HandleKeyDown(VK_RETURN, 0);
  view->HandleKeyDown(VK_F10, 0);
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"OpenView 6", "OpenView 0"}));
  // Looks at the request F10 left behind, as it was the last key: it carries the one selected
  // stock and not the whole list.
  EXPECT_EQ(frame.lastRequest.stocks.GetCount(), 1);

  // Ctrl+Z hands the rows to the mini window with the selected row
  // current; Z alone does not.
  StockEntry31 selected;
  // The code is read before the keys are sent, so the expected call can name the stock. The code
  // field is copied by its length of six and needs no terminating zero.
  ASSERT_TRUE(view->GetTable().GetSelectedStock(selected));
  frame.calls.clear();
  view->HandleKeyDown('Z', 0);
  view->HandleKeyDown('Z', kKeyControl);
  // The expected text ends in the row position and the list size, such as 0/40 for the first of 40
  // rows. A count of exactly 1 covers both keys: it would be 2 if Z alone also opened the window.
  EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(),
                       "MiniWindow " + std::string(selected.key.code, 6) + " 0/" +
                           std::to_string(view->GetStockTable().GetCount())),
            1);

  // The part after the tab, less the ending 排名, is the caption to sort by: here 最新.
  EXPECT_TRUE(view->SortByRankingText(".209\t最新排名"));
  ASSERT_NE(view->GetTable().GetSortColumn(), nullptr);
  EXPECT_EQ(view->GetTable().GetSortColumn()->GetCaption(), "最新");
  // A wizard row naming a class shows it by change, highest first.
  view->ShowClassRow(1, 1, 2, -1);
  EXPECT_EQ(view->GetMainIndex(), 1);
  EXPECT_EQ(view->GetClassIndex(), 2);
  EXPECT_EQ(view->GetTable().GetSortColumn(), view->GetTable().GetChangeColumn());
  EXPECT_TRUE(view->GetTable().IsSortDescending());
  // Two malformed rows: the first has no tab character, and the second has nothing left once the
  // ending is taken off.
  EXPECT_FALSE(view->SortByRankingText(".209"));
  EXPECT_FALSE(view->SortByRankingText(".209\t排名"));
  EXPECT_FALSE(view->close()) << "the quote list ignores its close box";

  // The statistics row follows the command, and the setting keeps it.
  const bool shown = (view->GetTable().GetStyle() & kTableStatRow) != 0;
  EXPECT_TRUE(view->OnCommand(ID_QUOTE_STAT_ROW));
  EXPECT_EQ((view->GetTable().GetStyle() & kTableStatRow) != 0, !shown);
  EXPECT_EQ(CConfigIni(frame.programFolder).GetQuoteShowStatRow(), shown ? 0 : 2048);
}

}  // namespace

namespace {

TEST_F(QuoteListTest, TheOptionSheetOpensOnceAndIsForgottenWhenClosed) {
  EXPECT_TRUE(view->OnCommand(ID_PROPERTIES));
  COptPropSheet* sheet = view->GetOptionSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->windowTitle(), QStringLiteral("动态显示牌画面设置"));
  ASSERT_EQ(sheet->GetPageCount(), 4);
  EXPECT_EQ(sheet->GetPage(0)->GetDialogId(), CQuoteOptDlg::IDD);
  EXPECT_EQ(sheet->GetPage(1)->GetDialogId(), COtherUIOptDlg::IDD);
  EXPECT_EQ(sheet->GetPage(2)->GetDialogId(), CTableOptDlg::IDD);
  EXPECT_EQ(sheet->GetPage(3)->GetDialogId(), CSetCellRectDlg::IDD);
  view->OnCommand(ID_PROPERTIES);
  EXPECT_EQ(view->GetOptionSheet(), sheet) << "a second command while it is open does nothing";
  // The view holds the sheet in a QPointer, which becomes null by itself when the sheet is
  // deleted; that is what lets the command open a new one afterwards.
  delete sheet;
  EXPECT_EQ(view->GetOptionSheet(), nullptr);
  view->OnCommand(ID_PROPERTIES);
  // Compares with null only, since a new sheet may be allocated at the address of the deleted one.
  EXPECT_NE(view->GetOptionSheet(), nullptr);
}

// The grid lines chosen on the sheet's first page, reached from the list's
// right-click menu, are those of the list at the next start.
TEST_F(QuoteListTest, GridLinesChosenOnTheSheetAreKeptForTheNextStart) {
  CQuoteOptDlg* page = OpenSheetWithTheMouse();
  ASSERT_NE(page, nullptr);
  auto* horizontal = platform::FindControlAs<QCheckBox>(page, CQuoteOptDlg::IDC_HLINES);
  ASSERT_NE(horizontal, nullptr);
  // The click below toggles the box, so it turns the lines off only if they are on to begin with.
  ASSERT_TRUE(horizontal->isChecked());
  // Aims near the left edge, where the check mark is. A QCheckBox reacts only over its mark and
  // text, so a click in the middle of a wide one could miss.
  QTest::mouseClick(horizontal, Qt::LeftButton, {}, QPoint(4, horizontal->height() / 2));
  EXPECT_FALSE(horizontal->isChecked());
  EXPECT_EQ(view->GetTable().GetStyle() & kTableHLines, 0u);

  // A second view over the same frame and folder stands for the next start: it shares no table
  // with the first, so the missing lines can come only from what was stored.
  ListView next(frame);
  next.SetListDirectory(&frame.directory);
  next.OnInitialUpdate(nullptr, nullptr);
  EXPECT_EQ(next.GetTable().GetStyle() & kTableHLines, 0u);
  // Only the horizontal lines were switched off; the vertical ones must not go with them.
  EXPECT_NE(next.GetTable().GetStyle() & kTableVLines, 0u);
}

// A colour picked with the mouse on the sheet goes into the frame's scheme,
// and the list draws its stock names in it at once.
TEST_F(QuoteListTest, ANameColourPickedOnTheSheetIsDrawnAtOnce) {
  ASSERT_EQ(view->SelectClass(0, 1), 1);
  CQuoteOptDlg* page = OpenSheetWithTheMouse();
  ASSERT_NE(page, nullptr);
  CQuoteTable& table = view->GetTable();
  const RECT column = table.FindColumn("名字")->m_rect;
  const RECT cells = table.GetCellRect();
  // The name column over the first five rows, so the colour is looked for only where stock names
  // are drawn.
  const RECT names{column.left, cells.top, column.right, cells.top + 5 * table.GetRowHeight()};
  const COLORREF pink = ColourPalette::Entry(24).colour;
  // The colour must be absent beforehand, or the count at the end would prove nothing.
  ASSERT_EQ(hollis::test::CountPixels(view->grab().toImage(), names, pink, hollis::test::kTextTolerance), 0);

  auto* button = platform::FindControlAs<CColorButton>(page, 1004);  // "股票名称"
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  CColourPopup* popup = button->GetPopup();
  ASSERT_NE(popup, nullptr);
  QTest::mouseMove(popup, popup->CellRect(24).center());
  QTest::mouseClick(popup, Qt::LeftButton, {}, popup->CellRect(24).center());
  // The names' colour is entry 43 of the frame's scheme; checking it separately tells a choice
  // that was not stored from one that was not drawn.
  EXPECT_EQ(frame.GetScheme().GetColor(43), pink);
  const QImage image = view->grab().toImage();
  // Saved before the pixels are counted, so a failing count leaves a picture to look at.
  EXPECT_TRUE(hollis::test::SaveScreenshot(image, "quote_list_pink_names.png"));
  EXPECT_GT(hollis::test::CountPixels(image, names, pink, hollis::test::kTextTolerance), 20);
}

// The sheet's other page reaches the view: the tab strip takes the style,
// and the page-turn interval is kept unless it is 1 to 9 seconds.
// Every save of the list that the user starts while the disk is full: the
// default quote page chosen on the sheet, 设为首页, a stock added to a
// user block from the menu or with Insert, and a row deleted from a user
// block. Each says so in its own words
// (a failed add is no "already listed"), leaves the file whole, and shows
// nothing the file does not hold.
TEST_F(QuoteListTest, ASaveThatCannotBeWrittenIsToldAndLeavesTheFileWhole) {
  const MarketTable* market = frame.directory.GetMarketAt(1);
  {
    // The board is stored before the sheet is opened, because the page fills its combos from it.
    // Market 1 and class 2 leave room above both choices, so the Up key really changes each combo.
    CIniFile config(GetConfigIniPath(frame.programFolder));
    ASSERT_TRUE(config.WriteString(market->GetName(), "Type", "BoardSet"));
    ASSERT_TRUE(config.WriteString(market->GetStockTableAt(2)->GetName(), "Block", "BoardSet"));
  }
  CQuoteOptDlg* page = OpenSheetWithTheMouse();
  ASSERT_NE(page, nullptr);
  auto* markets = platform::FindControlAs<QComboBox>(page, CQuoteOptDlg::IDC_MARKET);
  auto* classes = platform::FindControlAs<QComboBox>(page, CQuoteOptDlg::IDC_CLASS);
  ASSERT_EQ(markets->currentIndex(), 1);
  ASSERT_EQ(classes->currentIndex(), 2);
  const QPoint firstRow(view->GetTable().GetCellRect().left + 20, view->GetTable().GetCellRect().top + 5);
  const std::string config = GetConfigIniPath(frame.programFolder);
  const std::string lists = frame.programFolder + "/config/UserDef.ini";
  // The page's combos show the stored board again.
  const auto boardShown = [&] {
    EXPECT_EQ(markets->currentIndex(), 1);
    EXPECT_EQ(classes->currentIndex(), 2);
  };
  // Set by the timer callback inside the Insert case and read by its check after the dialog has
  // gone, so it has to live outside both.
  bool stayedOpen = false;
  struct Case {
    const char* what;
    std::string file;
    const char* text;
    std::function<void()> act;
    std::function<void()> check;
  };
  // The order counts. The lambdas act on the one view, and the last case switches to the user
  // block 131, while the check of the Insert case requires that this block is not shown.
  const Case cases[] = {
      {"a market of the default quote page", config, CQuoteOptDlg::kSaveBoardFailedText,
       [&] { QTest::keyClick(markets, Qt::Key_Up); }, boardShown},
      {"a class of the default quote page", config, CQuoteOptDlg::kSaveBoardFailedText,
       [&] { QTest::keyClick(classes, Qt::Key_Up); }, boardShown},
      {"设为首页", config, "首页设置无法保存到config.ini。",
       [&] { EXPECT_TRUE(hollis::test::RightClickAndChoose(*view, firstRow, QStringLiteral("设为首页"))); }, {}},
      {"a user block of the menu", lists, CUserStocks::kSaveFailedText,
       [&] {
         EXPECT_TRUE(hollis::test::RightClickAndFollow(*view, firstRow,
                                         {QStringLiteral("加入自选股\tInsert"), QStringLiteral("(1)My-List")}));
       },
       [&] { EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(), "ReloadHomeUserStocks"), 0); }},
      {"Insert", lists, CUserStocks::kSaveFailedText,
       [&] {
         // Queued before the key is sent, because Insert opens a modal dialog and keyClick does
         // not return until it closes. The callback runs in the dialog's own event loop.
         QTimer::singleShot(0, [&] {
           auto* dialog = qobject_cast<CAdd2SelStksDlg*>(QApplication::activeModalWidget());
           ASSERT_NE(dialog, nullptr);
           auto* blocks = platform::FindControlAs<QListWidget>(dialog, CAdd2SelStksDlg::IDC_LIST);
           const QRect item = blocks->visualItemRect(blocks->item(0));
           // The item's rectangle is in viewport coordinates, so the click goes to the viewport
           // and not to the list widget.
           QTest::mouseClick(blocks->viewport(), Qt::LeftButton, {}, item.center());
           QTest::mouseClick(platform::FindControlAs<QPushButton>(dialog, 1), Qt::LeftButton);
           // Taken between the two clicks: button 1 is OK, whose save fails and must leave the
           // dialog open with the block still chosen, and button 2 is Cancel, which ends the modal
           // loop so that the test goes on.
           stayedOpen = dialog->isVisible() && blocks->currentItem() == blocks->item(0);
           QTest::mouseClick(platform::FindControlAs<QPushButton>(dialog, 2), Qt::LeftButton);
         });
         QTest::keyClick(view.get(), Qt::Key_Insert);
       },
       [&] {
         EXPECT_TRUE(stayedOpen) << "the dialog stays open on the chosen block";
         EXPECT_NE(view->GetTable().GetSelectedMarket(), 131);
       }},
      {"从自选股删除", lists, CUserStocks::kSaveFailedText,
       [&] {
         // The block is loaded while writing is already blocked, which works because showing it
         // only reads its file.
         ASSERT_EQ(view->SelectClass(TabOf(131), 0), 1);
         EXPECT_TRUE(hollis::test::RightClickAndChoose(*view, firstRow, QStringLiteral("从自选股(My-List)中删除")));
       },
       [&] {
         EXPECT_EQ(view->GetStockTable().GetCount(), 2);
         EXPECT_EQ(view->GetTable().GetRowCount(), 2) << "the row stays";
       }},
  };
  ASSERT_EQ(view->SelectClass(0, 1), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is read before the action, so the later comparison covers the whole content and
    // would notice a file cut short or emptied by the failed save.
    const std::string stored = hollis::test::ReadFile(c.file);
    frame.calls.clear();
    // Takes the message boxes in place of a user, and is made anew for each case so that boxes of
    // earlier cases are not counted.
    platform::ScriptedMessageBoxes boxes;
    {
      // The fault lasts for the action alone. It ends with the inner block, before the file is
      // read again and the checks run.
      const platform::WriteFault fault(frame.programFolder);
      c.act();
    }
    std::vector<std::string> texts;
    for (const platform::MessageBoxRequest& box : boxes.Shown()) texts.push_back(box.text);
    EXPECT_EQ(texts, std::vector<std::string>{c.text}) << "one failure, one box";
    EXPECT_EQ(hollis::test::ReadFile(c.file), stored);
    // The home page case has no check, and calling an empty std::function would throw.
    if (c.check) c.check();
  }
}

TEST_F(QuoteListTest, TheOtherPageSetsTheTabStyleAndThePageTurn) {
  view->OnCommand(ID_PROPERTIES);
  auto* page = qobject_cast<COtherUIOptDlg*>(view->GetOptionSheet()->GetPage(1));
  ASSERT_NE(page, nullptr);
  auto* style = platform::FindControlAs<QCheckBox>(page, COtherUIOptDlg::IDC_TAB_STYLE);
  ASSERT_NE(style, nullptr);
  const int before = Tabs().GetStyle();
  style->click();
  EXPECT_NE(Tabs().GetStyle(), before);
  // The checked box stands for style 1 and the unchecked one for 2, so whichever way the click
  // turned it, the strip must agree.
  EXPECT_EQ(Tabs().GetStyle(), style->isChecked() ? 1 : 2);

  auto* seconds = platform::FindControlAs<QLineEdit>(page, CPageSecondsEdit::IDC_PAGE_SECONDS);
  ASSERT_NE(seconds, nullptr);
  seconds->setText("15");
  // Called directly because setText is not typing: Qt emits neither textEdited nor editingFinished
  // for it.
  page->OnPageSecondsChanged();
  EXPECT_EQ(CConfigIni(frame.programFolder).GetQuotePageDownCount(), 15);
  platform::ScriptedMessageBoxes boxes;
  // Five lies in the refused range of 1 to 9. The page says so in one box, puts the last accepted
  // 15 back in the field, and config.ini keeps 15.
  seconds->setText("5");
  page->OnPageSecondsChanged();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "最小秒数为10秒, 如不自动翻页请设为0秒.");
  EXPECT_EQ(seconds->text(), QStringLiteral("15"));
  EXPECT_EQ(CConfigIni(frame.programFolder).GetQuotePageDownCount(), 15);
}

}  // namespace

namespace {

TEST_F(QuoteListTest, BlocksAreAssembledFromTheKeptPushWithinItsBounds) {
  const std::vector<std::uint8_t> push = demo.BuildBlockTable();
  StockTable block;
  ASSERT_TRUE(AssembleBlock(push, 0, frame.directory, block));
  EXPECT_EQ(block.GetCount(), frame.directory.GetStockTableAt(128, 0)->GetCount());
  EXPECT_EQ(block.GetName(), frame.directory.GetStockTableAt(128, 0)->GetName());

  // Each fault of the push refuses the block.
  const auto withBlock0 = [&](auto change) {
    // Works on a copy, so each case has just its own fault. The record is moved out and back with
    // memcpy because its place in the byte buffer need not be aligned for the struct.
    std::vector<std::uint8_t> bad = push;
    BlockRecord23 record;
    std::memcpy(&record, bad.data() + kBlockTableBlockOffset, sizeof(record));
    change(record);
    std::memcpy(bad.data() + kBlockTableBlockOffset, &record, sizeof(record));
    return bad;
  };
  // Indices start at 0, so the block count is itself the first index past the end.
  const std::int16_t blocks = ReadAt<std::int16_t>(push.data(), kBlockTableCountOffset);
  std::vector<std::uint8_t> negativeCount = push;
  WriteAt(negativeCount.data(), kBlockTableCountOffset, std::int16_t{-1});
  // Ends ten bytes after the start of the block records, so the count still promises blocks whose
  // bytes are gone.
  const std::vector<std::uint8_t> cut(push.begin(), push.begin() + kBlockTableBlockOffset + 10);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int index;
  };
  const Case cases[] = {
      {"past the last block", push, blocks},
      {"negative index", push, -1},
      {"negative count", negativeCount, 0},
      {"cut inside the blocks", cut, 0},
      {"members past the list", withBlock0([](BlockRecord23& r) { r.memberCount = 30000; }), 0},
      {"negative first member", withBlock0([](BlockRecord23& r) { r.firstMember = -1; }), 0},
  };
  for (const Case& c : cases) EXPECT_FALSE(AssembleBlock(c.bytes, c.index, frame.directory, block)) << c.name;

  // A block left empty by a push that came before its classes is
  // assembled when it is shown.
  frame.directory.GetMarket(128)->SetStockTable(0, std::make_unique<StockTable>());
  // The written return type is needed: without it the lambda would return a copy, and the
  // reference the source hands out would point to a destroyed temporary.
  view->SetBlockSource([&push]() -> const std::vector<std::uint8_t>& { return push; });
  ASSERT_EQ(view->SelectClass(TabOf(128), 0), 1);
  EXPECT_GT(view->GetStockTable().GetCount(), 0);
  // The assembled stocks are also put back into the directory, not only into the view's own list.
  EXPECT_EQ(frame.directory.GetStockTableAt(128, 0)->GetCount(), view->GetStockTable().GetCount());
}

}  // namespace

namespace {

TEST_F(QuoteListTest, AResizeThatShowsMoreRowsSubscribesThem) {
  ASSERT_EQ(view->SelectClass(0, 1), 1);
  // Grabbing paints the view, which settles the number of visible rows, and the event run after it
  // clears queued work that would otherwise show up in the calls counted below.
  view->grab();
  QCoreApplication::processEvents();
  const int rows = view->GetTable().GetVisibleRows();
  frame.calls.clear();
  view->resize(900, 900);
  view->grab();
  EXPECT_GT(view->GetTable().GetVisibleRows(), rows);
  EXPECT_TRUE(frame.calls.empty()) << "not from inside the painting";
  // The subscription is queued during painting and runs from the event loop; one resize gives
  // exactly one, even though more than one row came into view.
  QCoreApplication::processEvents();
  EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(), "SubscribeQuotes"), 1);
}

}  // namespace

namespace {

TEST_F(QuoteListTest, ExportWritesTheShownColumnsOfTheList) {
  ASSERT_EQ(view->SelectClass(0, 1), 1);
  // The path the view gets in answer to its save question; the name it proposed is recorded and
  // checked below.
  view->answer = hollis::test::MakeTempDir() + "/list.xlsx";
  EXPECT_TRUE(view->OnCommand(ID_QUOTE_EXPORT_EXCEL));
  std::string title;
  view->GetTable().GetTitle(title);
  EXPECT_EQ(view->proposed, (std::vector<std::string>{title + ".xlsx"}));
  hollis::test::XlsxSheet sheet;
  ASSERT_TRUE(hollis::test::ReadXlsx(view->answer, sheet));
  EXPECT_EQ(sheet.name, title);
  const CQuoteTable& table = view->GetTable();
  ASSERT_GT(table.GetRowCount(), 0);
  // The first 26 exported columns, A to Z: the caption, then row 1.
  char letter = 'A';
  // The letter advances only for shown columns, so the sheet has no gaps: with the second column
  // hidden, the third is exported as B. Stopping after Z keeps the cell names to one letter.
  for (int i = 0; i < table.GetColumnCount() && letter <= 'Z'; ++i) {
    const CGridColProp* column = table.GetColumn(i);
    if (!column->IsShown()) continue;
    const std::string cell(1, letter++);
    EXPECT_EQ(sheet.cells[cell + "1"], column->GetCaption()) << cell;
    EXPECT_EQ(sheet.cells[cell + "2"], column->FormatCellForExport(0)) << cell;
  }
  // Row 1 holds the captions, so the last stock is one row further down: with 10 stocks it is B11.
  // Its cell must be stored as text, not as a number.
  EXPECT_EQ(sheet.textCells.count("B" + std::to_string(table.GetRowCount() + 1)), 1u);
}

// The cell of the first exported row under the caption (captions are in
// row 1); empty when no column has it.
std::string FirstRowCellOf(const hollis::test::XlsxSheet& sheet, const std::string& caption) {
  // Splits a cell name into letters and row: a caption found in AB1 gives AB2. The row must be
  // exactly 1, so an equal text in a stock's row, such as F12, is not taken for a caption.
  for (const auto& [cell, text] : sheet.cells) {
    const std::size_t digits = cell.find_first_of("0123456789");
    if (text == caption && cell.substr(digits) == "1") return cell.substr(0, digits) + "2";
  }
  return std::string();
}

// A fall keeps its minus in the sheet: a change's text is the colour mark
// followed by the value with its own sign, and only the mark goes; a price
// loses its mark and stays positive.
TEST_F(QuoteListTest, AFallingStockExportsItsChangeNegativeAndItsPricePositive) {
  ASSERT_EQ(view->SelectClass(0, 1), 1);
  ASSERT_GT(view->GetTable().GetRowCount(), 0);
  // A fall from 10.0 to 9.5: the change is -0.5, which is -5% of the previous close. The open
  // equals the previous close, so it has neither risen nor fallen.
  ShowFirstRowQuote(10.0f, 10.0f, 10.0f, 9.5f, 9.5f);
  view->answer = hollis::test::MakeTempDir() + "/fall.xlsx";
  EXPECT_TRUE(view->OnCommand(ID_QUOTE_EXPORT_EXCEL));
  hollis::test::XlsxSheet sheet;
  ASSERT_TRUE(hollis::test::ReadXlsx(view->answer, sheet));
  struct Case {
    const char* caption;
    double number;
  } cases[] = {{"涨跌", -0.5}, {"涨幅%", -5.0}, {"最新", 9.5}, {"最低", 9.5}, {"今开", 10.0}};
  for (const Case& c : cases) {
    const std::string cell = FirstRowCellOf(sheet, c.caption);
    ASSERT_FALSE(cell.empty()) << c.caption;
    // Asserts that the cell is numeric before its value is read, since operator[] would add a
    // missing cell as 0.
    ASSERT_EQ(sheet.numbers.count(cell), 1u) << c.caption << " " << sheet.cells[cell];
    EXPECT_DOUBLE_EQ(sheet.numbers[cell], c.number) << c.caption;
  }
}

// 导出到Excel文件 from the list's context menu writes each figure as the
// table shows it: a number cell holds 71.49 for a shown 71.49, not the
// sixteen digits of its nearest double (71.48999999999999).
TEST_F(QuoteListTest, ExportedNumbersHoldTheFiguresTheTableShows) {
  ASSERT_EQ(view->SelectClass(0, 1), 1);
  CQuoteTable& table = view->GetTable();
  ASSERT_GT(table.GetRowCount(), 0);
  ShowFirstRowQuote(70.93f, 71.2f, 71.49f, 70.83f, 71.49f);
  view->answer = hollis::test::MakeTempDir() + "/figures.xlsx";
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  const RECT cells = table.GetCellRect();
  // The item is named without the & that its action text carries for the shortcut key.
  ASSERT_TRUE(hollis::test::RightClickAndChoose(*view, QPoint(cells.left + 20, cells.top + table.GetRowHeight() / 2),
                                                QStringLiteral("导出到Excel文件...")));
  // Waits until the view has opened the exported file, which tells that it is written; reading it
  // earlier could find it missing or incomplete.
  ASSERT_TRUE(platform::WaitUntil([&] { return !view->opened.empty(); }, 5000));
  hollis::test::XlsxSheet sheet;
  ASSERT_TRUE(hollis::test::ReadXlsx(view->answer, sheet));
  // Makes sure the loop below has figures to judge; a sheet holding only text would pass it
  // unnoticed.
  ASSERT_GT(sheet.numbers.size(), 20u);
  std::vector<std::string> noisy;
  for (const auto& [cell, number] : sheet.numbers) {
    char shortest[32];
    // to_chars gives the fewest digits that read back as the same double and writes no terminating
    // zero, hence the end pointer. A cell holding 71.50 would be reported too, as the shortest
    // form is 71.5.
    const std::string figure(shortest, std::to_chars(shortest, shortest + sizeof shortest, number).ptr);
    if (sheet.cells[cell] != figure) noisy.push_back(cell + "=" + sheet.cells[cell]);
  }
  // The message is built only when the expectation fails, so front is not called on an empty list.
  EXPECT_TRUE(noisy.empty()) << noisy.size() << " cells, the first " << noisy.front();
  EXPECT_EQ(sheet.cells[FirstRowCellOf(sheet, "最新")], "71.49");
}

TEST_F(QuoteListTest, TheTablePagesWorkOnTheQuoteTable) {
  CQuoteTable& table = view->GetTable();
  CSetCellRectDlg cells(view->GetScheme(), &table, view.get());
  cells.OnInitDialog();
  EXPECT_EQ(cells.GetRowHeight(), 20);
  cells.OnHScroll(CSetCellRectDlg::SB_THUMBTRACK, 50, cells.GetRowHeightSlider());
  // The default of -1 tells a key that was not written from a stored number. Tracking the slider
  // stores the height at once, without an OK.
  EXPECT_EQ(CIniFile(GetConfigIniPath(frame.programFolder)).ReadInt("CellHeight", "动态显示牌", -1), 50);
  // The page wrote to the file only; laying the table out again is what brings the value into it.
  table.CalcLayout(nullptr);
  EXPECT_EQ(table.GetCellHeightPercent(), 50) << "the table reads what the page stored";

  CTableOptDlg chooser(view->GetScheme(), &table, view.get());
  chooser.OnInitDialog();
  ASSERT_GT(chooser.GetList()->count(), 1);
  chooser.OnOK();
  std::string section;
  // The section depends on the list type, so the layout has to be looked up under the type now
  // shown.
  table.GetSectionName(section, view->GetListType());
  std::vector<std::string> keys;
  CIniFile(CTable::GetSettingsPath()).GetKeys(section, keys);
  // OK writes one key for each column in the list, in the list's order, so both the count and the
  // first key can be compared.
  EXPECT_EQ(static_cast<int>(keys.size()), chooser.GetList()->count());
  EXPECT_EQ(keys.front(), chooser.GetList()->item(0)->text().toStdString());
}

}  // namespace
