/*
 * Checks the ASCII case, trimming and hexadecimal helpers against fixed inputs, mostly at the
 * edges of the letter and digit ranges.
 */
#include "platform/Ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(AsciiTest, OnlyTheAsciiLettersChangeCase) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  // The characters @ [ and ` { border A-Z and a-z and lie 0x20 apart in pairs, so folding by that
  // bit alone would wrongly make "@" equal "`".
  const Case cases[] = {
      {"Data", "DATA", true},      {"config", "Config", true},   {"Up", "uP", true},
      {"@[`{", "@[`{", true},      {"@", "`", false},            {"[", "{", false},
      {"Data", "Dat", false},      {"", "", true},               {"\x81\x41", "\x81\x61", true},
      {"\xC8\xD5", "\xE8\xF5", false},  // bytes above 0x7F never fold
  };
  for (const Case& c : cases) EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;

  EXPECT_EQ(ToUpperAscii("CopyTemp load.exe @`{ \xE8\xF5"), "COPYTEMP LOAD.EXE @`{ \xE8\xF5");
  EXPECT_TRUE(StartsWithIgnoringAsciiCase("DWORD:0000002a", "dword:"));
  EXPECT_TRUE(StartsWithIgnoringAsciiCase("up\\a.dat", "UP\\"));
  // A text shorter than the prefix fails on size, before any character is compared.
  EXPECT_FALSE(StartsWithIgnoringAsciiCase("dwor", "dword:"));

  EXPECT_EQ(TrimAscii(" \t名称 a\r\n"), "名称 a");
  EXPECT_EQ(TrimAscii(" \r\n"), "");
  // Blanks passed in replace the default set, so the newline stays.
  EXPECT_EQ(TrimAscii("\v key \n", " \v"), "key \n");
}

TEST(AsciiTest, HexDigitsAndText) {
  const std::string_view digits = "0123456789abcdefABCDEF";
  for (size_t i = 0; i < digits.size(); ++i) {
    // 'A' is at index 16 and is worth 10, hence the 6 taken off from there on.
    EXPECT_EQ(HexDigitValue(digits[i]), i < 16 ? static_cast<int>(i) : static_cast<int>(i) - 6) << digits[i];
  }
  // These include the direct neighbours of the three digit ranges, such as '/' before '0' and 'G'
  // after 'F'.
  for (char c : std::string_view("/:@G`g x\x80")) EXPECT_EQ(HexDigitValue(c), -1) << c;

  const std::vector<uint8_t> bytes = {0x00, 0x0F, 0xA5, 0xFF};
  EXPECT_EQ(BytesToHex(bytes), "000FA5FF");
  EXPECT_EQ(BytesToHex(bytes, HexCase::kLower), "000fa5ff");
  EXPECT_EQ(BytesToHex({}), "");

  struct Case {
    std::string_view text;
    std::optional<std::vector<uint8_t>> bytes;
  };
  const Case cases[] = {
      {"000FA5FF", bytes}, {"000fa5Ff", bytes}, {"", std::vector<uint8_t>{}},
      {"0", std::nullopt}, {"000FA5F", std::nullopt}, {"0G", std::nullopt}, {"0 ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(HexToBytes(c.text), c.bytes) << c.text;
}

}  // namespace
}  // namespace platform
