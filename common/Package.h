// The trade-gateway package protocol: frames, commands and the signed,
// RSA-wrapped, DES-encrypted packages that both ends build and open.
//
//   Frame: u32 body length (little-endian), then the body. The trading
//   client puts the 4 bytes "GETh" in front of every frame it sends.
//   Body: u16 command, then the command's fields.
//
//   Package (command 260): an 18-byte PkgHeader, c bytes of content,
//   w bytes of wrapped key (data) or the sender's CertBlock (key
//   exchange), a 128-byte signature by the sender over everything before
//   it. A data package's content is DES-encrypted under a fresh 8-byte
//   key; the key block (that key and 16 zero bytes) is rsaEncryptAll'ed
//   under the receiver's public key. A gateway's key exchange may carry
//   bytes after its signature (the trading client's challenge text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/RsaKey.h"
#include "platform/ByteOrder.h"

inline constexpr uint16_t CLIENT_HELLO = 257;
inline constexpr uint16_t CLIENT_TIME = 258;
inline constexpr uint16_t CLIENT_SERVERLIST = 259;
inline constexpr uint16_t CLIENT_COMMAND = 260;
inline constexpr uint16_t CLIENT_KEEPALIVE = 261;

// A server-list body: the u16 type, the list's u32 length, the list.
inline constexpr size_t kServerListLengthOffset = 2;
inline constexpr size_t kServerListDataOffset = 6;

// The largest body either end accepts.
inline constexpr uint32_t kPkgMaxBody = 0x100000;
inline constexpr char kPkgClientMagic[4] = {'G', 'E', 'T', 'h'};
inline constexpr size_t kPkgKeyBlockSize = 24;
inline constexpr uint32_t kPkgClockVersion = 0x00010000;

#pragma pack(push, 1)
struct PkgHeader {
  uint16_t command;
  uint16_t m_CommandType;  // 1 data package, 0 key exchange
  uint8_t zero;
  uint8_t cipherKind;  // 1 DES-encrypted content, 0 none
  uint32_t plainLength;
  uint32_t cipherLength;
  int16_t keyLength;  // wrapped key (128), or the CertBlock (452)
  uint16_t signatureLength;
};
#pragma pack(pop)
static_assert(sizeof(PkgHeader) == 18);
static_assert(offsetof(PkgHeader, plainLength) == 6);
static_assert(offsetof(PkgHeader, keyLength) == 14);

inline constexpr size_t kPkgHeaderSize = sizeof(PkgHeader);
// Bytes a package adds to its content: header, wrapped key, signature.
inline constexpr size_t kPkgDataOverhead = kPkgHeaderSize + 128 + 128;
inline constexpr size_t kPkgKeyExchangeSize = kPkgHeaderSize + sizeof(CertBlock) + 128;

// A package's header and where its parts lie, checked against the body.
struct PkgLayout {
  PkgHeader header;
  size_t contentOffset;    // 18
  size_t keyOffset;        // 18 + c
  size_t signatureOffset;  // 18 + c + w
  size_t endOffset;        // 18 + c + w + 128
};

// Reads the header of a command-260 body. False when the body is shorter
// than the header, w is negative, or c, w and the signature run past it.
bool ReadPkgLayout(std::span<const uint8_t> body, PkgLayout& layout);

// One frame of the body, with "GETh" in front when `magic` is set.
std::vector<uint8_t> MakePkgFrame(std::span<const uint8_t> body, bool magic);

// A data package of the content for the receiver, signed by the sender.
// Empty when a step fails.
std::vector<uint8_t> BuildDataPackage(std::span<const uint8_t> content,
                                      const RsaPublicKeyBlob& receiver,
                                      const RsaPrivateKeyBlob& sender);

// Results of OpenDataPackage: 0, or the failure codes that a data package
// reports to its owner, or a body too short for its own fields.
inline constexpr int kPkgBadSignature = 1;
inline constexpr int kPkgBadKey = 2;
inline constexpr int kPkgBadContent = 3;
inline constexpr int kPkgMalformed = -1;
// Decrypted, but shorter than the header's plain length: dropped.
inline constexpr int kPkgShortContent = -2;

// Checks the sender's signature, unwraps the key with the receiver's
// private key and decrypts the content into `plain` (padding included;
// never less than the header's plain length on success).
int OpenDataPackage(std::span<const uint8_t> body, const RsaPublicKeyBlob& sender,
                    const RsaPrivateKeyBlob& receiver, std::vector<uint8_t>& plain,
                    uint32_t& plainLength);

// A key-exchange package: the certificate signed as a package by its
// holder's private key, then `trailer` (not covered by the signature).
std::vector<uint8_t> BuildKeyExchange(const CertBlock& cert, const RsaPrivateKeyBlob& holder,
                                      std::span<const uint8_t> trailer = {});

// Checks a key exchange: its certificate against the authority's key,
// then the package signature against the key the certificate holds.
// 0 with the certificate and the offset of any trailing bytes;
// kPkgMalformed for a body that does not hold the package; -2 when the
// certificate's signature fails; -3 when the package's signature fails.
int CheckKeyExchange(std::span<const uint8_t> body, const RsaPublicKeyBlob& authority,
                     CertBlock& cert, size_t& trailerOffset);

// Little-endian fields of a body; the caller has checked the length.
inline uint16_t PkgU16(std::span<const uint8_t> body, size_t offset) {
  return platform::LoadLE<uint16_t>(body.data() + offset);
}
inline uint32_t PkgU32(std::span<const uint8_t> body, size_t offset) {
  return platform::LoadLE<uint32_t>(body.data() + offset);
}
inline void PutPkgU16(std::vector<uint8_t>& body, uint16_t value) { platform::AppendLE<uint16_t>(body, value); }
inline void PutPkgU32(std::vector<uint8_t>& body, uint32_t value) { platform::AppendLE<uint32_t>(body, value); }
