// The skinned chrome of the main frame: the frame has no system caption;
// its top 26 pixels hold a logo, the frame's menu as a flat menu bar, a tab
// bar (quotes, the messaging client, web pages from config/tab.ini) and the
// minimise, maximise and close buttons, and a 3-pixel grey border runs
// round the other sides. The chrome draws all of it, answers the hit test
// and moves and sizes the frameless window through the window system.
#pragma once

#include <QObject>
#include <QPointer>

#include <array>
#include <string>
#include <vector>

#include "platform/GdiTypes.h"
#include "quillon/shell/FrameParts.h"

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPainter;

namespace UI {

// Hit-test codes, as the window system names the parts of a window.
enum : int {
  HTCAPTION = 2,
  HTMENU = 5,
  HTREDUCE = 8,
  HTZOOM = 9,
  HTLEFT = 10,
  HTRIGHT = 11,
  HTTOP = 12,
  HTTOPLEFT = 13,
  HTTOPRIGHT = 14,
  HTBOTTOM = 15,
  HTBOTTOMLEFT = 16,
  HTBOTTOMRIGHT = 17,
  HTCLOSE = 20,
};

// Geometry of the chrome, in pixels of the frame window.
inline constexpr int kCaptionHeight = 26;
inline constexpr int kBorder = 3;
inline constexpr int kCaptionBand = 50;  // counted as caption by the hit test
inline constexpr int kResizeBorder = 4;
inline constexpr int kMenuLeft = 125;
inline constexpr int kMenuTop = 6;
inline constexpr int kNarrowWidth = 800;  // menu bar and tabs only above this
inline constexpr int kTabCount = 5;
inline constexpr COLORREF kChromeBackground = RGB(200, 200, 200);

// One tab of the tab bar; an empty name means the tab is absent.
struct ChromeTab {
  std::string name;
  std::string url;
  RECT rect;     // where the last painting drew it, empty when not drawn
  int type = 0;  // non-zero draws the name in RGB(255, 200, 200)
};

// One item of the skinned menu bar.
struct MenuBarItem {
  enum State { kNormal = 0, kHot = 1, kPressed = 2 };
  int index = -1;  // among the frame menu's top-level items with text
  int state = kNormal;
  std::string caption;
  RECT rect;
  COLORREF background = 0;
};

// A caption button; its hit code is also its identity.
struct CaptionButton {
  int hitCode;
  RECT rect;
  int position;  // from the right: close 0, maximise 1, minimise 2
  int gap = 1;
  int top = 4;
  bool pressed = false;
};

// Places each caption button for a window `width` wide: 16 × 16 at top 4,
// the close button 8 pixels from the right edge, the others 17 further left
// each.
void LayoutCaptionButtons(std::vector<CaptionButton>& buttons, int width);

// The part of the window under a screen point: a caption button's code,
// HTMENU over a menu item, a corner or edge code within 4 pixels of the
// window's edge, HTCAPTION in the top 50 pixels; -1 elsewhere.
int ChromeHitTest(const std::vector<CaptionButton>& buttons, const std::vector<MenuBarItem>& items,
                  const RECT& window, POINT screen);

// Gives the named tabs their places for a window `width` wide, right to
// left from width − 80: 60 wide, 63 apart, the selected one taller.
void LayoutTabs(std::array<ChromeTab, kTabCount>& tabs, int selected, int width);

// The tab set: tab 0 the quotes; with the messaging client installed and
// enabled, tab 1 is its tab and sections tab1..tab3 of config/tab.ini
// follow, else tab1..tab4; the firm's web site when no section names one.
struct TabSet {
  std::array<ChromeTab, kTabCount> tabs;
  bool messaging = false;
};
TabSet ReadTabs(const std::string& programFolder);

class CQmvUI : public QObject, public shell::SkinnedChrome {
  Q_OBJECT

 public:
  CQmvUI();
  ~CQmvUI() override;

  // Makes the frame frameless with room for the chrome around its
  // contents, and starts drawing and handling its caption.
  void Attach(QMainWindow& frame, std::string programFolder, bool vip);

  void Init();
  void CreateCaptionButtons();
  // Rebuilds the menu bar from the frame's menu bar (nothing without one).
  void BuildMenuBar() override;
  void BuildTabs() override;
  void OnSize();
  int HitTest(POINT screen) const;
  // 0 when handled, -1 when the frame's default handling follows.
  int OnNcLButtonDown(int hitCode, POINT screen);
  void OnNcMouseMove(int hitCode);
  void OnMouseMove(POINT client);
  void OnLButtonDown(POINT client);
  void OnLButtonDblClk(POINT screen);
  void OnLButtonUp(POINT client);
  void OnCaptureLost();
  // Opens the popup of menu item `index` at a screen point; returns when it
  // closes, then emits MenuClosed.
  void ShowMenuPopup(int index, POINT screen);
  void OnExitMenuLoop();
  void RepaintCaption() override;

  int GetSelectedTab() const { return selectedTab_; }
  // An MDI child of a tab became active: the tab is marked (0 to 4).
  void SelectTab(int index);
  const std::array<ChromeTab, kTabCount>& GetTabs() const { return tabs_; }
  bool HasMessagingTab() const { return messagingTab_; }
  const std::vector<MenuBarItem>& GetMenuBarItems() const { return items_; }
  const std::vector<CaptionButton>& GetCaptionButtons() const { return buttons_; }
  int GetCapturedButton() const { return capturedButton_; }
  int GetRootMenuIndex() const { return rootMenuIndex_; }
  bool IsTrackingPopup() const { return trackingPopup_; }
  // True while a popup of the bar runs its loop: the frame's menus must not
  // be taken away under it then.
  bool IsMenuOpen() const { return !openMenu_.isNull(); }

 signals:
  // Tab clicks, after the tab became the selected one.
  void QuotesTabClicked();
  void MessagingTabClicked();
  void WebTabClicked(int index, const QString& name, const QString& url);
  // A popup of the bar closed and its loop returned.
  void MenuClosed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class MenuFilterHook;
  struct ChromeFont {
    std::string face;
    int height = -1;
    bool italic = false;
    bool underline = false;
  };

  bool FrameEvent(QEvent* event);
  void PaintCaption(QPainter& painter);
  void DrawCaptionButton(QPainter& painter, const CaptionButton& button) const;
  void DrawTabs(QPainter& painter);
  void PaintMenuItem(QPainter& painter, const MenuBarItem& item) const;
  void RepaintItem(const MenuBarItem& item);
  void ClickMenuItem(POINT point, bool clientPoint);
  void ClickTab(POINT window);
  void OnPopupMouseMove(POINT window);
  void PostShowMenu(int index, POINT screen);
  void PostSysCommand(int hitCode);
  void WatchMenuBar();
  QMenuBar* FrameMenuBar() const;
  QAction* ItemAction(int index) const;
  POINT WindowOrigin() const;
  POINT ClientToWindow(POINT client) const;
  int WindowWidth() const;
  QFont MakeChromeFont() const;

  int selectedTab_ = 0;
  std::array<ChromeTab, kTabCount> tabs_;
  QPointer<QMainWindow> frame_;
  int capturedButton_ = 0;
  std::vector<MenuBarItem> items_;
  std::vector<QPointer<QAction>> itemActions_;
  std::vector<CaptionButton> buttons_;
  bool m_bMenuRectCapture = false;
  ChromeFont font_;
  // The item that is hot or whose popup is open, -1 for none; and whether
  // a popup of the bar is open or asked for.
  int rootMenuIndex_ = -1;
  bool trackingPopup_ = false;
  bool messagingTab_ = false;
  POINT popupPosition_;
  QPointer<QMenu> openMenu_;
  QPointer<QMenuBar> watchedMenuBar_;
  bool rebuildQueued_ = false;
  std::string programFolder_;
  bool vip_ = false;
};

}  // namespace UI
