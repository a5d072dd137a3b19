#include "platform/qt/Application.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include <langinfo.h>
#include <locale.h>

#include "platform/Printf.h"

namespace {

// Under any desktop locale (these cases also run under one whose decimal
// mark is a comma), the C library reads and writes figures with a point,
// texts keep the desktop's character set, and Qt's figures are Chinese.
TEST(Application, FiguresKeepAPointWhateverTheDesktopsLocale) {
  EXPECT_EQ(platform::Printf("%.2f", 3.5), "3.50");
  EXPECT_EQ(std::strtod("10.5", nullptr), 10.5);
  EXPECT_EQ(std::atof("3247.19"), 3247.19);
  double scanned = 0;
  EXPECT_EQ(std::sscanf("10.5", "%lf", &scanned), 1);
  EXPECT_EQ(scanned, 10.5);
  EXPECT_EQ(QLocale().toString(10.5, 'f', 2), "10.50");

  const locale_t desktop = newlocale(LC_ALL_MASK, "", nullptr);
  ASSERT_NE(desktop, nullptr);
  EXPECT_STREQ(nl_langinfo(CODESET), nl_langinfo_l(CODESET, desktop)) << "texts stay in the desktop's character set";
  freelocale(desktop);
}

}  // namespace
