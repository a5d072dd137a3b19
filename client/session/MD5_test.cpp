#include "client/session/MD5.h"

#include <gtest/gtest.h>
#include <nettle/md5.h>

#include <string>

#include "common/HexText.h"

namespace {

using hollis::test::ToHex;

std::string Digest(CMD5& md5, const std::string& text) {
  md5.Update(text.data(), text.size());
  uint8_t digest[16];
  md5.Final(digest);
  return ToHex(digest);
}

TEST(MD5, Rfc1321TestSuite) {
  const struct {
    std::string text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  // One object for all: after Final it digests the next text from scratch.
  CMD5 md5;
  for (const auto& c : cases) EXPECT_EQ(Digest(md5, c.text), c.digest) << '"' << c.text << '"';
}

TEST(MD5, PiecewiseUpdatesAndEveryLength) {
  std::string data;
  for (int i = 0; i < 164; ++i) data.push_back(char(i * 7 + 3));
  CMD5 whole;
  const std::string expected = Digest(whole, data);

  // Pieces that fill, cross and exactly complete the 64-byte block, and
  // lengths around the 56-byte padding limit.
  const std::vector<std::vector<size_t>> splits = {{1, 63, 100}, {0, 64, 64, 36}, {55, 1, 108},
                                                   {57, 7, 1, 99}};
  for (const auto& split : splits) {
    CMD5 md5;
    size_t at = 0;
    for (size_t n : split) {
      md5.Update(data.data() + at, n);
      at += n;
    }
    uint8_t digest[16];
    md5.Final(digest);
    EXPECT_EQ(ToHex(digest), expected);
  }
  // Every length from 0 to 200 bytes, against nettle's MD5: each position
  // of the padding and the length field relative to the block is covered.
  for (size_t n = 0; n <= 200; ++n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text.push_back(char(i * 31 + n));
    uint8_t reference[MD5_DIGEST_SIZE];
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, n, reinterpret_cast<const uint8_t*>(text.data()));
    md5_digest(&ctx, sizeof reference, reference);
    CMD5 md5;
    EXPECT_EQ(Digest(md5, text), ToHex(reference)) << n << " bytes";
  }
}

}  // namespace
