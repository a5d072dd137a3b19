/*
 * Runs the initials conversion over a table of inputs that cover both character levels, the edges
 * of their ranges and bytes that pass through. Readable Chinese is converted from UTF-8 first,
 * while incomplete or out-of-range pairs are written as raw bytes.
 */
#include "common/PinyinInitials.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace {

struct InitialsCase {
  const char* why;
  std::string text;  // GB2312 bytes
  std::string initials;
};

TEST(PinyinInitials, Table) {
  using platform::Utf8ToAnsi;
  // Where a literal is split before "A", the split ends the hex escape, which would otherwise take
  // the A as another digit.
  const InitialsCase cases[] = {
      {"level-1 characters", Utf8ToAnsi("稳健成长"), "WJCC"},
      {"level-2 characters and digits at the end", Utf8ToAnsi("岚曜300"), "LY300"},
      {"empty", "", ""},
      {"ASCII passes unchanged", "abc 519001", "abc 519001"},
      {"first and last level-1 characters", Utf8ToAnsi("啊座"), "AZ"},
      {"first level-2 characters", Utf8ToAnsi("亍丌"), "CJ"},
      {"a lone lead byte at the end is copied", "A\xB0", "A\xB0"},
      {"a second byte below 0xA1 is looked at again", "\x81\x40\xB0\xA1", "\x81\x40" "A"},
      {"full-width symbols of areas 1 to 15 stay", Utf8ToAnsi("（Ａ）"), Utf8ToAnsi("（Ａ）")},
      {"the empty end of area 55 stays", "\xD7\xFA", "\xD7\xFA"},
      {"area 88 and beyond stay", "\xF8\xA1", "\xF8\xA1"},
  };
  for (const InitialsCase& c : cases) EXPECT_EQ(GetPinyinInitials(c.text), c.initials) << c.why;
}

}  // namespace
