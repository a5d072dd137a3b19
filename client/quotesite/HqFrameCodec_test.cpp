/*
 * Checks the frame codec by round trips: Frame encodes a body with one codec, and Feed passes the
 * bytes, cut into reads in various ways, through another and records after which read each body
 * came out. Header builds headers by hand, so that expected bytes do not depend on the encoder and
 * bad headers can be made. Held() shows what the decoder keeps between reads.
 */
#include "client/quotesite/HqFrameCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quotesite {
namespace {

using Bytes = std::string;

Bytes Frame(const Bytes& body) {
  CHqFrameCodec codec;
  codec.Encode(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  return Bytes(codec.Output().begin(), codec.Output().end());
}

// Takes the digits as they are, so a test can pass a bad digit or a huge length.
Bytes Header(const char* digits) { return Bytes(4, '\xFD') + digits + Bytes(1, '\0'); }

// Feeds the reads one after another and collects every body, noting after
// which read each came out.
std::vector<std::pair<int, Bytes>> Feed(CHqFrameCodec& codec, const std::vector<Bytes>& reads) {
  std::vector<std::pair<int, Bytes>> bodies;
  for (size_t i = 0; i < reads.size(); ++i) {
    // The count Append returns can be ignored here because these reads are far smaller than the
    // receive area.
    codec.Append(reinterpret_cast<const uint8_t*>(reads[i].data()), reads[i].size());
    while (auto body = codec.Decode()) bodies.emplace_back(static_cast<int>(i), Bytes(body->begin(), body->end()));
  }
  return bodies;
}

TEST(HqFrameCodec, EncodesTheHeaderAndStuffsEveryThirdMark) {
  EXPECT_EQ(Frame("ab"), Header("00000002") + "ab");
  // The header counts the body before stuffing: it says 6 although 8 bytes follow, as the run
  // starts again at zero after each stuffed byte.
  EXPECT_EQ(Frame(Bytes(6, '\xFD')), Header("00000006") + "\xFD\xFD\xFD" + Bytes(1, '\0') + "\xFD\xFD\xFD" + Bytes(1, '\0'));
  EXPECT_EQ(Frame("\xFD\xFD\x01\xFD\xFD"), Header("00000005") + "\xFD\xFD\x01\xFD\xFD");
  EXPECT_EQ(Frame(""), "");
}

TEST(HqFrameCodec, BuildRequestChecksItsParts) {
  CHqFrameCodec codec;
  const uint8_t part[3] = {1, 2, 3};
  EXPECT_EQ(codec.BuildRequest(nullptr, 1, part, 1), -1);
  EXPECT_EQ(codec.BuildRequest(part, 0, part, 1), -2);
  std::vector<uint8_t> big(999, 7);
  EXPECT_EQ(codec.BuildRequest(big.data(), 999, part, 1), -2);
  // The body has 1 + 2 + 2 + 2 + 3 = 10 bytes: the 0x0A, then a two-byte length before each part.
  ASSERT_EQ(codec.BuildRequest(part, 2, part, 3), 13 + 10);
  EXPECT_EQ(Bytes(codec.Output().begin(), codec.Output().end()),
            Header("0000000a") + Bytes("\x0A\x02\x00\x01\x02\x03\x00\x01\x02\x03", 10));
}

struct DecodeCase {
  const char* name;
  std::vector<Bytes> reads;
  std::vector<std::pair<int, Bytes>> bodies;  // read index, body
};

TEST(HqFrameCodec, DecodesWhatTheSiteSends) {
  const Bytes marks(6, '\xFD');
  const Bytes body("\x02\x01\x00\x00quote", 9);
  const Bytes framed = Frame(body);
  const Bytes longer(40, 'L');
  const Bytes endsInMarks = Bytes("xy") + "\xFD\xFD\xFD";
  // Frame(body) has 13 + 9 = 22 bytes, so the first 16 are the header and three body bytes. In
  // both truncated cases enough bytes follow to make up the nine, so the decoder starts reading
  // them as body and gives the frame up only at the fourth mark in a row.
  const std::vector<DecodeCase> cases = {
      {"one frame", {framed}, {{0, body}}},
      {"six marks come back unchanged", {Frame(marks)}, {{0, marks}}},
      {"a body ending in three marks, then another", {Frame(endsInMarks) + framed}, {{0, endsInMarks}, {0, body}}},
      {"split over three reads", {framed.substr(0, 5), framed.substr(5, 9), framed.substr(14)}, {{2, body}}},
      {"split inside the marker after junk", {"junk\xFD\xFD", framed.substr(2)}, {{1, body}}},
      {"junk before the marker", {"\x01\x02\xFD\xFD\xFDjunk" + framed}, {{0, body}}},
      {"two frames in one read", {framed + Frame("zz")}, {{0, body}, {0, "zz"}}},
      {"a truncated frame gives way to the next header", {framed.substr(0, 16) + Frame("next")}, {{0, "next"}}},
      {"a truncated frame gives way to a longer one", {framed.substr(0, 16) + Frame(longer)}, {{0, longer}}},
      {"a header without hexadecimal digits is skipped", {Header("0000000g") + "ab" + framed}, {{0, body}}},
      {"a header longer than the receive area is skipped", {Header("7fffffff") + framed}, {{0, body}}},
      {"an empty frame", {Header("00000000") + framed}, {{0, ""}, {0, body}}},
  };
  for (const DecodeCase& c : cases) {
    CHqFrameCodec codec;
    EXPECT_EQ(Feed(codec, c.reads), c.bodies) << c.name;
    EXPECT_EQ(codec.Held(), 0u) << c.name;
  }
}

TEST(HqFrameCodec, BytesWithoutAFrameStartAreDropped) {
  CHqFrameCodec codec;
  EXPECT_TRUE(Feed(codec, {"no frame here at all"}).empty());
  EXPECT_EQ(codec.Held(), 0u);
  // Marks at the end may start a header: they stay.
  EXPECT_TRUE(Feed(codec, {"junk\xFD\xFD\xFD"}).empty());
  EXPECT_EQ(codec.Held(), 3u);
  // A waiting frame keeps its bytes, not the junk before it.
  EXPECT_TRUE(Feed(codec, {"x" + Frame("abcdef").substr(0, 15)}).empty());
  // The three marks left from the read before and the x are dropped; the 13 header bytes and two
  // of the six body bytes stay.
  EXPECT_EQ(codec.Held(), 15u);
}

TEST(HqFrameCodec, TheReceiveAreaTakesNoMoreThanItsSize) {
  CHqFrameCodec codec;
  // The longest body the decoder accepts: with its header it fills the receive area exactly, as no
  // q needs stuffing.
  const Bytes body(CHqFrameCodec::kAreaSize - 13, 'q');
  const Bytes framed = Frame(body);
  const Bytes more = framed + Frame("after");
  size_t offset = codec.Append(reinterpret_cast<const uint8_t*>(more.data()), more.size());
  EXPECT_EQ(offset, CHqFrameCodec::kAreaSize);
  auto first = codec.Decode();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), body.size());
  // Decoding the first frame emptied the area, so the rest now fits.
  codec.Append(reinterpret_cast<const uint8_t*>(more.data()) + offset, more.size() - offset);
  auto second = codec.Decode();
  ASSERT_TRUE(second);
  EXPECT_EQ(Bytes(second->begin(), second->end()), "after");
}

}  // namespace
}  // namespace quotesite
