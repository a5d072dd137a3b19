/*
 * Tests the byte queue over block boundaries and the Base64 coder in both directions. The queue
 * test runs as one sequence, each step depending on what the earlier ones left queued.
 */
#include "common/ByteQueue.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Base64Coding.h"

namespace {

TEST(ByteQueue, KeepsOrderAcrossBlocks) {
  CByteQueue queue;
  // With nothing queued there is no block to copy from, so the null buffer is not touched.
  EXPECT_EQ(queue.Take(nullptr, 0), 0);
  queue.Append("abc", 3);
  queue.Append("", 0);
  queue.Append("defgh", 5);
  EXPECT_EQ(queue.GetCount(), 8);

  char buffer[16] = {};
  EXPECT_EQ(queue.Peek(2, buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "cdef");
  EXPECT_EQ(queue.Take(buffer, 4), 4);  // crosses a block boundary
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  int length;
  const char* front = queue.Front(&length);
  EXPECT_EQ(std::string(front, static_cast<size_t>(length)), "efgh");
  // Drops the "e" of the front block, so the next Take starts in the middle of it and returns 3
  // bytes although 16 were asked for.
  queue.Drop(1);
  EXPECT_EQ(queue.Take(buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "fgh");
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_EQ(queue.Front(&length), nullptr);
}

TEST(Base64Coding, EncodesWithStandardPadding) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"user:pass", "dXNlcjpwYXNz"},  // a multiple of 3: no padding at all
      {"Aladdin:open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
      {std::string("\xff\xfe\x00", 3), "//4A"},
  };
  CBase64Coding coder;
  for (const auto& c : cases) {
    EXPECT_EQ(coder.Encode(c.in.data(), c.in.size()), c.out) << c.in;
    std::vector<unsigned char> decoded;
    ASSERT_TRUE(coder.Decode(c.out, &decoded));
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), c.in);
  }
}

TEST(Base64Coding, DecodeSkipsBlanksStopsAtPaddingAndRejectsStrangers) {
  CBase64Coding coder;
  std::vector<unsigned char> out;
  // The line break, tab and blank are skipped, and decoding ends at '=', so the '*' after it does
  // no harm.
  ASSERT_TRUE(coder.Decode("Zm9v\r\nYm\tF y=ignored*", &out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "foobar");
  EXPECT_FALSE(coder.Decode("Zm9v*mFy", &out));
  // The "foo" decoded before the bad character is not left in the output.
  EXPECT_TRUE(out.empty());
}

}  // namespace
