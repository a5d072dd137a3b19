// The roads a text takes into a line edit besides its keys, taken as a
// user takes them: the clipboard pasted with Ctrl+V, with Shift+Insert or
// through the box's own context menu (its item 粘贴), and a text dropped on
// the box.
#pragma once

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace hollis::test {

enum class PasteRoad { kCtrlV, kShiftInsert, kMenu, kDrop };
inline constexpr PasteRoad kPasteRoads[] = {PasteRoad::kCtrlV, PasteRoad::kShiftInsert, PasteRoad::kMenu,
                                            PasteRoad::kDrop};

inline const char* NameOf(PasteRoad road) {
  switch (road) {
    case PasteRoad::kCtrlV: return "Ctrl+V";
    case PasteRoad::kShiftInsert: return "Shift+Insert";
    case PasteRoad::kMenu: return "粘贴";
    case PasteRoad::kDrop: return "drop";
  }
  return "";
}

// Opens the box's context menu with a right click's event and triggers its
// paste item; false when the menu or the item is not there.
inline bool PasteByMenu(QLineEdit& box) {
  QContextMenuEvent click(QContextMenuEvent::Mouse, box.rect().center(), box.mapToGlobal(box.rect().center()));
  QApplication::sendEvent(&box, &click);
  QMenu* menu = nullptr;
  for (QMenu* candidate : box.findChildren<QMenu*>()) {
    if (candidate->isVisible()) menu = candidate;
  }
  if (menu == nullptr) return false;
  // The item is named "edit-paste" in newer Qt; before, it is the item that
  // shows the paste key sequence.
  QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
  const QString keys = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
  for (QAction* action : menu->actions()) {
    if (paste == nullptr && action->text().endsWith(keys)) paste = action;
  }
  const bool found = paste != nullptr && paste->isEnabled();
  if (found) paste->trigger();
  menu->close();
  return found;
}

// Puts `text` into the box by the road; true when the road was there to
// take (the box's context menu had its paste item).
inline bool PasteInto(QLineEdit& box, const QString& text, PasteRoad road) {
  QApplication::clipboard()->setText(text);
  switch (road) {
    case PasteRoad::kCtrlV: QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier); return true;
    case PasteRoad::kShiftInsert: QTest::keyClick(&box, Qt::Key_Insert, Qt::ShiftModifier); return true;
    case PasteRoad::kMenu: return PasteByMenu(box);
    case PasteRoad::kDrop: {
      // A drop lands where a drag entered first.
      QMimeData data;
      data.setText(text);
      QDragEnterEvent enter(box.rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&box, &enter);
      QDropEvent drop(QPointF(box.rect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&box, &drop);
      return true;
    }
  }
  return false;
}

// Texts no figure box takes: what reading the front of them would make a
// figure of, and what no reading does.
inline const QString kNoFigures[] = {QStringLiteral("100abc"), QStringLiteral("1e3"), QStringLiteral("nan"),
                                     QStringLiteral("inf"),    QStringLiteral("1e308"), QStringLiteral("-5"),
                                     QStringLiteral(" 12"),    QStringLiteral("0x10"),  QStringLiteral("１２")};

// Every text of kNoFigures by every road into the box holding `held`:
// each leaves it holding `held`.
inline void ExpectNoFigureGetsIn(QLineEdit& box, const QString& held) {
  for (const PasteRoad road : kPasteRoads) {
    for (const QString& text : kNoFigures) {
      box.setText(held);
      ASSERT_TRUE(PasteInto(box, text, road)) << NameOf(road);
      EXPECT_EQ(box.text(), held) << NameOf(road) << " " << text.toStdString();
    }
  }
}

}  // namespace hollis::test
