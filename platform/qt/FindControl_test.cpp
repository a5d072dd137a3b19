/*
 * Builds widget trees in memory and looks controls up by id, then checks that a scripted message
 * box hands its answer and its owner back.
 */
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

TEST(FindControl, FindsByIdAtAnyDepth) {
  QWidget dialog;
  auto* group = new QGroupBox(&dialog);
  auto* edit = new QLineEdit(group);
  auto* direct = new QLineEdit(&dialog);
  // The edit with id 1013 sits inside the group, so only the recursive pass of FindControl reaches
  // it; 1033 is a direct child.
  platform::SetControlId(edit, 1013);
  platform::SetControlId(direct, 1033);
  EXPECT_EQ(platform::FindControl(&dialog, 1013), edit);
  EXPECT_EQ(platform::FindControlAs<QLineEdit>(&dialog, 1033), direct);
  EXPECT_EQ(platform::FindControlAs<QGroupBox>(&dialog, 1033), nullptr);
  EXPECT_EQ(platform::FindControl(&dialog, 1054), nullptr);
  EXPECT_EQ(platform::GetControlId(group), 0);
}

TEST(MessageBoxQt, ScriptedAnswersReachTheQtOverload) {
  platform::ScriptedMessageBoxes boxes({platform::IDNO});
  QWidget owner;
  EXPECT_EQ(platform::MessageBox(&owner, "删除?", "提示", platform::MB_YESNO), platform::IDNO);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].owner, &owner);
}
