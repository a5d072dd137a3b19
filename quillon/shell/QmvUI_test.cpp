// The skinned chrome: hit test, caption buttons, tabs from tab.ini, the
// menu bar's mouse handling, and the picture of the skinned main frame.
#include "quillon/shell/QmvUI.h"

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/CodePage.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/qt/EventLoop.h"
#include "platform/RegistryKeys.h"
#include "quillon/shell/MainFrame.h"
#include "quillon/shell/ResourceFiles.h"
#include "testing/BuiltinScheme.h"
#include "testing/ImageProbe.h"

namespace {

using UI::ChromeTab;
using UI::MenuBarItem;

// The tests write tab.ini and the client's program file under this folder and pass the same folder
// to ReadTabs and Attach, so the chrome reads what they wrote.
std::string Folder() { return platform::ProgramFolder(); }

// The parent directories are made first because an output stream creates only the file. Binary
// mode keeps the bytes as given, which matters for text already converted to the ANSI code page.
// The temporary stream closes at the end of its statement, so the file is complete on return.
void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Each call overwrites the registry value, but `installed` only ever adds the program file:
// passing false does not remove one left by an earlier call. The not-installed case must therefore
// come first in a test.
void EnableMessaging(const char* value, bool installed) {
  platform::RegKey key;
  ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, platform::kQuoteSiteKey), platform::kRegSuccess);
  ASSERT_EQ(key.SetStringValue("QmvT", value), platform::kRegSuccess);
  if (installed) WriteFile(Folder() + "/lanyao/UcStar.exe", "x");
}

// Keeps one entry for each tab, with "" for an absent one, so a comparison checks positions as
// well as names.
std::vector<std::string> TabNames(const std::array<ChromeTab, UI::kTabCount>& tabs) {
  std::vector<std::string> names;
  for (const ChromeTab& tab : tabs) names.push_back(tab.name);
  return names;
}

// sendEvent delivers before it returns, so state the handler sets directly can be checked at once;
// work it posts needs processEvents first. As in real Qt events, `buttons` is the state after the
// event: left held after a press, nothing held after a release.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint at) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

// The chrome's rectangles are in pixels of the frame window. As the frame has no system border,
// their centres serve directly as widget positions for SendMouse.
QPoint Centre(const RECT& rect) { return platform::ToQRect(rect).center(); }

// A frame with the chrome and a menu of two popups and one command.
class ChromeTest : public ::testing::Test {
 protected:
  // Items 0 and 1 of the resulting bar have popups; item 2 is a plain command without one. The
  // width of 1000 is above kNarrowWidth, so the menu bar and the tabs are painted.
  void SetUp() override {
    fileMenu = frame.menuBar()->addMenu("系统");
    fileMenu->addAction("退出");
    frame.menuBar()->addMenu("功能")->addAction("行情");
    trade = frame.menuBar()->addAction("交易");
    chrome.Attach(frame, Folder(), false);
    frame.resize(1000, 600);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  }

  // Fetched anew at each use: the bar is rebuilt when the frame's menu changes, and a reference
  // kept across that could dangle. The index is not checked.
  const MenuBarItem& Item(int index) const { return chrome.GetMenuBarItems()[static_cast<size_t>(index)]; }

  // Declared before `chrome`, so the chrome is destroyed first, while the frame it is attached to
  // still exists. The menu bar owns what `fileMenu` and `trade` point to.
  QMainWindow frame;
  QMenu* fileMenu = nullptr;
  QAction* trade = nullptr;
  UI::CQmvUI chrome;
};

}  // namespace

TEST(ChromeGeometry, HitTestFindsButtonsMenuBordersAndCaption) {
  // Listed from left to right, so the close button is at index 2. The last number is the position
  // from the right, and gap, top and pressed keep their defaults.
  std::vector<UI::CaptionButton> buttons{{UI::HTREDUCE, {}, 2}, {UI::HTZOOM, {}, 1}, {UI::HTCLOSE, {}, 0}};
  // Close starts at 1000 − 8 − 16 = 976, maximise at 976 − 17 = 959 and minimise at 959 − 17 =
  // 942, which leaves one free column between neighbours.
  UI::LayoutCaptionButtons(buttons, 1000);
  EXPECT_EQ(buttons[2].rect, (RECT{976, 4, 992, 20}));
  EXPECT_EQ(buttons[1].rect, (RECT{959, 4, 975, 20}));
  EXPECT_EQ(buttons[0].rect, (RECT{942, 4, 958, 20}));
  std::vector<MenuBarItem> items(1);
  items[0].rect = RECT{125, 6, 160, 22};

  // The window stands away from the screen's origin, so a missing conversion would show: screen
  // (1080, 110) is window (980, 10), inside the close button. That row also lies in the 50-pixel
  // caption band, so buttons and menu items must win over HTCAPTION.
  const RECT window{100, 100, 1100, 700};
  // Row 149 is window row 49, the last of the caption band; row 150 is already outside. The
  // corners accept the outermost pixel, as at (100, 100), while the left side begins one pixel
  // further in, at x = 101.
  struct Case {
    int x, y, code;
  } cases[] = {
      {1080, 110, UI::HTCLOSE},   {1060, 110, UI::HTZOOM},     {1045, 110, UI::HTREDUCE},
      {230, 110, UI::HTMENU},     {100, 100, UI::HTTOPLEFT},   {1099, 100, UI::HTTOPRIGHT},
      {100, 699, UI::HTBOTTOMLEFT}, {1099, 699, UI::HTBOTTOMRIGHT}, {1098, 300, UI::HTRIGHT},
      {101, 300, UI::HTLEFT},     {500, 101, UI::HTTOP},       {500, 698, UI::HTBOTTOM},
      {500, 140, UI::HTCAPTION},  {500, 149, UI::HTCAPTION},   {500, 150, -1},
      {100, 300, -1},  // the edges compare strictly
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UI::ChromeHitTest(buttons, items, window, POINT{c.x, c.y}), c.code) << c.x << "," << c.y;
  }
}

TEST(ChromeGeometry, TabsStandRightToLeftWithTheSelectedOneTaller) {
  std::array<ChromeTab, UI::kTabCount> tabs;
  tabs[0].name = "行 情";
  tabs[2].name = "新闻";
  tabs[4].name = "论坛";
  // Tab 4 ends at 1000 − 80 = 920 and starts at 860. Each further named tab stands 63 to the left,
  // and the unnamed ones take no room. `selected` is an index into the array, so tab 2 gets top 5
  // where the others have 8.
  UI::LayoutTabs(tabs, 2, 1000);
  EXPECT_EQ(tabs[4].rect, (RECT{860, 8, 920, 26}));
  EXPECT_EQ(tabs[2].rect, (RECT{797, 5, 857, 26}));
  EXPECT_EQ(tabs[0].rect, (RECT{734, 8, 794, 26}));
  EXPECT_TRUE(tabs[1].rect.IsEmpty());
}

// The steps build on each other: registry values, the client's program file and tab.ini all stay
// in place for the calls that follow.
TEST(ChromeTabs, ComeFromTabIniAndTheMessagingClient) {
  // Nothing configured: the quotes and the firm's web site, whose address
  // the installation writes.
  platform::RegKey settings;
  settings.Create(platform::RegRoot::CurrentUser, platform::kHollisKey);
  ASSERT_EQ(settings.SetStringValue("FirmWebSite", "https://firm.example/"), platform::kRegSuccess);
  UI::TabSet set = UI::ReadTabs(Folder());
  EXPECT_EQ(TabNames(set.tabs), (std::vector<std::string>{"行 情", "岚曜网站", "", "", ""}));
  EXPECT_EQ(set.tabs[1].url, "https://firm.example/");
  EXPECT_FALSE(set.messaging);

  // Enabled in capitals but not installed: no messaging tab.
  EnableMessaging("ENABLE", false);
  EXPECT_FALSE(UI::ReadTabs(Folder()).messaging);
  // Installed too, and no tab.ini: the quotes and the messaging tab only.
  EnableMessaging("ENABLE", true);
  set = UI::ReadTabs(Folder());
  EXPECT_TRUE(set.messaging);
  // The firm's web site does not step in here although its address is still set: beside the
  // messaging tab the other places stay empty.
  EXPECT_EQ(TabNames(set.tabs), (std::vector<std::string>{"行 情", "岚曜通", "", "", ""}));

  std::string ini;
  // The types alternate 1, 0, 1, 0, so a tab that took its values from the wrong section would
  // show.
  for (int i = 1; i <= 4; ++i) ini += "[tab" + std::to_string(i) + "]\nname=页" + std::to_string(i) + "\nurl=http://x/" +
                                      std::to_string(i) + "\ntype=" + std::to_string(i % 2) + "\n";
  WriteFile(Folder() + "/config/tab.ini", platform::Utf8ToAnsi(ini));
  // With the messaging tab, tab4 has no place.
  set = UI::ReadTabs(Folder());
  // The messaging tab shifts the sections by one: [tab1] fills tab 2, hence type 1 there, and
  // [tab3] fills tab 4, hence the address ending in 3.
  EXPECT_EQ(TabNames(set.tabs), (std::vector<std::string>{"行 情", "岚曜通", "页1", "页2", "页3"}));
  EXPECT_EQ(set.tabs[4].url, "http://x/3");
  EXPECT_EQ(set.tabs[2].type, 1);
  // The program file is still there, so the setting alone removes the messaging tab and section i
  // moves back to tab i.
  EnableMessaging("off", true);
  set = UI::ReadTabs(Folder());
  EXPECT_EQ(TabNames(set.tabs), (std::vector<std::string>{"行 情", "页1", "页2", "页3", "页4"}));
}

TEST_F(ChromeTest, BuildsTheBarFromTheFrameMenuAndRunsATopLevelCommand) {
  ASSERT_EQ(chrome.GetMenuBarItems().size(), 3u);
  EXPECT_EQ(Item(0).rect.left, UI::kMenuLeft);
  EXPECT_EQ(Item(0).rect.top, UI::kMenuTop);
  EXPECT_EQ(Item(1).rect.left, Item(0).rect.right + 5);
  EXPECT_EQ(Item(2).caption, "交易");
  EXPECT_FALSE(frame.menuBar()->isVisible());

  QSignalSpy triggered(trade, &QAction::triggered);
  SendMouse(frame, QEvent::MouseMove, Centre(Item(2).rect));
  EXPECT_EQ(Item(2).state, MenuBarItem::kHot);
  EXPECT_EQ(chrome.GetRootMenuIndex(), 2);
  SendMouse(frame, QEvent::MouseButtonPress, Centre(Item(2).rect));
  // Lets work the press left in the event queue run before the command's effect is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(triggered.count(), 1);
  EXPECT_EQ(Item(2).state, MenuBarItem::kNormal);
  EXPECT_FALSE(chrome.IsTrackingPopup());

  // Leaving the bar turns the item back to normal.
  SendMouse(frame, QEvent::MouseMove, Centre(Item(2).rect));
  // Still within the caption, but to the right of the menu items.
  SendMouse(frame, QEvent::MouseMove, QPoint(600, 24));
  EXPECT_EQ(Item(2).state, MenuBarItem::kNormal);
  EXPECT_EQ(chrome.GetRootMenuIndex(), -1);

  // Rebuilt when the frame's menu changes.
  frame.menuBar()->addMenu("帮助")->addAction("关于");
  // The rebuild does not happen inside addMenu but from the event queue, so the new count needs
  // this call.
  QCoreApplication::processEvents();
  EXPECT_EQ(chrome.GetMenuBarItems().size(), 4u);
}

TEST_F(ChromeTest, ClickingAnOpenItemAgainTurnsItHotWithoutASecondPopup) {
  int shown = 0;
  QObject::connect(fileMenu, &QMenu::aboutToShow, [&] { ++shown; });
  SendMouse(frame, QEvent::MouseMove, Centre(Item(0).rect));
  SendMouse(frame, QEvent::MouseButtonPress, Centre(Item(0).rect));
  EXPECT_EQ(Item(0).state, MenuBarItem::kPressed);
  int stateWhileOpen = -1;
  // Set up after the press, yet it runs while the popup is open: the press only asks for the
  // popup, which opens from the event queue.
  QTimer::singleShot(0, [&] {
    // While the popup is open, the item is clicked again.
    EXPECT_TRUE(chrome.IsTrackingPopup());
    const QPoint at = frame.mapToGlobal(Centre(Item(0).rect));
    // The handler is called directly, with a screen point, rather than through a mouse event sent
    // to the frame. 0 means it handled the press itself.
    EXPECT_EQ(chrome.OnNcLButtonDown(UI::HTMENU, POINT{at.x(), at.y()}), 0);
    stateWhileOpen = Item(0).state;
    // Ends the popup's loop; without it the processEvents call below would not return.
    fileMenu->close();
  });
  // The first call runs the popup until it closes. The second runs whatever was queued meanwhile,
  // so that a second popup, if asked for, would be counted in `shown`.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(stateWhileOpen, MenuBarItem::kHot);
  EXPECT_FALSE(chrome.IsTrackingPopup());
}

// A press on a title opens its popup though no move onto the title came
// first (the pointer may enter the window and press at once); with the
// pointer resting on the title, each press after a closed popup opens it
// again.
TEST_F(ChromeTest, EveryPressOnATitleOpensItsPopup) {
  int shown = 0;
  QObject::connect(fileMenu, &QMenu::aboutToShow, [&] {
    ++shown;
    // Fires inside the popup's own loop, closing each popup right after it opens.
    QTimer::singleShot(0, fileMenu, [this] { fileMenu->close(); });
  });
  const QPoint title = Centre(Item(0).rect);
  for (int press = 1; press <= 3; ++press) {
    // The first press comes without the pointer having been placed on the title; from the second
    // on it rests there.
    if (press == 2) QCursor::setPos(frame.mapToGlobal(title));
    QTest::mouseClick(&frame, Qt::LeftButton, {}, title);
    // Waits for tracking to end as well, because a press while the popup still counts as open
    // would turn the item hot instead of opening the popup again.
    ASSERT_TRUE(platform::WaitUntil([&] { return shown == press && !chrome.IsTrackingPopup(); }, 10000))
        << "press " << press << " opened " << shown;
  }
}

// Something handled inside the popup's loop deletes the open menu: the
// loop ends without touching it, the chrome reports the popup closed and
// its bar follows the frame's menu.
TEST_F(ChromeTest, AMenuDeletedWhileItsPopupIsOpenEndsTheLoopSafely) {
  QSignalSpy closed(&chrome, &UI::CQmvUI::MenuClosed);
  // Becomes null when the menu is destroyed, which is how the poll below learns of the deletion;
  // `fileMenu` itself would dangle.
  const QPointer<QMenu> menu = fileMenu;
  bool deleted = false;
  QTimer poll;
  // Fires inside the popup's loop too. It does nothing until the menu is the active popup, and
  // nothing again once the menu is gone.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (deleted || !menu || QApplication::activePopupWidget() != menu) return;
    EXPECT_TRUE(chrome.IsMenuOpen());
    frame.menuBar()->removeAction(menu->menuAction());
    menu->deleteLater();
    // Carries out the deferred deletion now, while the popup's loop is still running, instead of
    // leaving its moment to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    deleted = !menu;
  });
  poll.start(10);
  QTest::mouseClick(&frame, Qt::LeftButton, {}, Centre(Item(0).rect));
  ASSERT_TRUE(platform::WaitUntil([&] { return deleted && closed.count() == 1; }, 10000));
  EXPECT_FALSE(chrome.IsTrackingPopup());
  EXPECT_FALSE(chrome.IsMenuOpen());
  // The bar follows on its own, later than MenuClosed, so it gets its own wait. One of three items
  // is gone, and the former item 1 is now item 0.
  ASSERT_TRUE(platform::WaitUntil([&] { return chrome.GetMenuBarItems().size() == 2u; }, 10000));
  EXPECT_EQ(Item(0).caption, "功能");
}

TEST_F(ChromeTest, MenuStillReactsAtExactly800PixelsButIsNotPainted) {
  frame.resize(800, 600);
  QCoreApplication::processEvents();
  SendMouse(frame, QEvent::MouseMove, Centre(Item(1).rect));
  EXPECT_EQ(Item(1).state, MenuBarItem::kHot);
  const QImage picture = frame.grab().toImage();
  // Only the chrome's grey where the item would be.
  const RECT item = Item(1).rect;
  // The count must equal the whole area, so a single pixel of text or highlight would fail the
  // test.
  EXPECT_EQ(hollis::test::CountPixels(picture, item, UI::kChromeBackground), item.Width() * item.Height());
}

TEST_F(ChromeTest, CaptionButtonActsOnlyWhenReleasedOverIt) {
  const QPoint close = Centre(chrome.GetCaptionButtons()[2].rect);
  SendMouse(frame, QEvent::MouseButtonPress, close);
  EXPECT_EQ(chrome.GetCapturedButton(), UI::HTCLOSE);
  EXPECT_TRUE(chrome.GetCaptionButtons()[2].pressed);
  SendMouse(frame, QEvent::MouseButtonRelease, QPoint(500, 300));
  // A close request queued by the release would take effect here, so the frame still being visible
  // shows that none was made.
  QCoreApplication::processEvents();
  EXPECT_TRUE(frame.isVisible());
  EXPECT_EQ(chrome.GetCapturedButton(), 0);
  for (const UI::CaptionButton& button : chrome.GetCaptionButtons()) EXPECT_FALSE(button.pressed);

  SendMouse(frame, QEvent::MouseButtonPress, close);
  SendMouse(frame, QEvent::MouseButtonRelease, close);
  QCoreApplication::processEvents();
  EXPECT_FALSE(frame.isVisible());
}

TEST_F(ChromeTest, TabClickSelectsTheTabAndOpensItsPage) {
  QSignalSpy web(&chrome, &UI::CQmvUI::WebTabClicked);
  QSignalSpy quotes(&chrome, &UI::CQmvUI::QuotesTabClicked);
  frame.grab();  // the tabs get their places when painted
  const ChromeTab& site = chrome.GetTabs()[1];
  // An empty rectangle has no useful centre, and the click below would land elsewhere.
  ASSERT_FALSE(site.rect.IsEmpty());
  SendMouse(frame, QEvent::MouseButtonPress, Centre(site.rect));
  EXPECT_EQ(chrome.GetSelectedTab(), 1);
  ASSERT_EQ(web.count(), 1);
  EXPECT_EQ(web[0][0].toInt(), 1);
  EXPECT_EQ(web[0][2].toString().toStdString(), site.url);
  // This rectangle dates from the last painting. Selecting a tab moves only its top, between 5 and
  // 8, so the centre hits it either way.
  SendMouse(frame, QEvent::MouseButtonPress, Centre(chrome.GetTabs()[0].rect));
  EXPECT_EQ(chrome.GetSelectedTab(), 0);
  EXPECT_EQ(quotes.count(), 1);
}

TEST(SkinnedMainFrame, ShowsTheCaptionMenuBarAndTabs) {
  shell::StartNotices notices;
  // The interface files go into the program folder before the frame is created on that same
  // folder.
  shell::ExtractUiFiles(shell::BuiltInResources{}, Folder(), notices);
  notices.Show();
  WriteFile(Folder() + "/config/tab.ini", platform::Utf8ToAnsi("[tab1]\nname=资讯\nurl=http://x/\n"));
  hollis::test::BuiltinScheme scheme;
  // Declared after `scheme`, so the frame is destroyed before the scheme it was given.
  shell::CMainFrame frame(Folder(), shell::QuoteLinkSettings{}, scheme);
  ASSERT_TRUE(frame.Create());
  for (const char* title : {"系统", "功能", "报价分析", "资讯"}) frame.menuBar()->addMenu(title)->addAction("x");
  frame.menuBar()->addAction("交易");
  frame.resize(1000, 600);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  // The menus were added after Create, so the queued rebuild of the bar has to run before the
  // picture is taken.
  QCoreApplication::processEvents();
  const QImage picture = frame.grab().toImage();
  ASSERT_TRUE(hollis::test::SaveScreenshot(picture, "main_frame_skinned.png"));

  using hollis::test::CountPixels;
  using hollis::test::PixelAt;
  // The grey caption strip and border; the contents start below the strip.
  EXPECT_EQ(PixelAt(picture, 110, 23), UI::kChromeBackground);
  EXPECT_EQ(PixelAt(picture, 1, 300), RGB(100, 100, 100));
  // Dark text in the first menu item, from x = 125.
  EXPECT_GT(CountPixels(picture, RECT{125, 6, 160, 22}, RGB(0, 0, 0), hollis::test::kTextTolerance), 5);
  // The selected quotes tab is light at its top, the other tab dark grey.
  const int right = 1000 - 80;
  // x = 827 is the middle of the quotes tab (797 to 857). Row 6 lies above the top of an
  // unselected tab, 8, so only the taller selected tab reaches it.
  EXPECT_EQ(PixelAt(picture, right - 63 - 30, 6), RGB(254, 254, 254));
  // x = 915 is inside tab 1 (860 to 920), and row 9 is just below its top edge.
  EXPECT_EQ(PixelAt(picture, right - 5, 9), RGB(153, 153, 153));
  // The close button's cross.
  EXPECT_GT(CountPixels(picture, RECT{976, 4, 992, 20}, RGB(50, 50, 50), 8), 5);
  // The logo picture is drawn at (10, 6).
  EXPECT_LT(CountPixels(picture, RECT{10, 6, 100, 21}, UI::kChromeBackground), 90 * 15);
}
