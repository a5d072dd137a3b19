// What the frame's end-to-end tests share: the program started in this
// process against the quote peer, its quote sites in the registry, and
// the hooks that answer for the user.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/Gdi.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/settings/HqSrvRegKey.h"
#include "quillon/objects/TabObj.h"
#include "quillon/quotes/QuotationView.h"
#include "quillon/shell/MainFrame.h"
#include "quillon/shell/VrelApp.h"
#include "quillon/techanalysis/TechAnaView.h"
#include "quillon/techanalysis/TechPanel.h"
#include "quillon/uikit/FontColor.h"
#include "testing/ImageProbe.h"
#include "testing/MenuClicks.h"
#include "testing/QuotePeer.h"
#include "testing/TestSupport.h"
#include "testing/WaitStretch.h"

namespace frametest {

inline constexpr int kWaitMs = 15000 * hollis::test::kWaitStretch;

struct SiteEntry {
  std::string name;
  int port;
};

// The quote-site list of the registry, as the installation writes it.
inline void WriteSites(const std::vector<SiteEntry>& sites, int current) {
  CHqSrvRegKey key;
  ASSERT_EQ(key.Open(false), platform::kRegSuccess);
  ASSERT_TRUE(key.SetHqServerCount(static_cast<int>(sites.size())));
  for (size_t i = 0; i < sites.size(); ++i) {
    const int n = static_cast<int>(i);
    ASSERT_TRUE(key.SetName(n, sites[i].name));
    ASSERT_TRUE(key.SetIP(n, "127.0.0.1"));
    ASSERT_TRUE(key.SetPort(n, sites[i].port));
    ASSERT_TRUE(key.SetUserName(n, "demo"));
  }
  ASSERT_TRUE(key.SetCurrentSel(current));
  ASSERT_TRUE(key.SetAutoConnect(1));
  ASSERT_TRUE(key.SetAutoReconnect(1));
}

inline std::string ProgramFile(const std::string& name) { return platform::ProgramFolder() + "/" + name; }

inline bool Exists(const std::string& path) { return !hollis::test::ReadFile(path).empty(); }

// Chooses a class of the quote list from its market tab's item menu, as
// the user does: a click on the tab's arrow, then the item.
inline bool ChooseClassFromTab(CQuotationView& list, int tab, const QString& item) {
  const QRect at = platform::ToQRect(list.GetTable().GetTabs()->GetTabRect(tab));
  return hollis::test::OpenAndRun(
      [&] { QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(at.right() - 4, at.center().y())); },
      [&](QMenu& menu) { return hollis::test::ChooseWithKeys(menu, item); });
}

class QuillonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A program folder of its own, also when the cases share a process.
    setenv("HOLLIS_PROGRAM_DIR", hollis::test::MakeTempDir("program").c_str(), 1);
    platform::RegKey list;
    ASSERT_EQ(list.Create(platform::RegRoot::CurrentUser, "Software\\Hollis"), platform::kRegSuccess);
    sim.ServeDemo();
    ASSERT_TRUE(sim.Start());
  }

  bool Start() {
    app = std::make_unique<shell::CVrelApp>(platform::ProgramFolder(), "/opt/hollis/Quillon", resources);
    if (!app->InitInstance({"-n"})) return false;
    frame = app->GetMainFrame();
    return frame != nullptr;
  }

  // The program started on the quote peer as the only site, its home list
  // priced; false when either did not happen.
  bool StartOnDemoSite() {
    WriteSites({{"demo", sim.Port()}}, 0);
    return !::testing::Test::HasFatalFailure() && Start() && WaitForQuotes();
  }

  CQuotationView* Home() { return static_cast<CQuotationView*>(frame->GetHomeView()); }

  // A connection after the first one is open and has logged in to quotes
  // (a slow machine may have seen refused attempts on the way, and the
  // information session may have connected after it).
  bool LoggedInAgain() const {
    for (int client = 1; client < sim.ClientCount(); ++client)
      if (sim.IsConnected(client) && sim.QuoteLoginOf(client)) return true;
    return false;
  }
  bool WaitForQuotes() {
    return platform::WaitUntil([&] { return Home() && Home()->GetPricedRows() > 0; }, kWaitMs);
  }
  // Whether the fixed file is asked and its answer still awaited.
  bool Asked(const char* name) const { return frame->GetDispatcher().GetAskedFiles().count(name) == 1; }
  // Ticks the frame's one-second timer until it asks the site for the
  // fixed file, and waits for the site's answer.
  bool AskedAndAnswered(const char* file) {
    for (int tick = 0; tick < 60 && !Asked(file); ++tick) frame->OnTimer(shell::CMainFrame::kTimer1);
    return Asked(file) && platform::WaitUntil([&] { return !Asked(file); }, kWaitMs);
  }

  void TearDown() override {
    if (app) app->ExitInstance();
    sim.Stop();
  }

  hqsim::HqSim sim;
  shell::BuiltInResources resources;
  std::unique_ptr<shell::CVrelApp> app;
  shell::CMainFrame* frame = nullptr;
};

// Pixels of the first row of the view's quote table, in the frame's
// picture, that have a price colour of the scheme (rise, fall or flat).
inline int PriceTextPixels(const QImage& picture, QWidget& frame, CQuotationView& view) {
  const RECT cells = view.GetTable().GetCellRect();
  const QPoint origin = view.mapTo(&frame, QPoint(0, 0));
  const RECT band{origin.x() + cells.left, origin.y() + cells.top, origin.x() + cells.right,
                  origin.y() + cells.top + view.GetTable().GetRowHeight()};
  int count = 0;
  CFontColor& scheme = view.GetScheme();
  for (COLORREF colour : {scheme.RiseColor(), scheme.FallColor(), scheme.FlatColor()}) {
    count += hollis::test::CountPixels(picture, band, colour, hollis::test::kTextTolerance);
  }
  return count;
}

// The frame's hooks answer for the user: dialogs are cancelled, menus
// closed, and pages opened are recorded instead.
inline void Headless(shell::CMainFrame& frame, std::vector<std::string>& opened) {
  shell::DesktopHooks& hooks = frame.GetDesktopHooksToSet();
  hooks.runDialog = [](QDialog&) { return static_cast<int>(QDialog::Rejected); };
  hooks.trackMenu = [](QMenu&, const QPoint&) { return static_cast<QAction*>(nullptr); };
  hooks.openDocument = [&opened](const std::string& address) {
    opened.push_back(address);
    return true;
  };
}

inline ViewRequest StockRequest(int kind, int sub, const StockEntry31& stock) {
  ViewRequest request;
  request.kind = kind;
  request.sub = sub;
  request.stocks.SetStocks({stock});
  request.pages.AddStock(stock);
  request.pages.SetCurrentStock(stock.key);
  return request;
}

// The stock's K-line view, opened and holding its bars; null when it did
// not open or no bars came. The stock's quote alone makes the chart's one
// bar of today, often before the site's K-lines arrive: the view holds its
// bars once it has more than that one, and a press or a cursor placed on
// the plot then meets a bar.
inline CTechAnaView* OpenKLineView(shell::CMainFrame& frame, const StockEntry31& stock) {
  auto* view = dynamic_cast<CTechAnaView*>(frame.OpenView(StockRequest(kTechAnaViewStock, -1, stock)));
  if (!view || !platform::WaitUntil([&] { return view->GetPanel()->GetBarTotal() > 1; }, kWaitMs)) return nullptr;
  return view;
}

// Where a title of the skinned menu bar stands in the frame; empty when
// the bar has no such title.
inline QRect MenuBarTitle(shell::CMainFrame& frame, const QString& title) {
  const std::vector<UI::MenuBarItem>& titles = frame.GetChrome().GetMenuBarItems();
  const auto found = std::find_if(titles.begin(), titles.end(),
                                  [&](const UI::MenuBarItem& t) { return QString::fromStdString(t.caption) == title; });
  return found == titles.end() ? QRect() : platform::ToQRect(found->rect);
}

// Clicks a title of the skinned menu bar and runs `whileOpen` on the popup
// that opened, inside the popup's own loop (from a timer that finds it
// open); true once `whileOpen` ran and the popup closed again. `whileOpen`
// closes the popup or chooses an item.
inline bool WhileMenuBarPopupOpen(shell::CMainFrame& frame, const QString& title,
                                  const std::function<void(QMenu&)>& whileOpen) {
  const QRect at = MenuBarTitle(frame, title);
  if (at.isEmpty()) return false;
  bool done = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || done) return;
    done = true;
    whileOpen(*menu);
  });
  poll.start(10);
  QTest::mouseClick(&frame, Qt::LeftButton, {}, at.center());
  return platform::WaitUntil(
      [&] { return done && !QApplication::activePopupWidget() && !frame.GetChrome().IsTrackingPopup(); }, kWaitMs);
}

// Clicks a title of the skinned menu bar, then the item of its popup whose
// text (without "&" marks) starts with `item`; false when either is
// missing or the popup did not open.
inline bool ChooseFromMenuBar(shell::CMainFrame& frame, const QString& title, const QString& item) {
  bool chosen = false;
  const bool closed = WhileMenuBarPopupOpen(frame, title, [&](QMenu& menu) {
    for (QAction* action : menu.actions()) {
      if (!action->text().remove(QLatin1Char('&')).startsWith(item)) continue;
      QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
      chosen = true;
      return;
    }
    menu.close();
  });
  return closed && chosen;
}

// A key pressed as the keyboard sends it: to the window that has the
// focus, through the frame's shortcuts first; with no such window shown,
// to the frame, the window under the pointer, as an X server without a
// window manager does.
inline void PressKey(QWidget& frame, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWindow* focused = QGuiApplication::focusWindow();
  QTest::keyClick(focused && focused->isVisible() ? focused : frame.windowHandle(), key, modifiers);
}

}  // namespace frametest
