/*
 * Checks the overlay list against a real file in a temporary folder, including its exact text, and
 * the colour table at its edges.
 */
#include "quillon/intraday/OverlayFile.h"

#include "platform/WholeFile.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(OverlayFile, ListsRoundTripPerCode) {
  const OverlayFile file(hollis::test::MakeTempDir("overlays"));
  EXPECT_TRUE(file.Read("600000").empty()) << "no file, no overlays";
  // Different markets and codes let the checks on read[1] catch a swapped order as well as a lost
  // field.
  const std::vector<OverlayEntry> entries = {{0, "600001"}, {1, "000002"}};
  ASSERT_TRUE(file.Write("600000", entries));
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(platform::ReadWholeFile(file.GetPath(), bytes));
  const std::string text(bytes.begin(), bytes.end());
  // Pins the stored form: each entry, the last one included, ends with a semicolon.
  EXPECT_NE(text.find("key_temp=0,600001;1,000002;"), std::string::npos) << text;
  const std::vector<OverlayEntry> read = file.Read("600000");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].market, 1);
  EXPECT_EQ(read[1].code, "000002");

  // An empty list is one blank and reads as none.
  ASSERT_TRUE(file.Write("600000", {}));
  EXPECT_TRUE(file.Read("600000").empty());
  ASSERT_TRUE(file.RemoveAll());
  EXPECT_TRUE(file.Read("600000").empty());
}

TEST(OverlayFile, ColoursByLine) {
  EXPECT_EQ(OverlayColour(1), RGB(232, 11, 233));
  EXPECT_EQ(OverlayColour(5), RGB(0, 220, 10));
  // 0 and 6 are the nearest lines outside the range.
  EXPECT_EQ(OverlayColour(0), 0u);
  EXPECT_EQ(OverlayColour(6), 0u);
}

}  // namespace
