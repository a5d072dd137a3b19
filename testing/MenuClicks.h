// Choosing a menu item the way a user does: a click on the menu's title in
// the menu bar, then a click on the item in the menu that opened.
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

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

}  // namespace hollis::test
