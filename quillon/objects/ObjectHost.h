// What a drawable object needs of the window that holds it: the market
// directory it reads, the font and colour scheme it draws with, painting, the mouse (capture, cursor shape and
// position, a press routed again), the window's message handle, layout and
// tab notifications, popup menus and commands, and timers. The view implements it; objects hold it as
// their owner and never see the view itself.
#pragma once

#include "platform/GdiTypes.h"
#include "platform/qt/WindowMessages.h"

#include <Qt>

#include <cstdint>
#include <functional>
#include <string>

class CFontColor;
class MarketDirectory;
class QMenu;
class QPoint;
class QWidget;

// Sent by a tab strip to its owner's handle: wParam the tab index.
constexpr std::uint32_t WM_TAB_CHANGED = WM_USER + 1000;

class CObjectHost {
 public:
  // A timer callback of a drawable object: runs with the timer's id.
  using TimerProc = std::function<void(unsigned id)>;

  // The market directory of the window's stocks.
  virtual const MarketDirectory& GetDirectory() = 0;
  // The font and colour scheme the window's objects draw with.
  virtual CFontColor& GetScheme() = 0;
  // The widget the objects draw in: it takes the mouse capture while an
  // object is dragged and parents an object's own child window.
  virtual QWidget* GetHostWindow() = 0;
  // Marks a rectangle of the window to be painted again.
  virtual void InvalidateArea(const RECT& rect) = 0;
  virtual void SetViewCursor(Qt::CursorShape shape) = 0;
  // The mouse cursor in client coordinates.
  virtual POINT GetCursorPos() const = 0;
  // A left-button press, routed to the objects as a real one is.
  virtual void HandleLButtonDown(unsigned flags, int x, int y) = 0;
  // The handle that messages to the window go to.
  virtual platform::HWND GetSafeHwnd() const = 0;
  // After a splitter bar moved the panes.
  virtual void OnLayoutChanged() = 0;
  // A market tab strip chose a tab and class.
  virtual int SelectClass(int mainIndex, int classIndex) = 0;
  // Shows a popup menu at the global point and gives the id of the chosen
  // command, 0 for none.
  virtual unsigned TrackPopupMenu(QMenu& menu, const QPoint& globalPos) = 0;
  // A command of a menu; false when the window has none of that id.
  virtual bool OnCommand(unsigned id) = 0;
  // Timers whose ticks run a callback; one running timer an id.
  virtual void SetObjectTimer(unsigned id, int elapseMs, TimerProc proc) = 0;
  virtual void KillObjectTimer(unsigned id) = 0;
  // Asks where a file is to be saved, proposing defaultName and offering
  // the files of the filter ("Name (*.ext)"); false when the user cancels
  // or the window asks nothing.
  virtual bool AskSaveFileName(const std::string& /*defaultName*/, const std::string& /*filter*/,
                               std::string& /*chosen*/) {
    return false;
  }
  // Shows a file written for the user with the desktop's program for it.
  virtual void OpenDocument(const std::string& /*path*/) {}

 protected:
  ~CObjectHost() = default;
};
