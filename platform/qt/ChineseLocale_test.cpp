/*
 * Installs the Chinese locale on the running application, then checks a long date and two standard
 * buttons.
 */
#include "platform/qt/ChineseLocale.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>

namespace {

// Dates read the Chinese way and Qt's standard buttons speak Chinese.
TEST(ChineseLocale, DatesAndQtsOwnButtonsAreChinese) {
  // Ends the test when Qt's translations cannot be loaded, since the button texts depend on them.
  ASSERT_TRUE(platform::UseChineseLocale(*QCoreApplication::instance()));
  EXPECT_EQ(QLocale().toString(QDate(2026, 12, 9), QLocale::LongFormat).toStdString(), "2026年12月9日星期三");
  QDialogButtonBox buttons(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().toStdString(), "取消");
  EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text().toStdString(), "打开");
}

}  // namespace
