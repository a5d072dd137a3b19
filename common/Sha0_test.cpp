#include "common/Sha0.h"
#include "common/Sha1.h"

#include <gtest/gtest.h>

#include <string>

#include "common/HexText.h"

using hollis::test::AsBytes;
using hollis::test::ToHex;

namespace {

std::string Digest(std::string_view data, int repeat = 1) {
  uint8_t out[kSha0DigestSize];
  EXPECT_EQ(Sha0Digest(out, AsBytes(data), repeat), 0);
  return ToHex(out);
}

}  // namespace

// The FIPS 180 (1993) vectors. "abc" fits one block; the 56-byte message
// pushes the length into a second padding block; the million 'a' run goes
// through the repeat count. SHA-1 of "abc" would be a9993e36...
TEST(Sha0, PublishedTestVectors) {
  EXPECT_EQ(Digest("abc"), "0164b8a914cd2a5e74c4f7ff082c4d97f1edf880");
  EXPECT_EQ(Digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "d2516ee1acfa5baf33dfc1c471e438449ef134c8");
  EXPECT_EQ(Digest(std::string(1000, 'a'), 1000), "3232affa48628a26653b5aaa44541fd90d690603");
}

TEST(Sha0, RepeatCountDigestsTheDataWrittenAgain) {
  EXPECT_EQ(Digest("ab", 2), Digest("abab"));
  EXPECT_EQ(Digest("ab", 0), Digest(""));
}

// Pieces that straddle the 64-byte blocks give the digest of the whole.
TEST(Sha0, UpdateInPiecesMatchesOneCall) {
  std::string data;
  for (int i = 0; i < 300; ++i) data.push_back(char(i * 7));
  for (size_t step : {1u, 13u, 63u, 64u, 65u}) {
    Sha0 sha;
    for (size_t at = 0; at < data.size(); at += step) {
      sha.Update(AsBytes(std::string_view(data).substr(at, step)));
    }
    uint8_t out[kSha0DigestSize];
    sha.Final(out);
    EXPECT_EQ(ToHex(out), Digest(data)) << "step " << step;
  }
}

// SHA-1 beside SHA-0: the FIPS 180-1 vectors, the empty message included.
TEST(Sha1, PublishedTestVectors) {
  auto digest = [](std::string_view data) {
    uint8_t out[kSha1DigestSize];
    Sha1Digest(out, AsBytes(data));
    return ToHex(out);
  };
  EXPECT_EQ(digest("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(digest(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
}
