/*
 * Messages are laid out as padded 128-byte blocks and put through the raw key operations, which
 * work in place on a local buffer. Each call loads its key blob into a fresh record first, so a
 * malformed key ends it before any output byte is written. Signing and checking share one block
 * builder, so a check rebuilds the expected block and compares it with the opened signature.
 */
#include "common/RsaCipher.h"

#include <algorithm>
#include <cstring>

#include "common/CryptRandom.h"
#include "common/Sha0.h"

namespace {

constexpr size_t kSignaturePadEnd = kRsaModulusSize - kSha0DigestSize - 1;  // byte 107

// Fills the span with random bytes none of which is zero.
int RandomNonZero(std::span<uint8_t> bytes) {
  // Only the bytes that came out zero are drawn again, one at a time, until they differ from zero.
  if (const int rc = RandomBytes(bytes); rc != 0) return rc;
  for (uint8_t& b : bytes) {
    while (b == 0) {
      if (const int rc = RandomBytes(std::span<uint8_t>(&b, 1)); rc != 0) return rc;
    }
  }
  return 0;
}

// 00 01 FF..FF 00, the 20 digest bytes to follow.
void BuildSignaturePadding(uint8_t* block) {
  // The leading zero byte keeps the block below a full 1024-bit modulus, so the key operation does
  // not reduce it and its inverse gives back the same bytes.
  block[0] = 0x00;
  block[1] = 0x01;
  std::memset(block + 2, 0xFF, kSignaturePadEnd - 2);
  block[kSignaturePadEnd] = 0x00;
}

// 00 01 FF..FF 00 digest
void BuildSignatureBlock(std::span<const uint8_t> data, uint8_t* block) {
  BuildSignaturePadding(block);
  Sha0Digest(std::span<uint8_t, kSha0DigestSize>(block + kSignaturePadEnd + 1, kSha0DigestSize),
             data);
}

// The private operation on a finished signature block, into `out`.
int SignBlock(const RsaPrivateKeyBlob& key, uint8_t* block, std::span<uint8_t> out) {
  // The block is overwritten with the signature and copied out last, so a failure leaves `out`
  // untouched.
  RsaKeyRecord record;
  if (LoadRsaPrivateKey(record, key) != 0) return -1;
  if (out.data() == nullptr || out.size() < kRsaSignatureSize) return -1;
  if (RsaPrivateOp(record, std::span<uint8_t>(block, kRsaModulusSize)) != 0) return -1;
  std::memcpy(out.data(), block, kRsaSignatureSize);
  return 0;
}

}  // namespace

int rsaEncryptAll(const RsaPublicKeyBlob& key, std::span<const uint8_t> data,
                  std::span<uint8_t> out, size_t& outLength) {
  outLength = 0;
  RsaKeyRecord record;
  if (LoadRsaPublicKey(record, key) != 0) return -1;
  // The room for all blocks is checked before the first is written. A later failure leaves the
  // finished blocks in `out`, counted by outLength.
  if (out.size() < RsaEncryptedSize(data.size())) return -1;

  uint8_t block[kRsaModulusSize];
  for (size_t offset = 0; offset < data.size(); offset += kRsaPieceSize) {
    const size_t piece = std::min(kRsaPieceSize, data.size() - offset);
    // For 118 data bytes the second piece is 1 byte and its padding 128 - 3 - 1 = 124. The padding
    // must hold no zero, because decryption takes the first zero after it as the separator.
    const size_t padLength = kRsaModulusSize - 3 - piece;  // 8 for a whole piece
    block[0] = 0x00;
    block[1] = 0x02;
    if (RandomNonZero(std::span<uint8_t>(block + 2, padLength)) != 0) return -1;
    block[2 + padLength] = 0x00;
    std::memcpy(block + 3 + padLength, data.data() + offset, piece);
    if (RsaPublicOp(record, block) != 0) return -1;
    std::memcpy(out.data() + outLength, block, kRsaModulusSize);
    outLength += kRsaModulusSize;
  }
  return 0;
}

int rsaDecryptAll(const RsaPrivateKeyBlob& key, std::span<const uint8_t> in,
                  std::span<uint8_t> out, size_t& outLength) {
  outLength = 0;
  RsaKeyRecord record;
  if (LoadRsaPrivateKey(record, key) != 0) return -1;
  if (in.size() % kRsaModulusSize != 0) return -1;

  uint8_t block[kRsaModulusSize];
  for (size_t offset = 0; offset < in.size(); offset += kRsaModulusSize) {
    std::memcpy(block, in.data() + offset, kRsaModulusSize);
    if (RsaPrivateOp(record, block) != 0) return -1;
    if (block[0] != 0x00 || block[1] != 0x02) return -1;
    // The search for the separator starts at byte 10, so a zero in the eight bytes before it has
    // to be refused here.
    if (std::find(block + 2, block + 10, 0) != block + 10) return -1;
    const uint8_t* separator = std::find(block + 10, block + kRsaModulusSize, 0);
    if (separator == block + kRsaModulusSize) return -1;
    // A separator at byte 10 gives 117 data bytes, one at byte 127 gives none. Zeros after the
    // separator are data and are kept.
    const size_t length = size_t(block + kRsaModulusSize - separator - 1);
    // outLength never exceeds out.size(), so the subtraction cannot wrap, whereas a sum could.
    if (out.size() - outLength < length) return -1;
    std::memcpy(out.data() + outLength, separator + 1, length);
    outLength += length;
  }
  return 0;
}

int rsaSign(const RsaPrivateKeyBlob& key, std::span<const uint8_t> data, std::span<uint8_t> out) {
  uint8_t block[kRsaModulusSize];
  BuildSignatureBlock(data, block);
  return SignBlock(key, block, out);
}

int rsaSignDigest(const RsaPrivateKeyBlob& key, std::span<const uint8_t, kRsaDigestSize> digest,
                  std::span<uint8_t> out) {
  uint8_t block[kRsaModulusSize];
  BuildSignaturePadding(block);
  // The digest goes in as given, without another hash, and fills bytes 108 to 127.
  std::memcpy(block + kSignaturePadEnd + 1, digest.data(), kRsaDigestSize);
  return SignBlock(key, block, out);
}

int rsaVerify(const RsaPublicKeyBlob& key, std::span<const uint8_t> signature,
              std::span<const uint8_t> data) {
  RsaKeyRecord record;
  if (LoadRsaPublicKey(record, key) != 0) return -1;
  if (signature.data() == nullptr || signature.size() != kRsaSignatureSize) return -1;
  uint8_t block[kRsaModulusSize];
  std::memcpy(block, signature.data(), kRsaModulusSize);
  if (RsaPublicOp(record, block) != 0) return -1;

  uint8_t expected[kRsaModulusSize];
  BuildSignatureBlock(data, expected);
  // The first 108 bytes are the fixed padding. They are compared before the digest so that a
  // signature opened with another key gives -1 and not -2.
  if (std::memcmp(block, expected, kSignaturePadEnd + 1) != 0) return -1;
  if (std::memcmp(block + kSignaturePadEnd + 1, expected + kSignaturePadEnd + 1,
                  kSha0DigestSize) != 0) {
    return -2;
  }
  return 0;
}
