// The trading client's skinned window chrome: in skin mode the main frame
// draws its own caption (a title band of grey rows with the firm's title
// picture), three caption buttons, a menu bar whose items open the frame's
// menus, a bottom band with two stripes and the two status texts, and
// gives the window rounded corners. This class holds the geometry and the
// state and paints them; the frame hands it its mouse events.
//
//   window rows 0-35   title band: rows 0-11 white, then greys 250 down to 227
//   client inset       top 59 (title 35 + menu bar 24), left 2, right 3, bottom 30
//   menu-bar items     top 37, from x 6, text extent + 4, a 5-pixel gap
//   caption buttons    16 x 16 at top 4, 8 from the right, 1 apart; slot 0 rightmost
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;

namespace UI {

// Hit-test codes of the chrome.
inline constexpr int HTCAPTION = 2;
inline constexpr int HTMENU = 5;
inline constexpr int HTMINBUTTON = 8;
inline constexpr int HTMAXBUTTON = 9;
inline constexpr int HTTOP = 12;
inline constexpr int HTCLOSE = 20;

// What a released caption button asks of the frame.
enum class SystemCommand { None, Close, Minimize, Maximize, Restore };

// The window state that decides glyphs, region and outline.
struct FrameState {
  bool minimised = false;
  bool maximised = false;
};

class CClientUI;

struct MenuBarItem {
  int index = 0;  // among the entries with a text; also the menu's position
  int state = 0;  // 0 flat, 1 hot (raised), 2 pressed (sunken, its popup open)
  QString text;
  QRect rect;     // window coordinates
  QColor backColour;

  void Draw(QPainter& painter, const QFont& font) const;
};

struct CaptionButton {
  int code = 0;  // HTMINBUTTON, HTMAXBUTTON or HTCLOSE
  QRect rect;
  int slot = 0;
  int spacing = 1;
  int top = 4;
  bool pressed = false;

  // The login dialog's close button draws with the same routine.
  void Draw(QPainter& painter, bool pressedLook, FrameState state) const;
};

class CClientUI {
 public:
  static constexpr int kTitleHeight = 35;
  static constexpr int kMenuBarHeight = 24;

  CClientUI();
  virtual ~CClientUI();

  void InitSkin();
  // Adds the three caption buttons.
  void OnNcCreate();
  // The top-level entries of the frame's menu; empty texts get no item.
  void BuildMenuBar(const QStringList& entries);
  QMargins CalcNonClient() const { return QMargins(2, kTitleHeight + kMenuBarHeight, 3, 30); }
  // A point in window coordinates of a window of the size; -1 leaves the
  // answer to the frame.
  int HitTest(QPoint point, QSize window) const;
  // Lays out the caption buttons; true when the window gets rounded corners.
  bool OnSize(QSize window, FrameState state);
  void PaintNonClient(QPainter& painter, QSize window, FrameState state, const QString& connection,
                      const QString& account, const QString& titlePicture) const;

  // Caption buttons: 0 when the press was on a button, -1 when not.
  int OnNcLButtonDown(int hitCode);
  // The release: the command of the pressed button under the point, if any.
  SystemCommand OnLButtonUp(QPoint point, FrameState state);

  // Menu bar: the item under the point becomes hot while tracking.
  void OnMouseMove(QPoint point);
  void SetTracking(bool tracking) { tracking_ = tracking; }
  // A click on the bar: the position of the menu to open, or -1.
  int ClickMenuBar(QPoint point);
  void OnExitMenuLoop(QPoint cursor);

  const std::vector<MenuBarItem>& Items() const { return items_; }
  const std::vector<std::unique_ptr<CaptionButton>>& Buttons() const { return buttons_; }
  CaptionButton* FindButton(int code) const;
  int CurrentItem() const { return currentItem_; }
  int PressedCode() const { return pressedCode_; }
  const QColor& BackColour() const { return backColour_; }
  QFont MenuFont() const;

 private:
  int pressedCode_ = 0;
  QColor backColour_;
  std::vector<MenuBarItem> items_;
  std::vector<std::unique_ptr<CaptionButton>> buttons_;
  bool tracking_ = false;
  int bandRows_ = 0;
  std::vector<QColor> bandColours_;
  QString fontFace_;
  int fontHeight_ = -1;
  int currentItem_ = -1;
  bool popupOpen_ = false;
  int menuItemCount_ = 0;
};

}  // namespace UI
