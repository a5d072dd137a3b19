#include "quillon/uikit/CheckDragListBox.h"
#include "quillon/uikit/DragListBoxEx.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList Texts(const QListWidget& list) {
  QStringList texts;
  for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
  return texts;
}

template <typename List>
std::unique_ptr<List> MakeList(int items) {
  auto list = std::make_unique<List>();
  for (int i = 0; i < items; ++i) list->AddString(QString("item%1").arg(i));
  list->resize(200, 300);
  list->show();
  return list;
}

// Drags the item at `from` with the mouse and lets it go over `to` (or
// below the last item for -1).
void Drag(QListWidget& list, int from, int to) {
  const QPoint start = list.visualItemRect(list.item(from)).center();
  const QPoint end = to >= 0 ? list.visualItemRect(list.item(to)).center()
                             : list.visualItemRect(list.item(list.count() - 1)).bottomLeft() + QPoint(5, 20);
  QTest::mousePress(list.viewport(), Qt::LeftButton, {}, start);
  QTest::mouseMove(list.viewport(), end);
  QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, end);
}

}  // namespace

TEST(MovedItemIndex, AllowsOnlyMovesBetweenTwoDifferentItems) {
  struct Case {
    int from, to, count, expected;
  } cases[] = {
      {2, 5, 6, 4},    // moved down: lands above its target
      {5, 1, 6, 1},    // moved up: lands on its target
      {2, 2, 6, -1},   // onto itself
      {2, 6, 6, -1},   // an index equal to the count names no item
      {6, 2, 6, -1},
      {-1, 2, 6, -1},
      {0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MovedItemIndex(c.from, c.to, c.count), c.expected) << c.from << "->" << c.to;
  }
}

TEST(CheckDragListBox, DragsAnItemBeforeTheItemItIsDroppedOn) {
  auto list = MakeList<CCheckDragListBox>(6);
  list->SetCheck(2, true);
  QSignalSpy moved(list.get(), &CDragListBase::ItemMoved);

  // Onto the item right after it: nothing changes.
  Drag(*list, 2, 3);
  EXPECT_EQ(moved.count(), 0);
  // Onto item 5: it lands at 4, keeps its check mark and is selected.
  Drag(*list, 2, 5);
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved[0][0].toInt(), 2);
  EXPECT_EQ(moved[0][1].toInt(), 4);
  EXPECT_EQ(Texts(*list), (QStringList{"item0", "item1", "item3", "item4", "item2", "item5"}));
  EXPECT_TRUE(list->GetCheck(4));
  EXPECT_EQ(list->currentRow(), 4);
  EXPECT_FALSE(list->IsDragging());

  // Below the last item nothing moves.
  Drag(*list, 0, -1);
  EXPECT_EQ(moved.count(), 1);
}

TEST(CheckDragListBox, FixedAndDisabledItemsStayInPlace) {
  auto list = MakeList<CCheckDragListBox>(5);
  list->SetItemMovable(1, false);
  list->EnableItem(3, false);
  list->SetItemMovable(5, false);  // no such item: ignored
  EXPECT_FALSE(list->IsItemMovable(1));
  EXPECT_FALSE(list->IsItemMovable(3));
  EXPECT_TRUE(list->IsItemMovable(5));
  EXPECT_FALSE(list->MoveItem(1, 4));
  EXPECT_FALSE(list->MoveItem(4, 1));
  EXPECT_FALSE(list->MoveItem(0, 3));
  EXPECT_FALSE(list->MoveItem(0, 5));
  Drag(*list, 1, 4);
  EXPECT_EQ(Texts(*list), (QStringList{"item0", "item1", "item2", "item3", "item4"}));
}

TEST(CheckDragListBox, TellsItsParentOfCheckMarksBySpaceAndClick) {
  auto list = MakeList<CCheckDragListBox>(3);
  list->setProperty("ctrlId", 1201);
  QSignalSpy toggled(list.get(), &CCheckDragListBox::CheckToggled);

  list->setCurrentRow(1);
  QTest::keyClick(list.get(), Qt::Key_Space);
  ASSERT_EQ(toggled.count(), 1);
  EXPECT_EQ(toggled[0][0].toInt(), 1);
  EXPECT_EQ(toggled[0][1].toInt(), 1201);
  EXPECT_TRUE(list->GetCheck(1));

  // A click in the check box at the item's left edge toggles; one on the
  // text does not.
  const QRect item = list->visualItemRect(list->item(2));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(item.left() + item.height() / 2, item.center().y()));
  EXPECT_EQ(toggled.count(), 2);
  EXPECT_TRUE(list->GetCheck(2));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(item.left() + 3 * item.height(), item.center().y()));
  EXPECT_EQ(toggled.count(), 2);
  EXPECT_TRUE(list->GetCheck(2));

  // A disabled item tells nothing.
  list->EnableItem(0, false);
  list->setCurrentRow(0);
  QTest::keyClick(list.get(), Qt::Key_Space);
  EXPECT_EQ(toggled.count(), 2);
}

TEST(DragListBoxEx, LockedListIgnoresDropsAndSortingFreesEveryItem) {
  auto list = MakeList<CDragListBoxEx>(4);
  QSignalSpy moved(list.get(), &CDragListBase::ItemMoved);
  list->SetLocked(true);
  Drag(*list, 0, 3);
  EXPECT_EQ(moved.count(), 0);
  list->SetLocked(false);
  Drag(*list, 0, 3);
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(Texts(*list), (QStringList{"item1", "item2", "item0", "item3"}));

  list->SetItemMovable(1, false);
  EXPECT_FALSE(list->MoveItem(0, 1));
  list->SortItems();
  EXPECT_EQ(Texts(*list), (QStringList{"item0", "item1", "item2", "item3"}));
  for (int i = 0; i < list->count(); ++i) EXPECT_TRUE(list->IsItemMovable(i));
}
