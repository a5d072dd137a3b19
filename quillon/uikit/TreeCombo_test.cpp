/*
 * Tests the tree list, the placement arithmetic and the whole combo inside a real dialog. The
 * fixture swaps a placeholder for the combo and records each notification in codes, so that tests
 * can check both the state and what the dialog was told. The drop-down tests open the list through
 * DropDown, which empties codes, and then close it by key or from outside.
 */
#include "quillon/uikit/TreeCombo.h"
#include "quillon/uikit/TreeDropList.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/qt/FindControl.h"

namespace {

// Texts of the direct children only, in display order.
QStringList Children(const QTreeWidgetItem* item) {
  QStringList texts;
  for (int i = 0; i < item->childCount(); ++i) texts << item->child(i)->text(0);
  return texts;
}

// A dialog with a placeholder combo replaced by the tree combo, holding
// a/b, a/c and d.
class TreeComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog.setGeometry(300, 300, 300, 200);
    auto* placeholder = new QComboBox(&dialog);
    placeholder->setGeometry(10, 10, 150, 22);
    platform::SetControlId(placeholder, kId);
    ASSERT_TRUE(combo->CreateFromDlgItem(kId, &dialog));
    dialog.show();
    for (const char* path : {"a/b", "a/c", "d"}) combo->AddString(path);
    // Connected last, so nothing sent during the set-up lands in codes. Every code must carry the
    // id taken over from the placeholder.
    QObject::connect(combo, &CTreeCombo::Notified, [this](int id, int code) {
      EXPECT_EQ(id, kId);
      codes.push_back(code);
    });
  }

  bool Heard(int code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }

  // Clears the codes after opening, so a test sees only what happens while the list is open or
  // closes.
  void DropDown() {
    combo->OnDropButton();
    ASSERT_TRUE(combo->GetDroppedState());
    codes.clear();
  }

  static constexpr int kId = 1500;
  QDialog dialog;
  // Not deleted here: CreateFromDlgItem makes it a child of the dialog, which then destroys it.
  CTreeCombo* combo = new CTreeCombo;
  std::vector<int> codes;
};

}  // namespace

TEST(TreeDropList, AddsPathsComponentByComponentInSortedOrder) {
  CTreeDropList list(nullptr);
  QTreeWidgetItem* ab = list.AddPath("a/b");
  list.AddPath("m/x/y");
  QTreeWidgetItem* ac = list.AddPath("a/c");
  list.AddPath("a/a");
  // Adding an existing path returns the item already there instead of a duplicate.
  EXPECT_EQ(list.AddPath("a/b"), ab);
  EXPECT_EQ(list.AddPath(""), nullptr);

  ASSERT_EQ(list.topLevelItemCount(), 2);
  const QTreeWidgetItem* a = list.topLevelItem(0);
  EXPECT_EQ(a->text(0), "a");
  EXPECT_EQ(list.topLevelItem(1)->text(0), "m");
  // Added as b, c, a, so this order shows the sorting.
  EXPECT_EQ(Children(a), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(CTreeDropList::PathOf(ac), "a/c");
  EXPECT_EQ(CTreeDropList::PathOf(list.FindPath("m/x/y")), "m/x/y");
  // Only a full match counts.
  EXPECT_EQ(list.FindPath("m/x/z"), nullptr);
  // a/b exists but has no child c; the search must not settle for the deepest item that matched.
  EXPECT_EQ(list.FindPath("a/b/c"), nullptr);
}

// The list goes below at 100 + 22 = 122. For the combo at 500 the bottom would be 722, past 600,
// so the top becomes 500 - 200 = 300. For the one at 700 the right side would be 900, past 800, so
// the left becomes 700 + 90 - 200 = 590.
TEST(TreeCombo, PlacesTheDropDownOnTheScreen) {
  const QSize screen(800, 600);
  const QSize dropped(200, 200);
  EXPECT_EQ(PlaceDropDown(QRect(100, 100, 150, 22), dropped, screen), QRect(100, 122, 200, 200));
  // Near the bottom it opens above, near the right edge it aligns right.
  EXPECT_EQ(PlaceDropDown(QRect(100, 500, 150, 22), dropped, screen), QRect(100, 300, 200, 200));
  EXPECT_EQ(PlaceDropDown(QRect(700, 100, 90, 22), dropped, screen), QRect(590, 122, 200, 200));
}

TEST_F(TreeComboTest, ReplacesThePlaceholderAndSelectsByPath) {
  // Finds the combo under the old id, the placeholder being gone.
  EXPECT_EQ(platform::FindControl(&dialog, kId), combo);
  EXPECT_EQ(combo->geometry(), QRect(10, 10, 150, 22));
  EXPECT_FALSE(CTreeCombo().CreateFromDlgItem(4999, &dialog));

  ASSERT_NE(combo->SelectString("a/b"), nullptr);
  EXPECT_EQ(combo->GetSelectedText(), "a/b");
  EXPECT_EQ(combo->GetEditText(), "b");
  EXPECT_EQ(codes, std::vector<int>{CTreeCombo::CBN_SELCHANGE});

  // The parent a exists but x does not, so the earlier choice is cleared, and the failed search
  // still sends the second CBN_SELCHANGE.
  EXPECT_EQ(combo->SelectString("a/x"), nullptr);
  EXPECT_EQ(combo->GetEditText(), "");
  EXPECT_EQ(combo->GetSelectedText(), "");
  EXPECT_EQ(codes.size(), 2u);

  // Typing into the field changes nothing.
  auto* edit = platform::FindControlAs<QLineEdit>(combo, CTreeCombo::kEditId);
  ASSERT_NE(edit, nullptr);
  combo->SelectString("d");
  QTest::keyClicks(edit, "xyz");
  EXPECT_EQ(combo->GetEditText(), "d");
}

TEST_F(TreeComboTest, EnterTakesAndEscapeRestoresTheSelection) {
  combo->SelectString("a/b");
  DropDown();
  CTreeDropList& list = combo->GetDropList();
  // Signals are not blocked here, so this acts like a user moving through the list and is reported
  // as CBN_SELCHANGE.
  list.setCurrentItem(list.FindPath("a/c"));
  EXPECT_TRUE(Heard(CTreeCombo::CBN_SELCHANGE));
  QTest::keyClick(&list, Qt::Key_Escape);
  EXPECT_TRUE(Heard(CTreeCombo::CBN_SELENDCANCEL));
  EXPECT_FALSE(Heard(CTreeCombo::CBN_SELENDOK));
  // Back at the path saved when the list opened, not at a/c.
  EXPECT_EQ(combo->GetSelectedText(), "a/b");
  EXPECT_EQ(combo->GetEditText(), "b");
  EXPECT_FALSE(combo->GetDroppedState());
  EXPECT_FALSE(combo->GetPopupFrame()->isVisible());

  DropDown();
  list.setCurrentItem(list.FindPath("d"));
  QTest::keyClick(&list, Qt::Key_Return);
  EXPECT_TRUE(Heard(CTreeCombo::CBN_SELENDOK));
  EXPECT_EQ(list.GetCloseReason(), CTreeDropList::kTaken);
  EXPECT_EQ(combo->GetSelectedText(), "d");
  EXPECT_EQ(combo->GetEditText(), "d");
}

TEST_F(TreeComboTest, ClosingElsewhereRestoresTheEarlierSelectionAndOnlyLosesFocus) {
  combo->SelectString("a/b");
  DropDown();
  CTreeDropList& list = combo->GetDropList();
  {
    // Blocked so that moving to d adds no code and the exact comparison below can expect
    // CBN_KILLFOCUS alone.
    const QSignalBlocker quiet(list);
    list.setCurrentItem(list.FindPath("d"));
  }
  // The dialog is placed at 300, 300, so the pointer lies outside the field and the button, and
  // closing restores the saved path instead of taking d.
  QCursor::setPos(5, 5);  // away from the combo
  // Closes the popup directly, without TakeSelection or CancelSelection, so the close reason is
  // still kOpen when the Hide event arrives.
  combo->GetPopupFrame()->close();
  EXPECT_EQ(codes, std::vector<int>{CTreeCombo::CBN_KILLFOCUS});
  EXPECT_EQ(combo->GetSelectedText(), "a/b");
  EXPECT_EQ(combo->GetEditText(), "b");
  EXPECT_FALSE(combo->GetDroppedState());
}
