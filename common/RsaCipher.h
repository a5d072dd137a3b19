// RSA encryption, decryption, signing and checking over the key blobs of
// RsaKey.h, with 1024-bit keys (128-byte blocks).
//
// Encryption block (PKCS #1 v1.5 type 2): 00 02, at least 8 non-zero
// random bytes, 00, then at most 117 data bytes.
// Signature block: 00 01, 105 bytes FF, 00, then the 20-byte SHA-0 digest
// of the signed data (no DigestInfo). It goes through the private
// operation to sign and the public operation to check.
//
// Functions return 0 or a negative code and never write past the capacity
// of the output they are given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/RsaKey.h"

inline constexpr size_t kRsaPieceSize = kRsaModulusSize - 11;
inline constexpr size_t kRsaSignatureSize = kRsaModulusSize;
inline constexpr size_t kRsaDigestSize = 20;

// Bytes rsaEncryptAll writes for `length` data bytes.
constexpr size_t RsaEncryptedSize(size_t length) {
  return (length + kRsaPieceSize - 1) / kRsaPieceSize * kRsaModulusSize;
}

// Encrypts the data in pieces of 117 bytes, one 128-byte block each; the
// last piece may be shorter and gets longer padding. Empty data gives no
// output. outLength gets the bytes written. 0, or -1 for a bad key, an
// output smaller than RsaEncryptedSize or a failing operation.
int rsaEncryptAll(const RsaPublicKeyBlob& key, std::span<const uint8_t> data,
                  std::span<uint8_t> out, size_t& outLength);

// Decrypts 128-byte blocks and appends the data of each. outLength counts
// the bytes appended so far, also on failure. 0, or -1 for a bad key, an
// input that is not a multiple of 128, a block with bad padding or data
// that would overrun the output.
int rsaDecryptAll(const RsaPrivateKeyBlob& key, std::span<const uint8_t> in,
                  std::span<uint8_t> out, size_t& outLength);

// Signs the SHA-0 digest of the data into the first 128 bytes of `out`.
// 0, or -1 for a bad key, an output under 128 bytes or a failing operation.
int rsaSign(const RsaPrivateKeyBlob& key, std::span<const uint8_t> data, std::span<uint8_t> out);

// Signs a digest made elsewhere (the token signs the SHA-1 digest its host
// sends): the same block, with these 20 bytes in place of the SHA-0 digest.
// 0, or -1 as rsaSign.
int rsaSignDigest(const RsaPrivateKeyBlob& key, std::span<const uint8_t, kRsaDigestSize> digest,
                  std::span<uint8_t> out);

// Checks a 128-byte signature of the data. 0 when valid; -1 for a bad key,
// a signature that is not 128 bytes or a block without the signature
// padding; -2 when the padding is right but the digest differs.
int rsaVerify(const RsaPublicKeyBlob& key, std::span<const uint8_t> signature,
              std::span<const uint8_t> data);
