/*
 * These tests run the cipher functions and the raw key operations against each other on freshly
 * generated keys. Round trips show that the functions agree, while blocks opened with the raw
 * operations show the exact byte layout that a round trip would hide. Malformed blocks are built
 * by hand and wrapped with the public key, so that decryption meets them after its private
 * operation. The keys are shared by the whole suite, so a test that needs a damaged key alters a
 * copy.
 */
#include "common/RsaCipher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/BigNumber.h"
#include "common/CryptRandom.h"
#include "common/HexText.h"
#include "common/RsaKeyGenerator.h"
#include "common/Sha0.h"

using hollis::test::AsBytes;
using hollis::test::ToHex;

namespace {

class RsaTest : public ::testing::Test {
 protected:
  // The two key pairs are made once for the suite; the second serves only to check a signature
  // with the wrong key.
  static void SetUpTestSuite() {
    ASSERT_EQ(GenerateRsaKeyPair(key_), 0);
    ASSERT_EQ(GenerateRsaKeyPair(otherKey_), 0);
  }

  // A repeatable pattern that starts 7, 38, 69 and wraps at 256. It reaches zero at index 231, so
  // the 300-byte case also carries a zero inside its data.
  static std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 31 + 7);
    return bytes;
  }

  // The private-key operation done the slow way, m = c^d mod n.
  static std::vector<uint8_t> PlainPrivateOp(std::span<const uint8_t> block) {
    // This uses the stored d, which RsaPrivateOp does not read, so agreement between the two also
    // ties d to the CRT numbers of the key.
    BigNumber c, d, n;
    c.FromBytes(block);
    d.FromBytes(std::span(key_.privateExponent.number, size_t(key_.privateExponent.length)));
    n.FromBytes(key_.publicKey.modulus);
    mpz_powm(c, c, d, n);
    std::vector<uint8_t> out(kRsaModulusSize);
    EXPECT_TRUE(c.ToBytes(out));
    return out;
  }

  // Puts a hand-made 128-byte block through the public operation, giving
  // what rsaDecryptAll will see after its private operation.
  static std::vector<uint8_t> Wrap(std::vector<uint8_t> block) {
    // The block is taken by value, so the caller's bytes stay as they were. It has to be below the
    // modulus, which a leading zero byte ensures, or decryption would see a reduced number.
    RsaKeyRecord record;
    EXPECT_EQ(LoadRsaPublicKey(record, key_.publicKey), 0);
    EXPECT_EQ(RsaPublicOp(record, block), 0);
    return block;
  }

  static inline RsaPrivateKeyBlob key_;
  static inline RsaPrivateKeyBlob otherKey_;
};

}  // namespace

TEST_F(RsaTest, GeneratedKeyHoldsTogether) {
  RsaKeyRecord record;
  ASSERT_EQ(LoadRsaPrivateKey(record, key_), 0);
  EXPECT_EQ(record.modulus.length, 128);
  // 010001 is the public exponent 65537, stored big-endian in three bytes.
  EXPECT_EQ(ToHex(std::span(record.exponent.bytes, 3)), "010001");
  BigNumber p, q, n;
  p.FromBytes(std::span(key_.primeP.number, size_t(key_.primeP.length)));
  q.FromBytes(std::span(key_.primeQ.number, size_t(key_.primeQ.length)));
  n.FromBytes(key_.publicKey.modulus);
  // The order is compared first because the next step overwrites p with the product.
  EXPECT_LT(mpz_cmp(p, q), 0);
  mpz_mul(p, p, q);
  EXPECT_EQ(mpz_cmp(p, n), 0);
  EXPECT_NE(key_.publicKey.modulus[0] & 0x80, 0);  // a full 1024 bits
}

// The CRT result equals plain exponentiation, also for 0 and 1 (where both
// halves agree) and for a block above the modulus; the public operation
// undoes it.
TEST_F(RsaTest, PrivateOpByCrtMatchesPlainExponentiation) {
  RsaKeyRecord priv, pub;
  ASSERT_EQ(LoadRsaPrivateKey(priv, key_), 0);
  ASSERT_EQ(LoadRsaPublicKey(pub, key_.publicKey), 0);
  // The blocks are 0, 1, a fixed pattern, a random number and all FF. The first four begin with 00
  // or 01, which keeps them below a modulus whose top bit is set.
  std::vector<std::vector<uint8_t>> blocks(5, std::vector<uint8_t>(kRsaModulusSize, 0));
  blocks[1][127] = 1;
  blocks[2] = Bytes(kRsaModulusSize);
  blocks[2][0] = 0x01;
  ASSERT_EQ(RandomBytes(std::span(blocks[3]).subspan(1)), 0);
  blocks[4].assign(kRsaModulusSize, 0xFF);
  for (auto& block : blocks) {
    const auto expected = PlainPrivateOp(block);
    // The operation works in place, so a copy keeps the input for the comparison after the way
    // back.
    auto signedBlock = block;
    ASSERT_EQ(RsaPrivateOp(priv, signedBlock), 0);
    EXPECT_EQ(ToHex(signedBlock), ToHex(expected));
    if (block[0] == 0xFF) continue;  // above the modulus: comes back reduced
    ASSERT_EQ(RsaPublicOp(pub, signedBlock), 0);
    EXPECT_EQ(ToHex(signedBlock), ToHex(block));
  }
}

TEST_F(RsaTest, LoadRefusesLengthsOutsideTheLayout) {
  RsaKeyRecord record;
  // Only the two lengths change; the bytes of the good key stay, so a refusal can come from the
  // lengths alone.
  auto publicWith = [](int32_t modulusLength, int32_t exponentLength) {
    RsaPublicKeyBlob blob = key_.publicKey;
    blob.modulusLength = modulusLength;
    blob.exponentLength = exponentLength;
    return blob;
  };
  EXPECT_EQ(LoadRsaPublicKey(record, publicWith(128, 1)), 0);
  EXPECT_EQ(LoadRsaPublicKey(record, publicWith(128, 4)), 0);
  EXPECT_EQ(LoadRsaPublicKey(record, publicWith(127, 3)), -1);
  EXPECT_EQ(LoadRsaPublicKey(record, publicWith(128, 0)), -1);
  EXPECT_EQ(LoadRsaPublicKey(record, publicWith(128, 5)), -1);

  // The member pointer names the part to damage, so that one loop can cover different fields of
  // the blob.
  struct Case {
    RsaKeyPart RsaPrivateKeyBlob::*part;
    int32_t length;
    int rc;
  };
  // Most lengths lie just outside a limit: 99 and 129 around 100 to 128, 39 and 66 around 40 to
  // 65. The 65 is the upper limit itself and has to load.
  const Case cases[] = {
      {&RsaPrivateKeyBlob::privateExponent, 99, -1}, {&RsaPrivateKeyBlob::privateExponent, 129, -1},
      {&RsaPrivateKeyBlob::primeP, 39, -1},          {&RsaPrivateKeyBlob::primeQ, 66, -1},
      {&RsaPrivateKeyBlob::coefficient, -1, -1},     {&RsaPrivateKeyBlob::exponentQ, 65, 0},
  };
  for (const Case& c : cases) {
    RsaPrivateKeyBlob blob = key_;
    (blob.*c.part).length = c.length;
    EXPECT_EQ(LoadRsaPrivateKey(record, blob), c.rc) << c.length;
  }
  // The private loader has to pass on a refusal of the public key embedded in its blob.
  RsaPrivateKeyBlob badPublic = key_;
  badPublic.publicKey.exponentLength = 9;
  EXPECT_EQ(LoadRsaPrivateKey(record, badPublic), -1);
  // The cipher functions refuse a bad key without writing.
  uint8_t out[128];
  size_t length = 0;
  // One data byte needs 128 bytes of output, which are there, so the -1 comes from the key.
  EXPECT_EQ(rsaEncryptAll(publicWith(64, 3), AsBytes("x"), out, length), -1);
  EXPECT_EQ(rsaSign(badPublic, AsBytes("x"), out), -1);
  EXPECT_EQ(rsaVerify(publicWith(128, 0), out, AsBytes("x")), -1);
}

// 117 bytes fill one block, 118 take two (the second with 124 bytes of
// padding), nothing gives nothing; each comes back whole.
TEST_F(RsaTest, EncryptInPiecesOf117Bytes) {
  for (size_t n : {0u, 1u, 117u, 118u, 300u}) {
    const auto data = Bytes(n);
    std::vector<uint8_t> cipher(RsaEncryptedSize(n));
    // The 99 shows that the function sets the length itself and does not add to what it finds.
    size_t cipherLength = 99;
    ASSERT_EQ(rsaEncryptAll(key_.publicKey, data, cipher, cipherLength), 0);
    EXPECT_EQ(cipherLength, (n + 116) / 117 * 128) << n;

    // The output has exactly n bytes, so decryption must manage without spare room.
    std::vector<uint8_t> plain(n);
    size_t plainLength = 99;
    ASSERT_EQ(rsaDecryptAll(key_, cipher, plain, plainLength), 0);
    EXPECT_EQ(plainLength, n);
    EXPECT_EQ(plain, data);
  }

  std::vector<uint8_t> cipher(256);
  size_t length = 0;
  ASSERT_EQ(rsaEncryptAll(key_.publicKey, Bytes(118), cipher, length), 0);
  RsaKeyRecord priv;
  ASSERT_EQ(LoadRsaPrivateKey(priv, key_), 0);
  // The second block is opened with the raw operation because rsaDecryptAll would strip the
  // padding. Bytes 2 to 125 are padding, 126 is the separator and 127 is data byte 117, the only
  // one left after the first piece.
  auto last = std::span(cipher).subspan(128);
  ASSERT_EQ(RsaPrivateOp(priv, last), 0);
  EXPECT_EQ(last[0], 0x00);
  EXPECT_EQ(last[1], 0x02);
  for (size_t i = 2; i < 126; ++i) EXPECT_NE(last[i], 0) << i;
  EXPECT_EQ(last[126], 0x00);
  EXPECT_EQ(last[127], Bytes(118)[117]);
}

TEST_F(RsaTest, DecryptRefusesBadBlocks) {
  // Each bad block differs from the good one in a single byte, so each refusal has one cause.
  std::vector<uint8_t> good(kRsaModulusSize, 0x11);
  good[0] = 0x00;
  good[1] = 0x02;
  good[100] = 0x00;  // separator, 27 data bytes follow
  auto zeroInPadding = good;
  zeroInPadding[5] = 0x00;
  auto wrongType = good;
  wrongType[1] = 0x01;
  auto noSeparator = good;
  noSeparator[100] = 0x11;

  struct Case {
    const char* name;
    std::vector<uint8_t> in;
    size_t capacity;
    int rc;
  };
  // The good block carries 128 - 100 - 1 = 27 bytes: a capacity of 27 is just enough and 26 is
  // refused. The 129-byte input fails on its length, before any block is opened.
  const Case cases[] = {
      {"good", Wrap(good), 27, 0},
      {"output one byte short", Wrap(good), 26, -1},
      {"zero among the first 8 padding bytes", Wrap(zeroInPadding), 64, -1},
      {"block type 1", Wrap(wrongType), 64, -1},
      {"no separator", Wrap(noSeparator), 64, -1},
      {"129 bytes", std::vector<uint8_t>(129, 1), 64, -1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out(c.capacity);
    size_t length = 0;
    EXPECT_EQ(rsaDecryptAll(key_, c.in, out, length), c.rc) << c.name;
  }

  // Empty input is no error: no block is read and the length is set to 0.
  std::vector<uint8_t> none;
  size_t length = 99;
  EXPECT_EQ(rsaDecryptAll(key_, none, none, length), 0);
  EXPECT_EQ(length, 0u);
}

TEST_F(RsaTest, EncryptRefusesTooSmallOutput) {
  // 118 bytes need two blocks, 256 bytes. The unchanged AA fill shows that not even the first
  // block, which would fit, is written.
  std::vector<uint8_t> out(255, 0xAA);
  size_t length = 99;
  EXPECT_EQ(rsaEncryptAll(key_.publicKey, Bytes(118), out, length), -1);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(out, std::vector<uint8_t>(255, 0xAA));
}

// The signature block is 00 01, 105 x FF, 00, then the SHA-0 digest.
TEST_F(RsaTest, SignatureBlockLayout) {
  const auto data = AsBytes("package bytes");
  uint8_t signature[kRsaSignatureSize];
  ASSERT_EQ(rsaSign(key_, data, signature), 0);
  RsaKeyRecord pub;
  ASSERT_EQ(LoadRsaPublicKey(pub, key_.publicKey), 0);
  // The public operation replaces the signature with the block it was made from.
  ASSERT_EQ(RsaPublicOp(pub, signature), 0);

  uint8_t expected[kRsaSignatureSize];
  expected[0] = 0x00;
  expected[1] = 0x01;
  std::memset(expected + 2, 0xFF, 105);
  expected[107] = 0x00;
  Sha0Digest(std::span<uint8_t, kSha0DigestSize>(expected + 108, kSha0DigestSize), data);
  EXPECT_EQ(ToHex(signature), ToHex(expected));

  // Signing a digest made elsewhere builds the same block around it.
  uint8_t fromDigest[kRsaSignatureSize];
  // Bytes 108 to 127 of the expected block are the SHA-0 digest, so signing them directly must
  // give the same block as signing the data.
  ASSERT_EQ(rsaSignDigest(key_, std::span<const uint8_t, kRsaDigestSize>(expected + 108, 20),
                          fromDigest),
            0);
  ASSERT_EQ(RsaPublicOp(pub, fromDigest), 0);
  EXPECT_EQ(ToHex(fromDigest), ToHex(expected));
}

TEST_F(RsaTest, VerifyTellsBadPaddingFromAnotherDigest) {
  const auto data = AsBytes("package bytes");
  uint8_t signature[kRsaSignatureSize];
  ASSERT_EQ(rsaSign(key_, data, signature), 0);
  EXPECT_EQ(rsaVerify(key_.publicKey, signature, data), 0);
  // Changed or shortened data leaves the padding intact, so only the digest differs.
  EXPECT_EQ(rsaVerify(key_.publicKey, signature, AsBytes("package bytez")), -2);
  EXPECT_EQ(rsaVerify(key_.publicKey, signature, AsBytes("package byte")), -2);
  // Another modulus turns the whole block into unrelated bytes, so the padding is gone as well.
  EXPECT_EQ(rsaVerify(otherKey_.publicKey, signature, data), -1);
  EXPECT_EQ(rsaVerify(key_.publicKey, std::span(signature, 127), data), -1);
  // One flipped bit changes the whole opened number, not one byte of it, hence -1 and not -2.
  signature[64] ^= 0x01;
  EXPECT_EQ(rsaVerify(key_.publicKey, signature, data), -1);

  // One byte less than a signature needs.
  uint8_t small[127];
  EXPECT_EQ(rsaSign(key_, data, small), -1);
}
