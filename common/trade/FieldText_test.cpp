/*
 * Runs PutFieldText on a six-byte field in both end modes, with texts shorter than, equal to and
 * longer than the room. The field lies inside a larger buffer filled with 'x', so a missing zero
 * or a write outside the field shows.
 */
#include "common/trade/FieldText.h"

#include <gtest/gtest.h>

#include <string>

namespace trade {
namespace {

TEST(FieldText, CutsPadsAndTellsWhetherTheTextFitted) {
  struct Case {
    const char* why;
    std::string_view text;
    FieldEnd end;
    std::string field;  // all six bytes after the write
    bool fitted;
  };
  const Case cases[] = {
      {"short text padded with zeros", "ab", FieldEnd::kZero, std::string("ab\0\0\0\0", 6), true},
      {"exact fit keeps the last zero", "abcde", FieldEnd::kZero, std::string("abcde\0", 6), true},
      {"long text cut before the last byte", "abcdefgh", FieldEnd::kZero, std::string("abcde\0", 6), false},
      {"empty text clears the field", "", FieldEnd::kZero, std::string(6, '\0'), true},
      {"full field takes six", "abcdef", FieldEnd::kFull, "abcdef", true},
      {"full field cut at its width", "abcdefgh", FieldEnd::kFull, "abcdef", false},
  };
  for (const Case& c : cases) {
    char bytes[8];
    // The field is bytes 1 to 6; bytes 0 and 7 are the guards.
    std::memset(bytes, 'x', sizeof bytes);
    EXPECT_EQ(PutFieldText(bytes + 1, 6, c.text, c.end), c.fitted) << c.why;
    // The explicit length makes the zeros part of the comparison.
    EXPECT_EQ(std::string(bytes + 1, 6), c.field) << c.why;
    EXPECT_EQ(bytes[0], 'x') << c.why;  // nothing outside the field moves
    EXPECT_EQ(bytes[7], 'x') << c.why;
  }
}

}  // namespace
}  // namespace trade
