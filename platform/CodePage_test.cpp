/*
 * Checks the conversions in both directions, on valid text, damaged text, long text and several
 * threads, and then the functions that step through ANSI text by character. Expected ANSI bytes
 * are written as escapes, so the tests do not rely on the converter to make them.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

// "丄" and "乤" are GBK characters whose second bytes are 'A' and 'a'; "乚"
// ends in the byte of ']'.
constexpr std::string_view kGbkUpperA = "\x81\x41";
constexpr std::string_view kGbkLowerA = "\x81\x61";
constexpr std::string_view kGbkBracket = "\x81\x5D";

TEST(CodePageTest, ConvertsBothWays) {
  struct Case {
    std::string_view utf8;
    std::string_view ansi;
  };
  const Case cases[] = {
      {"", ""},
      {"plain ASCII, 123\r\n", "plain ASCII, 123\r\n"},
      {"日线", "\xC8\xD5\xCF\xDF"},
      {"服务器.dat", "\xB7\xFE\xCE\xF1\xC6\xF7.dat"},
      {"  －  ", "  \xA3\xAD  "},
      {"丄乤", "\x81\x41\x81\x61"},  // GBK, outside GB2312
      {"é€", "\xA8\xA6\xA2\xE3"},
      {"😀", "\x94\x39\xFC\x36"},  // four-byte form
      {std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
    EXPECT_EQ(AnsiToUtf8(c.ansi), c.utf8) << c.utf8;
  }
}

// Each bad byte is replaced singly, and conversion resumes at the very next byte. Thus the two
// bytes of a cut-off sequence give two marks, and the blank after a stray lead byte survives.
TEST(CodePageTest, InvalidBytesAreReplacedAndTheRestIsKept) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  const Case ansiCases[] = {
      {"a\xFF" "b", "a\uFFFD" "b"},
      {"\x80", "\uFFFD"},
      {"\xC8\xD5\xC8", "日\uFFFD"},            // lead byte cut off at the end
      {"\x81\x20tail", "\uFFFD tail"},         // lead byte before a blank
      {"\xC8\xD5\xFF\xCF\xDF", "日\uFFFD线"},
  };
  for (const Case& c : ansiCases) EXPECT_EQ(AnsiToUtf8(c.in), c.out);

  const Case utf8Cases[] = {
      {"a\xFF" "b", "a?b"},
      {"\xE6\x97", "??"},                      // cut-off sequence
      {"\xE6\x97" "x日", "??x\xC8\xD5"},
      {"\xED\xA0\x80z", "???z"},               // encoded surrogate
  };
  for (const Case& c : utf8Cases) EXPECT_EQ(Utf8ToAnsi(c.in), c.out);
}

TEST(CodePageTest, LongMixedTextSurvivesARoundTrip) {
  std::string text;
  // Each round adds 11 bytes of UTF-8, which become 9 in ANSI, as the two Chinese characters
  // shrink from three bytes to two.
  for (int i = 0; i < 5000; ++i) text += "日线 day ";
  EXPECT_EQ(AnsiToUtf8(Utf8ToAnsi(text)), text);
}

TEST(CodePageTest, ConvertsOnSeveralThreadsAtOnce) {
  std::vector<std::thread> threads;
  // Each thread counts in its own element and the vector is never resized, so no lock is needed.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      const std::string text = "服务器" + std::to_string(t) + "日线\xFF";
      for (int i = 0; i < 2000; ++i) {
        // The stray 0xFF turns into '?' on the way to ANSI and comes back as that plain character.
        if (AnsiToUtf8(Utf8ToAnsi(text)) != "服务器" + std::to_string(t) + "日线?") ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(CodePageTest, ScansCharactersNotBytes) {
  // The bytes are 81 5D at 0, ']' at 2, 'x' at 3, 81 41 at 4 and FF at 6.
  const std::string text = std::string(kGbkBracket) + "]x" + std::string(kGbkUpperA) + "\xFF";
  EXPECT_EQ(AnsiCharLength(text, 0), 2u);
  EXPECT_EQ(AnsiCharLength(text, 2), 1u);
  EXPECT_EQ(AnsiCharLength(text, 6), 1u);               // invalid byte
  EXPECT_EQ(AnsiCharLength("\x94\x39\xFC\x38", 0), 4u);
  EXPECT_EQ(AnsiCharLength("\x94\x39\xFC", 0), 1u);     // four-byte form cut off
  // The 5D at offset 1 is the second half of a character, so the search passes over it and stops
  // at 2.
  EXPECT_EQ(FindAnsiChar(text, ']'), 2u);
  EXPECT_EQ(FindAnsiChar(text, 'A'), std::string_view::npos);
  EXPECT_EQ(FindAnsiChar(kGbkLowerA, 'a'), std::string_view::npos);

  EXPECT_EQ(AnsiPrefix("\xC8\xD5\xCF\xDF", 3), "\xC8\xD5");
  EXPECT_EQ(AnsiPrefix("\xC8\xD5\xCF\xDF", 4), "\xC8\xD5\xCF\xDF");
  // The four-byte character would end at 6, past the limit of 5, so the prefix stops before it.
  EXPECT_EQ(AnsiPrefix("ab\x94\x39\xFC\x38", 5), "ab");
  EXPECT_EQ(AnsiPrefix("abc", 0), "");
}

}  // namespace
}  // namespace platform
