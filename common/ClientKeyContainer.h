// The client key container: the firm's client certificate, the client's
// private key and the authority's public key, enciphered under the
// key-container password. Both trading logins open it and lay its parts out
// in the key image that the package session loads.
//
//   Decrypted container (1672 bytes, integers little-endian)
//     0     u32 452, the certificate length
//     4     u32 936, the private-key length
//     8     u32 144, the authority-key length
//     12    CertBlock of the client (its own public key at 120)
//     464   RsaPrivateKeyBlob of the client
//     1400  RsaPublicKeyBlob of the authority
//     1544  rsaSign signature over bytes 0-1543 by the client's private key
//   It is stored enciphered with single DES in ECB mode under the first 8
//   bytes of the SHA-0 digest of the password (209 whole blocks).
//
//   Key image (1672 bytes)
//     0     client CertBlock
//     452   authority RsaPublicKeyBlob
//     596   client RsaPrivateKeyBlob (its first 144 bytes: the public key)
//     1532  certificate name: the 24 characters at certificate offset 8,
//           NUL-terminated, in a 100-byte field
//     1632  the part of that name between its first and second '-' (to its
//           end when there is no second one), NUL-terminated, 40 bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/RsaKey.h"

#pragma pack(push, 1)

struct KeyContainerRecord {
  uint32_t certLength;
  uint32_t privateKeyLength;
  uint32_t authorityKeyLength;
  CertBlock cert;
  RsaPrivateKeyBlob privateKey;
  RsaPublicKeyBlob authorityKey;
  uint8_t signature[128];
};
static_assert(sizeof(KeyContainerRecord) == 1672);
static_assert(offsetof(KeyContainerRecord, cert) == 12);
static_assert(offsetof(KeyContainerRecord, cert) + offsetof(CertBlock, holderKey) == 120);
static_assert(offsetof(KeyContainerRecord, privateKey) == 464);
static_assert(offsetof(KeyContainerRecord, authorityKey) == 1400);
static_assert(offsetof(KeyContainerRecord, signature) == 1544);

struct ClientKeyImage {
  CertBlock cert;
  RsaPublicKeyBlob authorityKey;
  RsaPrivateKeyBlob privateKey;
  char certName[100];
  char certNamePart[40];
};
static_assert(sizeof(ClientKeyImage) == 1672);
static_assert(offsetof(ClientKeyImage, authorityKey) == 452);
static_assert(offsetof(ClientKeyImage, privateKey) == 596);
static_assert(offsetof(ClientKeyImage, certName) == 1532);
static_assert(offsetof(ClientKeyImage, certNamePart) == 1632);

#pragma pack(pop)

inline constexpr size_t kKeyContainerSize = sizeof(KeyContainerRecord);
inline constexpr size_t kKeyContainerSignedSize = offsetof(KeyContainerRecord, signature);
// Where the certificate body keeps the holder's name, and its length.
inline constexpr size_t kCertNameOffset = 8;
inline constexpr size_t kCertNameLength = 24;

// Results of LoadKeyContainer.
inline constexpr int kKeyContainerOk = 0;
inline constexpr int kKeyContainerWrongPassword = 9;  // or a damaged container
inline constexpr int kKeyContainerBadSignature = 10;
inline constexpr int kKeyContainerBadCertificate = 11;

// Deciphers the container with the password, checks its lengths, its own
// signature and the authority's signature of the certificate, and fills
// the image. kKeyContainerOk, or the failure above; the image is filled
// only on success. A container of another size counts as damaged.
int LoadKeyContainer(std::string_view password, std::span<const uint8_t> container,
                     ClientKeyImage& image);

// The message a login shows for a failed result (UTF-8); empty for 0.
std::string_view KeyContainerErrorText(int result);

// Making containers, for the key tool and the tests.
//
// Fills the record for a client key pair: the certificate (the name at
// offset 8, at most 24 bytes, and the client's public key) signed by the
// authority, the private key, the authority's public key, and the
// container's own signature. 0, or -1 when a signature fails.
int MakeKeyContainerRecord(const RsaPrivateKeyBlob& client, const RsaPrivateKeyBlob& authority,
                           std::string_view certName, KeyContainerRecord& record);
// Signs bytes 0-1543 with the record's own private key. 0 or -1.
int SignKeyContainerRecord(KeyContainerRecord& record);
// The enciphered container of the record under the password; empty when
// the password's key is one DES refuses (no container can be made for it).
std::vector<uint8_t> SealKeyContainer(std::string_view password, const KeyContainerRecord& record);
