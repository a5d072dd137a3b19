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
#include "platform/ProgramFolder.h"
#include "platform/qt/FindControl.h"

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
  shell::SetOrderPasswordCheck(folder, true);
  widgets::LoadOrderPasswordOption(option, folder);
  EXPECT_TRUE(option->isChecked());
  EXPECT_EQ(prompts.size(), 2u) << "loading clicks nothing";
}

}  // namespace
