/*
 * Draws and runs the chrome of a frameless main window: caption buttons, tabs, and a menu bar
 * mirrored from the frame's hidden QMenuBar. Attach installs an event filter, through which
 * FrameEvent turns Qt paint, resize and mouse events into hit codes and handler calls. The mouse
 * handlers, the popup loop and its exit share rootMenuIndex_, trackingPopup_ and
 * m_bMenuRectCapture. Popups, menu commands and window state changes are posted, so the handler
 * that asked for them has returned before they run.
 */
#include "quillon/shell/QmvUI.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <fstream>

#include "platform/Ascii.h"
#include "platform/FolderNames.h"
#include "platform/Registry.h"
#include "platform/RegistryKeys.h"
#include "platform/Trace.h"
#include "platform/qt/Gdi.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/shell/ResourceFiles.h"

namespace UI {

namespace {

constexpr int kButtonSize = 16;
constexpr int kButtonRightMargin = 8;
constexpr int kTabRightMargin = 80;
constexpr int kTabWidth = 60;
constexpr int kTabAdvance = 63;
constexpr COLORREF kOutlineColour = RGB(100, 100, 100);
constexpr COLORREF kGlyphColour = RGB(50, 50, 50);
constexpr COLORREF kMarkedTabColour = RGB(255, 200, 200);
// The registry value (under the program's key) that the installation writes
// with the address of the firm's web site, the tab shown when tab.ini names
// none.
constexpr char kFirmWebSiteValue[] = "FirmWebSite";
constexpr char kQuotesTab[] = "行 情";
constexpr char kMessagingTab[] = "岚曜通";
constexpr char kFirmWebSiteTab[] = "岚曜网站";

QColor Colour(COLORREF colour) { return platform::ToQColor(colour); }

QRect ToQ(const RECT& rect) { return platform::ToQRect(rect); }

QPoint ToQ(POINT point) { return QPoint(point.x, point.y); }

POINT ToPoint(const QPoint& point) { return POINT{point.x(), point.y()}; }

// Grey lines row by row over a rectangle: the first third from `light`
// down by `firstStep` a row, the rest from `light` down by `restStep` a
// row counted from the top, as the tabs and buttons of the chrome shade.
void FillGradient(QPainter& painter, const RECT& rect, int light, int firstStep, int restStep) {
  // At light 255 with steps 1 and 3 over 24 rows, row 7 is 248 and row 8 is 231, so the shade
  // drops at the end of the first third; the clamp keeps a tall rectangle from going below black.
  const int height = rect.Height();
  for (int row = 0; row < height; ++row) {
    const int grey = std::clamp(light - (row < height / 3 ? firstStep : restStep) * row, 0, 255);
    painter.setPen(QColor(grey, grey, grey));
    painter.drawLine(rect.left, rect.top + row, rect.right - 1, rect.top + row);
  }
}

// Both conditions must hold: the user's registry value says enable, in either letter case, and the
// client's executable can be opened in the program folder. A missing key or value counts as
// disabled.
bool MessagingClientEnabled(const std::string& programFolder) {
  platform::RegKey key;
  if (key.Open(platform::RegRoot::CurrentUser, platform::kQuoteSiteKey) != platform::kRegSuccess) return false;
  std::string value;
  if (key.QueryStringValue("QmvT", value) != platform::kRegSuccess) return false;
  value.resize(std::min<size_t>(value.size(), 100));
  if (!platform::EqualsIgnoringAsciiCase(value, "enable")) return false;
  return std::ifstream(programFolder + "/lanyao/UcStar.exe").good();
}

}  // namespace

// Positions count from the right. In a window 800 wide, position 0 spans 776 to 792; each further
// position lies one button size plus that button's own gap to the left. It must run again whenever
// the width changes, as hit testing and painting both use these rectangles.
void LayoutCaptionButtons(std::vector<CaptionButton>& buttons, int width) {
  for (CaptionButton& button : buttons) {
    button.rect.top = button.top;
    button.rect.bottom = button.top + kButtonSize;
    button.rect.right = width - kButtonRightMargin - button.position * (kButtonSize + button.gap);
    button.rect.left = button.rect.right - kButtonSize;
  }
}

// Returns the hit code for a screen point, or -1 when it lies on none of these areas. The first
// match wins, so the order matters: buttons and menu items come before the caption band, which
// would otherwise claim those lying inside it, and corners come before the edges they overlap.
int ChromeHitTest(const std::vector<CaptionButton>& buttons, const std::vector<MenuBarItem>& items,
                  const RECT& window, POINT screen) {
  const int x = screen.x - window.left;
  const int y = screen.y - window.top;
  for (const CaptionButton& button : buttons) {
    if (button.rect.Contains(x, y)) return button.hitCode;
  }
  for (const MenuBarItem& item : items) {
    if (item.rect.Contains(x, y)) return HTMENU;
  }
  const auto corner = [&](int left, int top) {
    return screen.x >= left && screen.x < left + kResizeBorder && screen.y >= top && screen.y < top + kResizeBorder;
  };
  if (corner(window.left, window.top)) return HTTOPLEFT;
  if (corner(window.right - kResizeBorder, window.top)) return HTTOPRIGHT;
  if (corner(window.left, window.bottom - kResizeBorder)) return HTBOTTOMLEFT;
  if (corner(window.right - kResizeBorder, window.bottom - kResizeBorder)) return HTBOTTOMRIGHT;
  if (window.right - kResizeBorder < screen.x && screen.x < window.right) return HTRIGHT;
  if (window.left < screen.x && screen.x < window.left + kResizeBorder) return HTLEFT;
  if (window.top < screen.y && screen.y < window.top + kResizeBorder) return HTTOP;
  if (window.bottom - kResizeBorder < screen.y && screen.y < window.bottom) return HTBOTTOM;
  if (screen.y >= window.top && screen.y < window.top + kCaptionBand) return HTCAPTION;
  return -1;
}

// Packs the named tabs from the right, so an unnamed slot takes no room and gets an empty
// rectangle. In a window 1000 wide the last named tab spans 860 to 920 and the one before it 797
// to 857. The selected tab begins at 5 instead of 8, standing 3 pixels taller.
void LayoutTabs(std::array<ChromeTab, kTabCount>& tabs, int selected, int width) {
  int x = width - kTabRightMargin;
  for (int i = kTabCount - 1; i >= 0; --i) {
    ChromeTab& tab = tabs[static_cast<size_t>(i)];
    if (tab.name.empty()) {
      tab.rect = RECT{};
      continue;
    }
    tab.rect = RECT{x - kTabWidth, i == selected ? 5 : 8, x, kCaptionHeight};
    x -= kTabAdvance;
  }
}

TabSet ReadTabs(const std::string& programFolder) {
  TabSet set;
  set.tabs[0].name = kQuotesTab;
  set.messaging = MessagingClientEnabled(programFolder);
  const CIniFile ini(programFolder + "/" + platform::kConfigFolderName + "/tab.ini");
  size_t first = 1;
  if (set.messaging) {
    set.tabs[1].name = kMessagingTab;
    first = 2;
  }
  for (size_t i = first; i < kTabCount; ++i) {
    // Sections count from tab1 whatever slot they land in: slot 2 reads tab1 when messaging holds
    // slot 1, and tab2 when it does not.
    const std::string section = "tab" + std::to_string(i - first + 1);
    set.tabs[i].name = ini.ReadString("name", section, "");
    set.tabs[i].url = ini.ReadString("url", section, "");
    set.tabs[i].type = ini.ReadInt("type", section, 0);
  }
  // Slot 0 is left out of the check as it is always named. An enabled messaging tab counts as
  // named, so the fallback cannot overwrite it.
  const bool anyNamed = std::any_of(set.tabs.begin() + 1, set.tabs.end(),
                                    [](const ChromeTab& tab) { return !tab.name.empty(); });
  if (!anyNamed) {
    set.tabs[1].name = kFirmWebSiteTab;
    platform::RegKey settings;
    if (settings.Open(platform::RegRoot::CurrentUser, platform::kHollisKey) == platform::kRegSuccess)
      settings.QueryStringValue(kFirmWebSiteValue, set.tabs[1].url);
  }
  return set;
}

// While a popup of the bar is open the popup has the mouse: its moves and
// double clicks are passed on to the chrome, so that moving onto another
// item of the bar switches to that item's popup.
class CQmvUI::MenuFilterHook : public QObject {
 public:
  explicit MenuFilterHook(CQmvUI& chrome) : QObject(&chrome), chrome_(chrome) {}

 protected:
  // Returning false leaves the event to the popup as well, so its own highlighting and selection
  // go on working.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonDblClick) return false;
    // Global coordinates are used because the event's local position is relative to the popup, not
    // to the frame.
    const POINT screen = ToPoint(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    if (event->type() == QEvent::MouseButtonDblClick) {
      chrome_.OnLButtonDblClk(screen);
      return false;
    }
    const POINT origin = chrome_.WindowOrigin();
    chrome_.OnPopupMouseMove(POINT{screen.x - origin.x, screen.y - origin.y});
    return false;
  }

 private:
  CQmvUI& chrome_;
};

CQmvUI::CQmvUI() = default;

CQmvUI::~CQmvUI() {
  if (frame_) frame_->removeEventFilter(this);
  if (watchedMenuBar_) watchedMenuBar_->removeEventFilter(this);
}

// The order counts: Init sets the font that BuildMenuBar measures captions with, and
// CreateCaptionButtons fills the list that OnSize places. The margins keep the frame's own
// contents clear of the caption and border drawn here.
void CQmvUI::Attach(QMainWindow& frame, std::string programFolder, bool vip) {
  frame_ = &frame;
  programFolder_ = std::move(programFolder);
  vip_ = vip;
  frame.setWindowFlag(Qt::FramelessWindowHint);
  frame.setContentsMargins(kBorder, kCaptionHeight, kBorder, kBorder);
  // Without tracking, Qt reports moves only while a button is held, and menu items would not light
  // up under a hovering pointer.
  frame.setMouseTracking(true);
  frame.installEventFilter(this);
  CreateCaptionButtons();
  Init();
  BuildMenuBar();
  OnSize();
}

void CQmvUI::Init() {
  BuildTabs();
  const QFont menuFont = QApplication::font("QMenuBar");
  font_.face = menuFont.family().toStdString();
  // pixelSize is -1 for a font given in points, so points are converted at 96 dots per inch: 9
  // points give 12 pixels, stored as -12. A negative height follows the Windows convention for
  // character height; MakeChromeFont takes the absolute value.
  font_.height = menuFont.pixelSize() > 0 ? -menuFont.pixelSize() : -qRound(menuFont.pointSizeF() * 96 / 72);
  if (font_.face.empty() || font_.height == 0) {
    font_.face = "宋体";
    font_.height = 13;
  }
  m_bMenuRectCapture = false;
  capturedButton_ = 0;
}

void CQmvUI::CreateCaptionButtons() {
  buttons_.clear();
  buttons_.push_back({HTREDUCE, RECT{}, 2});
  buttons_.push_back({HTZOOM, RECT{}, 1});
  buttons_.push_back({HTCLOSE, RECT{}, 0});
}

void CQmvUI::BuildTabs() {
  TabSet set = ReadTabs(programFolder_);
  tabs_ = std::move(set.tabs);
  messagingTab_ = set.messaging;
  selectedTab_ = 0;
}

QFont CQmvUI::MakeChromeFont() const {
  QFont font(QString::fromStdString(font_.face));
  font.setPixelSize(std::max(1, std::abs(font_.height)));
  font.setItalic(font_.italic);
  font.setUnderline(font_.underline);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

// menuWidget is asked rather than menuBar because menuBar creates an empty bar when the frame has
// none. The result is null without a frame or when the menu widget is of another type.
QMenuBar* CQmvUI::FrameMenuBar() const {
  return frame_ ? qobject_cast<QMenuBar*>(frame_->menuWidget()) : nullptr;
}

// Moves the event filter to the frame's present menu bar, so that a replaced bar no longer queues
// rebuilds here.
void CQmvUI::WatchMenuBar() {
  QMenuBar* bar = FrameMenuBar();
  if (bar == watchedMenuBar_) return;
  if (watchedMenuBar_) watchedMenuBar_->removeEventFilter(this);
  watchedMenuBar_ = bar;
  if (bar) bar->installEventFilter(this);
}

// items_ and itemActions_ are filled in step, and an item's index is its place in both. Actions
// without text are skipped, so the index can differ from the action's place in the bar.
void CQmvUI::BuildMenuBar() {
  WatchMenuBar();
  QMenuBar* bar = FrameMenuBar();
  if (!bar) return;
  // The chrome draws the bar: the frame's own stays out of sight.
  bar->hide();
  items_.clear();
  itemActions_.clear();
  const QFontMetrics metrics(MakeChromeFont());
  int left = kMenuLeft;
  for (QAction* action : bar->actions()) {
    const QString text = action->text().left(255);
    if (text.isEmpty()) continue;
    MenuBarItem item;
    item.index = static_cast<int>(items_.size());
    item.caption = text.toStdString();
    const int width = metrics.horizontalAdvance(text);
    item.rect = RECT{left, kMenuTop, left + width + 4, kMenuTop + metrics.height() + 2};
    // The rectangle is 4 wider than the text and the next starts 9 further on, leaving 5 pixels
    // between items: a text of 40 gives a width of 44 and a step of 49.
    left += width + 9;
    items_.push_back(item);
    itemActions_.push_back(action);
  }
  RepaintCaption();
}

// Returns null for an index out of range, such as the -1 that means no item, or one posted before
// the bar was rebuilt with fewer items.
QAction* CQmvUI::ItemAction(int index) const {
  if (index < 0 || index >= static_cast<int>(itemActions_.size())) return nullptr;
  return itemActions_[static_cast<size_t>(index)];
}

POINT CQmvUI::WindowOrigin() const {
  if (!frame_) return POINT{};
  return ToPoint(frame_->mapToGlobal(QPoint(0, 0)));
}

POINT CQmvUI::ClientToWindow(POINT client) const { return POINT{client.x + kBorder, client.y + kCaptionHeight}; }

int CQmvUI::WindowWidth() const { return frame_ ? frame_->width() : 0; }

void CQmvUI::OnSize() {
  LayoutCaptionButtons(buttons_, WindowWidth());
  RepaintCaption();
}

void CQmvUI::RepaintCaption() {
  if (frame_) frame_->update();
}

// Changes the marked tab without emitting a signal, unlike ClickTab. An index out of range is
// ignored.
void CQmvUI::SelectTab(int index) {
  if (index < 0 || index >= kTabCount) return;
  selectedTab_ = index;
  RepaintCaption();
}

void CQmvUI::RepaintItem(const MenuBarItem& item) {
  if (frame_ && WindowWidth() > kNarrowWidth) frame_->update(ToQ(item.rect));
}

int CQmvUI::HitTest(POINT screen) const {
  if (!frame_) return -1;
  const POINT origin = WindowOrigin();
  const RECT window{origin.x, origin.y, origin.x + frame_->width(), origin.y + frame_->height()};
  return ChromeHitTest(buttons_, items_, window, screen);
}

void CQmvUI::OnNcMouseMove(int hitCode) {
  if (hitCode == HTMENU) m_bMenuRectCapture = true;
}

// Follows the pointer over the bar once OnNcMouseMove has set the flag. On leaving the items the
// flag is cleared first, yet the loop still runs this once, which turns the old item back to
// normal and sets rootMenuIndex_ to -1.
void CQmvUI::OnMouseMove(POINT client) {
  if (WindowWidth() < kNarrowWidth) {
    m_bMenuRectCapture = false;
    return;
  }
  if (!m_bMenuRectCapture) return;
  const POINT point = ClientToWindow(client);
  const auto contains = [&](const MenuBarItem& item) { return item.rect.Contains(point.x, point.y); };
  if (std::none_of(items_.begin(), items_.end(), contains)) m_bMenuRectCapture = false;
  const int before = rootMenuIndex_;
  const POINT origin = WindowOrigin();
  for (MenuBarItem& item : items_) {
    if (contains(item)) {
      item.state = MenuBarItem::kHot;
      rootMenuIndex_ = item.index;
      popupPosition_ = POINT{item.rect.left + origin.x, item.rect.bottom + origin.y + 1};
    } else {
      item.state = MenuBarItem::kNormal;
      // The test holds in both directions. From item 0 to item 2, item 0 resets the index to -1
      // and item 2 then sets it; from 2 to 0 the index is already 0 when item 2 is reached, so it
      // stays.
      if (item.index == rootMenuIndex_) rootMenuIndex_ = -1;
    }
    RepaintItem(item);
  }
  // While a popup is open, moving onto another item switches to its popup;
  // a move within the open item leaves it alone.
  if (trackingPopup_ && rootMenuIndex_ != before)
    PostShowMenu(rootMenuIndex_, rootMenuIndex_ >= 0 ? popupPosition_ : POINT{-1, -1});
}

// The popup's own moves arrive here through MenuFilterHook and count while the bar itself is not
// following the mouse. The open item is not a target, so a move within it changes nothing.
void CQmvUI::OnPopupMouseMove(POINT window) {
  if (m_bMenuRectCapture || !trackingPopup_) return;
  const auto target = std::find_if(items_.begin(), items_.end(), [&](const MenuBarItem& item) {
    return item.rect.Contains(window.x, window.y) && item.index != rootMenuIndex_;
  });
  if (target == items_.end()) return;
  target->state = MenuBarItem::kPressed;
  RepaintItem(*target);
  // rootMenuIndex_ still names the old item and is left so: ShowMenuPopup sets the new index when
  // the posted call runs.
  if (rootMenuIndex_ >= 0 && rootMenuIndex_ < static_cast<int>(items_.size())) {
    items_[static_cast<size_t>(rootMenuIndex_)].state = MenuBarItem::kNormal;
    RepaintItem(items_[static_cast<size_t>(rootMenuIndex_)]);
  }
  // The open popup closes, and the new item's opens.
  if (openMenu_) openMenu_->close();
  const POINT origin = WindowOrigin();
  PostShowMenu(target->index, POINT{target->rect.left + origin.x, target->rect.bottom + origin.y + 1});
}

void CQmvUI::OnLButtonDown(POINT client) {
  if (!m_bMenuRectCapture) return;
  platform::TraceLine("[CQmvUI::OnLButtonDown(UINT nHitTest, CPoint point) ]");
  ClickMenuItem(client, true);
}

void CQmvUI::OnLButtonDblClk(POINT screen) { ClickMenuItem(screen, false); }

// A first click presses the item and posts its popup just below it, or triggers a command that has
// no popup. The point is brought to window coordinates, in which the items are laid out.
void CQmvUI::ClickMenuItem(POINT point, bool clientPoint) {
  const POINT origin = WindowOrigin();
  const POINT window = clientPoint ? ClientToWindow(point) : POINT{point.x - origin.x, point.y - origin.y};
  // The item is the one under the press: the window system need not have
  // reported a move onto it first (the pointer may enter the window and
  // press at once, or have moved while a popup held the mouse).
  const auto under = std::find_if(items_.begin(), items_.end(),
                                  [&](const MenuBarItem& item) { return item.rect.Contains(window.x, window.y); });
  if (under == items_.end()) return;
  if (under->index != rootMenuIndex_ && rootMenuIndex_ >= 0 && rootMenuIndex_ < static_cast<int>(items_.size())) {
    items_[static_cast<size_t>(rootMenuIndex_)].state = MenuBarItem::kNormal;
    RepaintItem(items_[static_cast<size_t>(rootMenuIndex_)]);
  }
  rootMenuIndex_ = under->index;
  MenuBarItem& item = *under;
  // A second click on the item whose popup is open only turns it back to hot.
  if (trackingPopup_ && item.state == MenuBarItem::kPressed) {
    item.state = MenuBarItem::kHot;
    RepaintItem(item);
    return;
  }
  POINT position{-1, -1};
  if (!trackingPopup_) {
    item.state = MenuBarItem::kPressed;
    RepaintItem(item);
    position = POINT{item.rect.left + origin.x - 1, item.rect.bottom + origin.y + 1};
  }
  QAction* action = ItemAction(item.index);
  if (!action) return;
  if (action->menu()) {
    PostShowMenu(item.index, position);
    return;
  }
  // A top-level command: it runs as a posted command of the frame.
  item.state = MenuBarItem::kNormal;
  RepaintItem(item);
  trackingPopup_ = false;
  QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
}

// Popups are opened from the event queue because ShowMenuPopup blocks until the menu closes; a
// direct call would hold up the mouse event that asked for it.
void CQmvUI::PostShowMenu(int index, POINT screen) {
  QMetaObject::invokeMethod(this, [this, index, screen] { ShowMenuPopup(index, screen); }, Qt::QueuedConnection);
}

// Runs one popup from opening to closing. The index and trackingPopup_ are set before exec since
// mouse events handled inside its loop read them. An index without a menu, such as -1, just ends
// the tracking and emits no MenuClosed.
void CQmvUI::ShowMenuPopup(int index, POINT screen) {
  rootMenuIndex_ = index;
  trackingPopup_ = true;
  QAction* action = ItemAction(index);
  // Events handled inside the popup's loop may delete the menu (the frame
  // rebuilds its menus from data as it arrives): it is only ever reached
  // through a guarded pointer.
  const QPointer<QMenu> menu = action ? action->menu() : nullptr;
  if (!menu) {
    OnExitMenuLoop();
    return;
  }
  MenuFilterHook hook(*this);
  // openMenu_ lets OnPopupMouseMove close this popup, which makes exec return.
  openMenu_ = menu;
  menu->installEventFilter(&hook);
  menu->exec(ToQ(screen));
  if (menu) menu->removeEventFilter(&hook);
  openMenu_ = nullptr;
  // State is settled before the signal, so a receiver of MenuClosed finds trackingPopup_ false.
  OnExitMenuLoop();
  emit MenuClosed();
}

// Settles the item by where the pointer is now, as the popup had the mouse meanwhile: hot if the
// pointer lies over the item, otherwise normal with no active index.
void CQmvUI::OnExitMenuLoop() {
  if (rootMenuIndex_ >= 0 && rootMenuIndex_ < static_cast<int>(items_.size())) {
    MenuBarItem& item = items_[static_cast<size_t>(rootMenuIndex_)];
    const POINT origin = WindowOrigin();
    const QPoint cursor = QCursor::pos();
    // The popup is closed: the item is no longer pressed, so the next
    // click on it opens it again.
    const bool over = item.rect.Contains(cursor.x() - origin.x, cursor.y() - origin.y);
    if (!over) rootMenuIndex_ = -1;
    item.state = over ? MenuBarItem::kHot : MenuBarItem::kNormal;
    RepaintItem(item);
  }
  trackingPopup_ = false;
}

void CQmvUI::OnCaptureLost() { m_bMenuRectCapture = false; }

// Returns 0 when the press was taken and -1 when the caller may go on with it; FrameEvent then
// starts a window move on the caption. A click on a tab also returns -1, after its signal is
// emitted.
int CQmvUI::OnNcLButtonDown(int hitCode, POINT screen) {
  for (CaptionButton& button : buttons_) {
    if (button.hitCode != hitCode) continue;
    button.pressed = true;
    capturedButton_ = hitCode;
    if (frame_) frame_->repaint(ToQ(button.rect));
    return 0;
  }
  if (hitCode == HTMENU) {
    ClickMenuItem(screen, false);
    return 0;
  }
  if (hitCode >= HTLEFT && hitCode <= HTBOTTOMRIGHT) {
    // The window system's own sizing on that edge.
    static constexpr Qt::Edges kEdges[] = {
        Qt::LeftEdge,  Qt::RightEdge, Qt::TopEdge,
        Qt::TopEdge | Qt::LeftEdge, Qt::TopEdge | Qt::RightEdge, Qt::BottomEdge,
        Qt::BottomEdge | Qt::LeftEdge, Qt::BottomEdge | Qt::RightEdge};
    // The table follows the order of the Windows codes from HTLEFT to HTBOTTOMRIGHT: HTTOPLEFT is
    // 13 and HTLEFT 10, so entry 3 is top and left. Reordering it would resize the wrong edge.
    if (frame_ && frame_->windowHandle()) frame_->windowHandle()->startSystemResize(kEdges[hitCode - HTLEFT]);
    return 0;
  }
  const POINT origin = WindowOrigin();
  ClickTab(POINT{screen.x - origin.x, screen.y - origin.y});
  return -1;
}

// Slot 0 and an enabled messaging tab in slot 1 have signals of their own; other tabs pass on
// their name and address. The rectangles are those DrawTabs last laid out.
void CQmvUI::ClickTab(POINT window) {
  for (int i = 0; i < kTabCount; ++i) {
    const ChromeTab& tab = tabs_[static_cast<size_t>(i)];
    if (!tab.rect.Contains(window.x, window.y)) continue;
    selectedTab_ = i;
    RepaintCaption();
    if (i == 0) {
      emit QuotesTabClicked();
    } else if (i == 1 && messagingTab_) {
      emit MessagingTabClicked();
    } else {
      emit WebTabClicked(i, QString::fromStdString(tab.name), QString::fromStdString(tab.url));
    }
    return;
  }
}

// A button acts when the mouse is released over the same button that was pressed. Its command is
// posted in the loop, and the code below then clears the capture in that case too.
void CQmvUI::OnLButtonUp(POINT client) {
  const POINT point = ClientToWindow(client);
  for (CaptionButton& button : buttons_) {
    if (button.hitCode != capturedButton_ || !button.rect.Contains(point.x, point.y)) continue;
    button.pressed = false;
    PostSysCommand(button.hitCode);
  }
  if (capturedButton_ == 0) return;
  // Released anywhere else: the press is only cancelled.
  for (CaptionButton& button : buttons_) button.pressed = false;
  capturedButton_ = 0;
  platform::TraceLine("[WMLBUTTONUP HTtest ]ReleaseCapture");
  RepaintCaption();
}

// The posted lambda keeps a guarded pointer to the frame, which may be gone by the time it runs.
// Reduce and zoom act as toggles: on a maximised window, HTZOOM restores it.
void CQmvUI::PostSysCommand(int hitCode) {
  QPointer<QMainWindow> frame = frame_;
  QMetaObject::invokeMethod(
      this,
      [frame, hitCode] {
        if (!frame) return;
        if (hitCode == HTCLOSE) {
          frame->close();
        } else if (hitCode == HTREDUCE) {
          frame->isMinimized() ? frame->showNormal() : frame->showMinimized();
        } else if (hitCode == HTZOOM) {
          frame->isMaximized() ? frame->showNormal() : frame->showMaximized();
        }
      },
      Qt::QueuedConnection);
}

// Passes menu bar changes to a rebuild and frame events to FrameEvent. The flag folds a burst into
// one rebuild: five menus added in a row queue it once.
bool CQmvUI::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedMenuBar_) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::ActionAdded || type == QEvent::ActionRemoved || type == QEvent::ActionChanged) &&
        !rebuildQueued_) {
      rebuildQueued_ = true;
      QMetaObject::invokeMethod(this, [this] {
        rebuildQueued_ = false;
        BuildMenuBar();
      }, Qt::QueuedConnection);
    }
    return false;
  }
  if (watched == frame_) return FrameEvent(event);
  return false;
}

// False lets the frame handle the event too, true keeps it from the frame. Left presses, releases
// and double clicks are kept; moves and other buttons are passed on.
bool CQmvUI::FrameEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::Paint: {
      QPainter painter(frame_);
      PaintCaption(painter);
      return false;
    }
    case QEvent::Resize: OnSize(); return false;
    case QEvent::WindowStateChange: RepaintCaption(); return false;
    case QEvent::ChildAdded:
      // The child is not built yet: look at it once it is, in case the
      // frame got a new menu bar.
      QMetaObject::invokeMethod(this, [this] {
        if (FrameMenuBar() != watchedMenuBar_) BuildMenuBar();
      }, Qt::QueuedConnection);
      return false;
    case QEvent::Leave:
      // An open popup takes the mouse: the bar only stops following it.
      if (trackingPopup_) {
        OnCaptureLost();
      } else if (m_bMenuRectCapture) {
        // A point far outside the window makes OnMouseMove find no item under the pointer and turn
        // the hot one back to normal.
        OnMouseMove(POINT{-kCaptionHeight * 100, -kCaptionHeight * 100});
      }
      return false;
    default: break;
  }
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick) {
    return false;
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  const POINT screen = ToPoint(mouse->globalPosition().toPoint());
  const POINT window = ToPoint(mouse->position().toPoint());
  const POINT client{window.x - kBorder, window.y - kCaptionHeight};
  const int hit = HitTest(screen);
  if (type == QEvent::MouseMove) {
    // Hovering must be noted before OnMouseMove, which changes nothing while the bar is not being
    // followed. With a button held, following does not start.
    if (mouse->buttons() == Qt::NoButton) OnNcMouseMove(hit);
    OnMouseMove(client);
    return false;
  }
  if (mouse->button() != Qt::LeftButton) return false;
  if (type == QEvent::MouseButtonRelease) {
    OnLButtonUp(client);
    return true;
  }
  if (type == QEvent::MouseButtonDblClick) {
    OnLButtonDblClk(screen);
    // The window system's default: a double click on the caption zooms.
    if (hit == HTCAPTION) PostSysCommand(HTZOOM);
    return true;
  }
  if (m_bMenuRectCapture && hit == HTMENU) {
    OnLButtonDown(client);
    return true;
  }
  if (OnNcLButtonDown(hit, screen) < 0 && hit == HTCAPTION && frame_->windowHandle()) {
    frame_->windowHandle()->startSystemMove();
  }
  return true;
}

// The tabs and logo go into the picture, while the menu items are drawn straight onto the painter
// after it, over the copied background. Tabs and items are left out unless the window is wider
// than kNarrowWidth.
void CQmvUI::PaintCaption(QPainter& painter) {
  if (!frame_) return;
  const int width = frame_->width();
  const int height = frame_->height();
  // Composed off screen and copied once, so the caption does not flicker.
  QImage picture(width, height, QImage::Format_RGB32);
  {
    // This inner block ends the canvas painter before the picture is copied.
    QPainter canvas(&picture);
    canvas.fillRect(picture.rect(), Colour(kChromeBackground));
    canvas.setPen(QPen(Colour(kOutlineColour), 4));
    canvas.drawRect(QRect(0, 0, width, height));
    const QImage logo(QString::fromStdString(shell::GetUiResPath(programFolder_, "maintitle")));
    if (!logo.isNull()) canvas.drawImage(QRect(10, 6, 90, 15), logo);
    if (vip_) {
      canvas.setPen(Colour(RGB(200, 0, 0)));
      // drawText takes the baseline, so adding the ascent puts the top of the text at 8.
      canvas.drawText(QPoint(102, 8 + canvas.fontMetrics().ascent()), "VIP");
    }
    for (const CaptionButton& button : buttons_) DrawCaptionButton(canvas, button);
    if (width > kNarrowWidth) DrawTabs(canvas);
  }
  painter.save();
  // The clip is the frame less its contents, so the full-size picture covers the caption and
  // borders and leaves the middle alone.
  QRegion chrome(frame_->rect());
  chrome -= QRegion(frame_->contentsRect());
  painter.setClipRegion(chrome);
  painter.drawImage(0, 0, picture);
  if (width > kNarrowWidth) {
    for (MenuBarItem& item : items_) {
      item.background = kChromeBackground;
      PaintMenuItem(painter, item);
    }
  }
  painter.restore();
}

void CQmvUI::DrawCaptionButton(QPainter& painter, const CaptionButton& button) const {
  const RECT& r = button.rect;
  painter.setPen(Qt::black);
  painter.setBrush(Colour(kChromeBackground));
  painter.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
  // For a button of 16 pixels the 14 inner rows shade from 248 to 118; a pressed button runs them
  // from the bottom up, which turns the light round.
  for (int i = 0; i <= r.Height() - 3; ++i) {
    const int grey = std::clamp(248 - 10 * i, 0, 255);
    const int y = button.pressed ? r.bottom - 2 - i : r.top + 1 + i;
    painter.setPen(QColor(grey, grey, grey));
    painter.drawLine(r.left + 1, y, r.right - 2, y);
  }
  painter.setPen(QPen(Colour(kGlyphColour), 2));
  painter.setBrush(Qt::NoBrush);
  const int l = r.left, t = r.top, rt = r.right, b = r.bottom;
  const bool minimised = frame_ && frame_->isMinimized();
  const bool maximised = frame_ && frame_->isMaximized();
  const auto outline = [&](std::initializer_list<QPoint> points) {
    painter.drawPolyline(points.begin(), static_cast<int>(points.size()));
  };
  if (button.hitCode == HTCLOSE) {
    painter.drawLine(l + 4, t + 4, rt - 4, b - 4);
    painter.drawLine(rt - 4, t + 4, l + 4, b - 4);
  } else if ((button.hitCode == HTZOOM && maximised) || (button.hitCode == HTREDUCE && minimised)) {
    outline({{l + 3, t + 6}, {rt - 6, t + 6}, {rt - 6, b - 3}, {l + 3, b - 3}, {l + 3, t + 5}});
    outline({{l + 6, t + 3}, {rt - 3, t + 3}, {rt - 3, b - 6}, {l + 6, b - 6}, {l + 6, t + 2}});
  } else if (button.hitCode == HTZOOM) {
    outline({{l + 3, t + 3}, {rt - 3, t + 3}, {rt - 3, b - 3}, {l + 3, b - 3}, {l + 3, t + 2}});
  } else {
    painter.drawLine(l + 4, b - 4, rt - 4, b - 4);
  }
}

// The tabs are laid out at each painting, so a changed width, name or selection needs just a
// repaint. ClickTab depends on these rectangles.
void CQmvUI::DrawTabs(QPainter& painter) {
  LayoutTabs(tabs_, selectedTab_, WindowWidth());
  painter.setFont(MakeChromeFont());
  for (int i = 0; i < kTabCount; ++i) {
    const ChromeTab& tab = tabs_[static_cast<size_t>(i)];
    if (tab.name.empty()) continue;
    const bool selected = i == selectedTab_;
    if (selected) {
      FillGradient(painter, tab.rect, 255, 1, 3);
    } else {
      FillGradient(painter, tab.rect, 155, 2, 4);
    }
    const COLORREF text = selected ? RGB(0, 0, 0) : tab.type != 0 ? kMarkedTabColour : kGlyphColour;
    painter.setPen(Colour(text));
    painter.drawText(ToQ(tab.rect), Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(tab.name));
  }
}

// The two line colours make the bevel: a hot item is light on top and left and looks raised, a
// pressed one swaps them and looks sunk. A normal item gets a border in its background colour.
void CQmvUI::PaintMenuItem(QPainter& painter, const MenuBarItem& item) const {
  const QRect rect = ToQ(item.rect);
  painter.fillRect(rect, Colour(item.background));
  const QColor light = Qt::white;
  const QColor dark = Colour(kOutlineColour);
  if (item.state == MenuBarItem::kNormal) {
    painter.setPen(Colour(item.background));
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
  } else {
    const bool raised = item.state == MenuBarItem::kHot;
    painter.setPen(raised ? light : dark);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(raised ? dark : light);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
  }
  painter.setFont(MakeChromeFont());
  painter.setPen(Qt::black);
  painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::TextExpandTabs,
                   QString::fromStdString(item.caption));
}

}  // namespace UI
