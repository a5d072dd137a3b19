/*
 * Checks the text reply reader and the matching of replies to requests on packets built in memory.
 * Reply writes its offset and length fields independently of the data it carries, which lets the
 * cases describe texts that do not fit. The second test builds a real request and compares it with
 * a reply for the same stock and item, then changes one of them at a time.
 */
#include "quillon/market/records/InfoPackets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "quillon/market/records/QuoteProtocol.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A text reply: content type, the offset and length fields as given, and
// the data bytes after the 41-byte head.
Bytes Reply(uint8_t type, uint16_t offset, int32_t length, const std::string& data) {
  // Sized by the data alone; the length argument only goes into the field.
  Bytes reply(kInfoPacketData + data.size(), 0);
  std::copy(data.begin(), data.end(), reply.begin() + kInfoPacketData);
  WriteAt(reply.data(), 2, HQ_INFO_TEXT);
  reply[kInfoPacketKind] = 3;
  // The literal is split because the hex escape would otherwise take in the digits of the code.
  std::memcpy(reply.data() + kInfoPacketKey, "\x01\x02" "600000", 8);
  // The braces fix the type, and with it the four bytes WriteAt stores.
  WriteAt(reply.data(), kInfoPacketId, int32_t{42});
  reply[kInfoPacketType] = type;
  WriteAt(reply.data(), kInfoPacketTextSkip, offset);
  WriteAt(reply.data(), kInfoPacketTextLength, length);
  return reply;
}

// An offset of 2 and a length of 3 each fit into four bytes but end at 5 together, so the reader
// has to judge them jointly. The row of 40 bytes is one short of a full head.
TEST(InfoPackets, TextRepliesAreReadOnlyInsideTheirBytes) {
  struct Case {
    const char* what;
    Bytes reply;
    bool read;
    std::string data;
  } cases[] = {
      {"plain text after its title", Reply(3, 5, 4, "Titlebody"), true, "body"},
      {"web address ignores the offset", Reply(1, 5, 9, "http://x/"), true, "http://x/"},
      {"empty text", Reply(3, 0, 0, ""), true, ""},
      {"length past the end", Reply(3, 0, 100, "short"), false, ""},
      {"offset past the end", Reply(3, 60000, 1, "abc"), false, ""},
      {"offset and length past the end", Reply(3, 2, 3, "abcd"), false, ""},
      {"negative length", Reply(3, 0, -1, "abc"), false, ""},
      {"cut head", Bytes(40, 0), false, ""},
  };
  for (const Case& c : cases) {
    InfoTextReply out;
    EXPECT_EQ(ReadInfoTextReply(c.reply.data(), c.reply.size(), out), c.read) << c.what;
    // After a refusal the content of out is not promised, so it is compared only for replies that
    // read.
    if (c.read) {
      EXPECT_EQ(out.data, c.data) << c.what;
    }
  }
}

TEST(InfoPackets, TextRequestNamesTheEntryAndAReplyMatchesIt) {
  InfoIndexEntry entry{};
  entry.id = 42;
  entry.version = 7;
  entry.vendor = 9;
  StockKey key{};
  std::memcpy(&key, "\x01\x02" "600000", 8);
  const InfoPacket request = MakeInfoTextRequest(entry, 3, key);
  EXPECT_EQ(ReadAt<uint16_t>(request.data(), 2), HQ_INFO_TEXT);
  EXPECT_EQ(request[4], 9);
  EXPECT_EQ(request[5], 3);
  EXPECT_EQ(ReadAt<int32_t>(request.data(), 14), 42);
  EXPECT_EQ(ReadAt<int32_t>(request.data(), 18), 7);

  const Bytes bytes = Reply(3, 0, 1, "x");
  InfoTextReply reply;
  ASSERT_TRUE(ReadInfoTextReply(bytes.data(), bytes.size(), reply));
  EXPECT_TRUE(AnswersInfoRequest(reply, request));
  // Changes the last of the eight key bytes, which shows that the comparison reaches the end of
  // the key.
  reply.key.code[5] = '1';
  EXPECT_FALSE(AnswersInfoRequest(reply, request)) << "another stock";
  reply.key = key;
  reply.id = 43;
  EXPECT_FALSE(AnswersInfoRequest(reply, request)) << "another item";
}

}  // namespace
