// Choosing a menu item the way a user does: a click on the menu's title in
// the menu bar, or a right click on a window, then a click on the item in
// the menu that opened.
#pragma once

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include "platform/qt/EventLoop.h"

namespace hollis::test {

// The action of `widget` (a menu bar or a menu) whose text, without its
// "&" marks, is `text`; null when there is none.
inline QAction* FindMenuAction(const QWidget& widget, const QString& text) {
  for (QAction* action : widget.actions()) {
    if (action->text().remove(QLatin1Char('&')) == text) return action;
  }
  return nullptr;
}

// Clicks the title, then the item; false when either is missing or the
// menu did not open.
inline bool ClickMenuItem(QMenuBar& bar, const QString& title, const QString& item) {
  QAction* titleAction = FindMenuAction(bar, title);
  if (!titleAction || !titleAction->menu()) return false;
  QMenu* menu = titleAction->menu();
  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(titleAction).center());
  if (!platform::WaitUntil([&] { return menu->isVisible(); }, 2000)) return false;
  QAction* itemAction = FindMenuAction(*menu, item);
  if (!itemAction) return false;
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(itemAction).center());
  return platform::WaitUntil([&] { return !menu->isVisible(); }, 2000);
}

// Runs `open`, which opens a pop-up menu (a right click, or a click on a
// control that shows one); `choose` runs on the menu and says whether it
// chose an item. The menu runs its own event loop, so `choose` runs from a
// timer that looks for it (for at most two seconds); false when no menu
// opened.
inline bool OpenAndRun(const std::function<void()>& open, const std::function<bool(QMenu&)>& choose) {
  bool chosen = false;
  QElapsedTimer clock;
  clock.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu && clock.elapsed() < 2000) return;
    poll.stop();
    if (menu) chosen = choose(*menu);
  });
  poll.start(10);
  open();
  poll.stop();
  return chosen;
}

// Takes the item of an open menu with the keys as a user does: Down to
// it, then Return; false, with the menu closed, when it has no such item.
inline bool ChooseWithKeys(QMenu& menu, const QString& item) {
  QAction* action = FindMenuAction(menu, item);
  if (!action) {
    menu.close();
    return false;
  }
  for (int presses = 0; menu.activeAction() != action && presses < 64; ++presses) QTest::keyClick(&menu, Qt::Key_Down);
  QTest::keyClick(&menu, Qt::Key_Return);
  return true;
}

// A left click on a control that shows a menu, then its item taken with
// the keys; false when no menu opened or it has no such item.
inline bool ClickAndChoose(QWidget& control, const QString& item) {
  return OpenAndRun([&] { QTest::mouseClick(&control, Qt::LeftButton); },
                    [&](QMenu& menu) { return ChooseWithKeys(menu, item); });
}

// A right click at `at` of the widget; `choose` runs on the context menu
// it opens, as OpenAndRun says.
inline bool RightClickAndRun(QWidget& widget, QPoint at, const std::function<bool(QMenu&)>& choose) {
  return OpenAndRun([&] { QTest::mouseClick(&widget, Qt::RightButton, {}, at); }, choose);
}

// A right click at `at` of the widget, then a click on the item of the
// context menu it opens; false when no menu opened or it has no such
// item. `whileOpen` runs once the menu is up, before the click.
inline bool RightClickAndChoose(QWidget& widget, QPoint at, const QString& item,
                                const std::function<void()>& whileOpen = {}) {
  return RightClickAndRun(widget, at, [&](QMenu& menu) {
    if (whileOpen) whileOpen();
    QAction* action = FindMenuAction(menu, item);
    if (!action) {
      menu.close();
      return false;
    }
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
    return true;
  });
}

// A right click at `at` of the widget, then the menu path taken with the
// keys as a user does: Down to each item, Right into a submenu, Return on
// the last. False when no menu opened or an item is missing.
inline bool RightClickAndFollow(QWidget& widget, QPoint at, const std::vector<QString>& path) {
  return RightClickAndRun(widget, at, [&](QMenu& top) {
    QMenu* menu = &top;
    for (const QString& step : path) {
      QAction* action = FindMenuAction(*menu, step);
      if (!action) break;
      for (int presses = 0; menu->activeAction() != action && presses < 64; ++presses)
        QTest::keyClick(menu, Qt::Key_Down);
      if (!action->menu()) {
        QTest::keyClick(menu, Qt::Key_Return);
        return true;
      }
      QTest::keyClick(menu, Qt::Key_Right);
      menu = action->menu();
    }
    top.close();
    return false;
  });
}

// A right click at `at` of the widget as the window system hands over a
// user's: the press, the context-menu event the platform sends after it,
// then the release. `choose` runs on the first menu that opens; a menu that
// opens after it is closed unchosen, also one still up when the click is
// over (a menu shown with popup() does not wait for its choice). Gives the
// number of menus that opened.
inline int RightClickThroughWindow(QWidget& widget, QPoint at, const std::function<void(QMenu&)>& choose) {
  int opened = 0;
  QPointer<QMenu> seen;
  auto take = [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || menu == seen) return;
    seen = menu;
    if (++opened == 1) {
      choose(*menu);
    } else {
      menu->close();
    }
  };
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, take);
  poll.start(10);
  QWidget* window = widget.window();
  QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, widget.mapTo(window, at));
  poll.stop();
  take();
  return opened;
}

}  // namespace hollis::test
