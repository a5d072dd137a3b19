// The order-password option clicked by the mouse: ticking it is stored at
// once, clearing it asks the password and a refusal keeps it ticked.
#include "client/widgets/OrderPasswordOption.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "client/shell/ProgramFiles.h"
#include "client/shell/SaveFailure.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/WriteFault.h"
#include "platform/qt/FindControl.h"
#include "testing/TestSupport.h"

namespace {

TEST(OrderPasswordOption, ClearingAsksThePasswordAndARefusalKeepsItTicked) {
  const std::string folder = platform::ProgramFolder();
  QWidget page;
  bool confirmed = false;
  std::vector<std::string> prompts;
  QCheckBox* option = widgets::MakeOrderPasswordOption(&page, folder, [&](const char* prompt) {
    prompts.push_back(prompt);
    return confirmed;
  });
  ASSERT_EQ(platform::FindControl(&page, widgets::kOrderPasswordOptionId), option);
  option->resize(200, 22);

  QTest::mouseClick(option, Qt::LeftButton);
  EXPECT_TRUE(option->isChecked());
  EXPECT_TRUE(prompts.empty()) << "ticking asks nothing";
  EXPECT_EQ(shell::IsOrderPasswordCheckOn(folder), 1);

  QTest::mouseClick(option, Qt::LeftButton);
  EXPECT_EQ(prompts, std::vector<std::string>{"验证交易密码后，才能取消。"});
  EXPECT_TRUE(option->isChecked()) << "a refused password keeps the option";
  EXPECT_EQ(shell::IsOrderPasswordCheckOn(folder), 1);

  confirmed = true;
  QTest::mouseClick(option, Qt::LeftButton);
  EXPECT_FALSE(option->isChecked());
  EXPECT_EQ(shell::IsOrderPasswordCheckOn(folder), 0);

  // Another page's option reads what this one stored.
  ASSERT_TRUE(shell::SetOrderPasswordCheck(folder, true));
  widgets::LoadOrderPasswordOption(option, folder);
  EXPECT_TRUE(option->isChecked());
  EXPECT_EQ(prompts.size(), 2u) << "loading clicks nothing";
}

// A click whose state cannot be stored (a full disk) says so and leaves
// the box as stored, both ways: the box never shows what orders won't do.
TEST(OrderPasswordOption, AClickThatCannotBeStoredIsToldAndUndone) {
  const std::string folder = platform::ProgramFolder();
  QWidget page;
  QCheckBox* option = widgets::MakeOrderPasswordOption(&page, folder, [](const char*) { return true; });
  option->resize(200, 22);
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "clearing" : "ticking");
    ASSERT_TRUE(shell::SetOrderPasswordCheck(folder, stored));
    widgets::LoadOrderPasswordOption(option, folder);
    const std::string before = hollis::test::ReadFile(folder + "/" + shell::kClientIniFileName);
    platform::ScriptedMessageBoxes boxes({platform::IDOK});
    {
      const platform::WriteFault fault(folder);
      QTest::mouseClick(option, Qt::LeftButton);
    }
    EXPECT_EQ(option->isChecked(), stored);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, shell::kSaveFailedText);
    EXPECT_EQ(hollis::test::ReadFile(folder + "/" + shell::kClientIniFileName), before);
    EXPECT_EQ(shell::IsOrderPasswordCheckOn(folder), stored ? 1 : 0);
  }
  ASSERT_TRUE(shell::SetOrderPasswordCheck(folder, false));
}

}  // namespace
