// RSA keys of the package cryptography: the two stored forms (blobs), the
// working record they load into, the certificate that carries a public key,
// and the raw public and private operations.
//
// Stored forms keep integers little-endian and numbers big-endian:
//
//   RsaPublicKeyBlob (144 bytes)
//     0   int32  modulus length, must be 128 (1024-bit keys only)
//     4   128    modulus n
//     132 int32  exponent length, 1 to 4
//     136 8      exponent e in its first (exponent length) bytes
//
//   RsaPrivateKeyBlob (936 bytes): the RsaPublicKeyBlob of the key, then
//   six parts {int32 length; 128-byte field}, the number in the field's
//   first (length) bytes:
//     144 d               100 to 128 bytes
//     276 p (smaller)      40 to 65
//     408 q (larger)       40 to 65
//     540 p^-1 mod q       40 to 65
//     672 d mod (p - 1)    40 to 65
//     804 d mod (q - 1)    40 to 65
//
//   CertBlock (452 bytes): a 324-byte body with the holder's
//   RsaPublicKeyBlob at offset 108 (the other body bytes are not read
//   here), then the 128-byte rsaSign signature of the body by the issuing
//   authority.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

static_assert(std::endian::native == std::endian::little,
              "key blobs are read and written in the host's byte order");

inline constexpr size_t kRsaModulusSize = 128;

#pragma pack(push, 1)

struct RsaPublicKeyBlob {
  int32_t modulusLength;
  uint8_t modulus[kRsaModulusSize];
  int32_t exponentLength;
  uint8_t exponent[8];
};
static_assert(sizeof(RsaPublicKeyBlob) == 144);
static_assert(offsetof(RsaPublicKeyBlob, exponentLength) == 132);
static_assert(offsetof(RsaPublicKeyBlob, exponent) == 136);

struct RsaKeyPart {
  int32_t length;
  uint8_t number[128];
};
static_assert(sizeof(RsaKeyPart) == 132);

struct RsaPrivateKeyBlob {
  RsaPublicKeyBlob publicKey;
  RsaKeyPart privateExponent;
  RsaKeyPart primeP;
  RsaKeyPart primeQ;
  RsaKeyPart coefficient;  // p^-1 mod q
  RsaKeyPart exponentP;    // d mod (p - 1)
  RsaKeyPart exponentQ;    // d mod (q - 1)
};
static_assert(sizeof(RsaPrivateKeyBlob) == 936);
static_assert(offsetof(RsaPrivateKeyBlob, privateExponent) == 144);
static_assert(offsetof(RsaPrivateKeyBlob, coefficient) == 540);
static_assert(offsetof(RsaPrivateKeyBlob, exponentQ) == 804);

struct CertBlock {
  uint8_t head[108];
  RsaPublicKeyBlob holderKey;
  uint8_t tail[72];
  uint8_t signature[128];
};
static_assert(sizeof(CertBlock) == 452);
static_assert(offsetof(CertBlock, holderKey) == 108);
static_assert(offsetof(CertBlock, signature) == 324);
inline constexpr size_t kCertBodySize = offsetof(CertBlock, signature);

#pragma pack(pop)

// One number of the working record: big-endian at the start of its slot.
struct RsaKeyNumber {
  int32_t length;
  uint8_t bytes[256];
};

// The working form of a key. A public record has the last six numbers zero.
struct RsaKeyRecord {
  RsaKeyNumber modulus;
  RsaKeyNumber exponent;
  RsaKeyNumber privateExponent;
  RsaKeyNumber primeP;
  RsaKeyNumber primeQ;
  RsaKeyNumber coefficient;
  RsaKeyNumber exponentP;
  RsaKeyNumber exponentQ;
};

// Zero-fills the record and loads a public key. -1 when the modulus length
// is not 128 or the exponent length is outside 1-4.
int LoadRsaPublicKey(RsaKeyRecord& record, const RsaPublicKeyBlob& blob);

// Zero-fills the record and loads a private key. -1 when a length is
// outside the ranges of the layout above.
int LoadRsaPrivateKey(RsaKeyRecord& record, const RsaPrivateKeyBlob& blob);

// block := block^e mod n in place, left-padded with zeros. The block is as
// long as the modulus. 0, or -1 for a wrong block length or a zero modulus.
int RsaPublicOp(const RsaKeyRecord& record, std::span<uint8_t> block);

// block := block^d mod n in place by the Chinese remainder theorem from p,
// q, d mod (p - 1), d mod (q - 1) and p^-1 mod q. The block is as long as
// the modulus. 0, or -1 for a wrong block length or a key whose numbers
// cannot give a result of that length.
int RsaPrivateOp(const RsaKeyRecord& record, std::span<uint8_t> block);
