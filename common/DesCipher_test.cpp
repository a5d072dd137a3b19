#include "common/DesCipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/HexText.h"

using hollis::test::AsBytes;
using hollis::test::FromHex;
using hollis::test::ToHex;

namespace {

const std::vector<uint8_t> kKey = FromHex("0123456789abcdef");

std::vector<uint8_t> Encrypt(std::span<const uint8_t> key, std::span<const uint8_t> in, int kind,
                             bool padAlways) {
  std::vector<uint8_t> out(in.size() + 8);
  size_t length = 99;
  EXPECT_EQ(desEncryptAllInECB(key, in, out, length, kind, padAlways), 0);
  out.resize(length);
  return out;
}

// Result code and output of a decryption into a buffer of `capacity` bytes.
struct Decrypted {
  int rc;
  std::vector<uint8_t> plain;
};

Decrypted Decrypt(std::span<const uint8_t> key, std::span<const uint8_t> in, int kind, bool strip,
                  size_t capacity = 64) {
  std::vector<uint8_t> out(capacity);
  size_t length = 99;
  const int rc = desDecryptAllInECB(key, in, out, length, kind, strip);
  out.resize(length);
  return {rc, out};
}

// Encrypts one block with a single-DES key under the schedule's K1.
std::vector<uint8_t> EncryptWith(const DesKeySchedule& schedule, std::string_view plainHex) {
  const std::vector<uint8_t> in = FromHex(plainHex);
  uint8_t out[8];
  DesEncryptBlock(schedule, std::span<const uint8_t, 8>(in.data(), 8), out);
  return {out, out + 8};
}

}  // namespace

// FIPS 81's ECB example and SP 800-67's three-key example.
TEST(DesCipher, KnownAnswers) {
  const auto plain = AsBytes("Now is the time for all ");
  std::vector<uint8_t> out(24);
  size_t length = 0;
  ASSERT_EQ(desEncrypt(kKey, plain, out, length), 0);
  ASSERT_EQ(length, 24u);
  EXPECT_EQ(ToHex(out), "3fa40e8a984d48156a271787ab8883f9893d51ec4b563b53");

  const auto key3 = FromHex("0123456789abcdef23456789abcdef01456789abcdef0123");
  EXPECT_EQ(ToHex(Encrypt(key3, AsBytes("The qufck brown fox jump"), kDesThreeKey, false)),
            "a826fd8ce53b855fcce21c8112256fe668d5c05dd9b6b900");

  DesKeySchedule schedule;
  ASSERT_EQ(DesSetKey(FromHex("133457799bbcdff1"), schedule), 0);
  EXPECT_EQ(ToHex(EncryptWith(schedule, "0123456789abcdef")), "85e813540f0ab405");
}

TEST(DesCipher, BlockRoutinesInvertEachOther) {
  DesKeySchedule schedule;
  ASSERT_EQ(DesSetKey(FromHex("0123456789abcdef23456789abcdef01456789abcdef0123"), schedule), 0);
  const uint8_t plain[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t cipher[8], back[8];
  Des3EncryptBlock(schedule, plain, cipher);
  Des3DecryptBlock(schedule, cipher, back);
  EXPECT_EQ(ToHex(back), ToHex(plain));
  DesEncryptBlock(schedule, plain, cipher);
  DesDecryptBlock(schedule, cipher, back);
  EXPECT_EQ(ToHex(back), ToHex(plain));
}

// A 16-byte key is the 24-byte key K1 K2 K1; a 24-byte key K K K is single
// DES under K.
TEST(DesCipher, KeyKindsAgree) {
  const auto key2 = FromHex("0123456789abcdeffedcba9876543210");
  const auto key3 = FromHex("0123456789abcdeffedcba98765432100123456789abcdef");
  const auto plain = AsBytes("sixteen bytes!!!");
  EXPECT_EQ(Encrypt(key2, plain, kDesTwoKey, true), Encrypt(key3, plain, kDesThreeKey, true));

  const auto tripled = FromHex("0123456789abcdef0123456789abcdef0123456789abcdef");
  EXPECT_EQ(Encrypt(tripled, plain, kDesThreeKey, false), Encrypt(kKey, plain, kDesSingle, false));
}

TEST(DesCipher, PaddingByCount) {
  struct Case {
    size_t length;
    bool padAlways;
    size_t cipherLength;
    std::string lastPlainHex;  // last block as desDecrypt returns it
  };
  const Case cases[] = {
      {16, false, 16, "3031323334353637"},  // no padding block
      {13, false, 16, "3031323334030303"},  // three bytes of 3
      {16, true, 24, "0808080808080808"},   // a whole block of 8s
      {0, true, 8, "0808080808080808"},
      {0, false, 0, ""},
  };
  for (const Case& c : cases) {
    std::string text;
    for (size_t i = 0; i < c.length; ++i) text.push_back(char('0' + i % 8));
    const auto cipher = Encrypt(kKey, AsBytes(text), kDesSingle, c.padAlways);
    EXPECT_EQ(cipher.size(), c.cipherLength) << c.length;
    if (cipher.empty()) continue;

    const Decrypted kept = Decrypt(kKey, cipher, kDesSingle, false);
    ASSERT_EQ(kept.rc, 0);
    ASSERT_EQ(kept.plain.size(), cipher.size());
    EXPECT_EQ(ToHex(std::span(kept.plain).last(8)), c.lastPlainHex) << c.length;

    if (cipher.size() == c.length) continue;  // nothing to strip
    const Decrypted stripped = Decrypt(kKey, cipher, kDesSingle, true);
    ASSERT_EQ(stripped.rc, 0);
    EXPECT_EQ(std::string(stripped.plain.begin(), stripped.plain.end()), text);
  }
}

// Last plain block before stripping, and what the strip makes of it.
TEST(DesCipher, StripChecksThePadding) {
  struct Case {
    const char* lastPlainHex;
    int rc;
    size_t length;
  };
  const Case cases[] = {
      {"4142434445464700", 0, 8},   // a last byte 0 keeps the whole block
      {"4142434445464701", 0, 7},
      {"0808080808080808", 0, 0},
      {"4142434445464709", -1, 0},  // more than a block
      {"4142434445460203", -1, 0},  // padding bytes that differ from the count
  };
  for (const Case& c : cases) {
    const auto cipher = Encrypt(kKey, FromHex(c.lastPlainHex), kDesSingle, false);
    const Decrypted d = Decrypt(kKey, cipher, kDesSingle, true);
    EXPECT_EQ(d.rc, c.rc) << c.lastPlainHex;
    EXPECT_EQ(d.plain.size(), c.length) << c.lastPlainHex;
  }
}

TEST(DesCipher, RefusesBadArguments) {
  const auto block = FromHex("0123456789abcdef0123456789abcdef");
  uint8_t out[32];
  size_t length = 0;
  // Input that is not a positive multiple of a block.
  for (size_t n : {0u, 7u, 12u}) {
    EXPECT_EQ(desDecrypt(kKey, std::span(block).first(n), out, length), -1) << n;
  }
  // Unknown kinds and keys shorter than their kind.
  for (int kind : {0, 4}) {
    EXPECT_EQ(desEncryptAllInECB(kKey, block, out, length, kind, false), -1);
    EXPECT_EQ(desDecryptAllInECB(kKey, block, out, length, kind, false), -1);
  }
  EXPECT_EQ(desEncryptAllInECB(block, block, out, length, kDesThreeKey, false), -1);
  EXPECT_EQ(desEncrypt(std::span(kKey).first(7), block, out, length), -1);
  DesKeySchedule schedule;
  for (size_t n : {0u, 7u, 9u, 32u}) {
    EXPECT_EQ(DesSetKey(std::vector<uint8_t>(n, 0x3a), schedule), -1) << n;
  }
}

// Outputs are never overrun: a refusal writes nothing.
TEST(DesCipher, RefusesTooSmallOutput) {
  const auto plain = AsBytes("thirteen byte");
  std::vector<uint8_t> out(15, 0xAA);
  size_t length = 99;
  EXPECT_EQ(desEncrypt(kKey, plain, out, length), -1);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(out, std::vector<uint8_t>(15, 0xAA));

  const auto cipher = Encrypt(kKey, plain, kDesSingle, false);
  EXPECT_EQ(Decrypt(kKey, cipher, kDesSingle, true, 13).rc, 0);
  EXPECT_EQ(Decrypt(kKey, cipher, kDesSingle, true, 12).rc, -1);
  EXPECT_EQ(Decrypt(kKey, cipher, kDesSingle, false, 15).rc, -1);
}

// The 4 weak and 12 semi-weak keys, in their odd-parity spelling; parity
// bits do not matter to the test.
TEST(DesCipher, RefusesWeakKeys) {
  const char* weak[] = {
      "0101010101010101", "fefefefefefefefe", "e0e0e0e0f1f1f1f1", "1f1f1f1f0e0e0e0e",
      "011f011f010e010e", "1f011f010e010e01", "01e001e001f101f1", "e001e001f101f101",
      "01fe01fe01fe01fe", "fe01fe01fe01fe01", "1fe01fe00ef10ef1", "e01fe01ff10ef10e",
      "1ffe1ffe0efe0efe", "fe1ffe1ffe0efe0e", "e0fee0fef1fef1fe", "fee0fee0fef1fef1",
  };
  DesKeySchedule schedule;
  for (const char* hex : weak) {
    auto key = FromHex(hex);
    EXPECT_EQ(DesSetKey(key, schedule), -1) << hex;
    for (auto& b : key) b ^= 1;
    EXPECT_EQ(DesSetKey(key, schedule), -1) << hex << " without parity";
  }
  // A weak part anywhere in a triple-DES key refuses it; the ECB routines
  // report the refusal as -2.
  const auto weakSecond = FromHex("0123456789abcdef0101010101010101");
  EXPECT_EQ(DesSetKey(weakSecond, schedule), -1);
  uint8_t out[16];
  size_t length = 0;
  EXPECT_EQ(desEncryptAllInECB(weakSecond, AsBytes("12345678"), out, length, kDesTwoKey, false),
            -2);
  EXPECT_EQ(desDecryptAllInECB(FromHex(weak[0]), std::span(out, 8), out, length, kDesSingle, false),
            -2);
}

// The variant that accepts weak keys must still build a working schedule:
// a weak key is its own inverse, so encrypting twice gives the plain text
// back, and a two-key triple DES of eight 0xFF bytes twice over is a
// single DES under FEFE...FE.
TEST(DesCipher, AllowWeakBuildsWorkingSchedules) {
  const auto plain = FromHex("4e6f772069732074");
  const auto weak = FromHex("ffffffffffffffff");
  DesKeySchedule schedule;
  ASSERT_EQ(DesSetKeyAllowWeak(weak, schedule), 0);
  uint8_t once[8], twice[8];
  DesEncryptBlock(schedule, std::span<const uint8_t, 8>(plain.data(), 8), once);
  DesEncryptBlock(schedule, once, twice);
  EXPECT_NE(ToHex(once), ToHex(plain));
  EXPECT_EQ(ToHex(twice), ToHex(plain));

  const auto twoKey = FromHex("ffffffffffffffffffffffffffffffff");
  ASSERT_EQ(DesSetKeyAllowWeak(twoKey, schedule), 0);
  uint8_t triple[8];
  Des3EncryptBlock(schedule, std::span<const uint8_t, 8>(plain.data(), 8), triple);
  EXPECT_EQ(ToHex(triple), ToHex(once));

  EXPECT_EQ(DesSetKeyAllowWeak(FromHex("0123456789abcd"), schedule), -1);
}

TEST(DesCipher, MakeDesKeyDrawsUsableKeys) {
  uint8_t first[8], second[8];
  ASSERT_EQ(MakeDesKey(first), 0);
  ASSERT_EQ(MakeDesKey(second), 0);
  DesKeySchedule schedule;
  EXPECT_EQ(DesSetKey(first, schedule), 0);
  EXPECT_NE(ToHex(first), ToHex(second));
}
