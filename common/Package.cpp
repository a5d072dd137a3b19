/*
 * Builds and opens the two kinds of signed package. Both share one layout, header, content, key
 * part and signature, which ReadPkgLayout checks before either opening function touches a part.
 * Building goes front to back and signs last, since the signature covers all bytes before it, the
 * header's lengths included. Opening verifies signatures before it decrypts or accepts anything.
 * The build functions report a failed step as an empty vector, the opening ones as a nonzero code.
 */
#include "common/Package.h"

#include <array>
#include <cstring>

#include "common/DesCipher.h"
#include "common/RsaCipher.h"

namespace {

constexpr size_t kWrappedKeySize = RsaEncryptedSize(kPkgKeyBlockSize);
// Room a decryption gets beyond the cipher length.
constexpr size_t kPlainSlack = 1024;

void PutHeader(std::vector<uint8_t>& out, const PkgHeader& header) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&header);
  out.insert(out.end(), bytes, bytes + sizeof header);
}

void SetField(std::vector<uint8_t>& body, size_t offset, const void* value, size_t size) {
  std::memcpy(body.data() + offset, value, size);
}

}  // namespace

bool ReadPkgLayout(std::span<const uint8_t> body, PkgLayout& layout) {
  if (body.size() < kPkgHeaderSize) return false;
  std::memcpy(&layout.header, body.data(), kPkgHeaderSize);
  // Must come before the casts to unsigned types below, where a negative length would turn into a
  // huge one.
  if (layout.header.keyLength < 0) return false;
  // Summed in 64 bits, so a cipherLength near the top of its 32-bit range cannot wrap round to a
  // small end that passes the check.
  const uint64_t end = uint64_t{kPkgHeaderSize} + layout.header.cipherLength +
                       static_cast<uint64_t>(layout.header.keyLength) + kRsaSignatureSize;
  if (end > body.size()) return false;
  layout.contentOffset = kPkgHeaderSize;
  layout.keyOffset = kPkgHeaderSize + layout.header.cipherLength;
  layout.signatureOffset = layout.keyOffset + static_cast<size_t>(layout.header.keyLength);
  layout.endOffset = static_cast<size_t>(end);
  return true;
}

std::vector<uint8_t> MakePkgFrame(std::span<const uint8_t> body, bool magic) {
  std::vector<uint8_t> frame;
  frame.reserve(body.size() + 8);
  if (magic) frame.insert(frame.end(), std::begin(kPkgClientMagic), std::end(kPkgClientMagic));
  // Counts the body alone, without the magic or these four bytes.
  PutPkgU32(frame, static_cast<uint32_t>(body.size()));
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

std::vector<uint8_t> BuildDataPackage(std::span<const uint8_t> content,
                                      const RsaPublicKeyBlob& receiver,
                                      const RsaPrivateKeyBlob& sender) {
  std::array<uint8_t, kPkgKeyBlockSize> keyBlock{};
  // Fills only the first 8 of the 24 bytes; the others stay zero.
  if (MakeDesKey(std::span(keyBlock).first<kDesBlockSize>()) != 0) return {};
  std::vector<uint8_t> package;
  package.reserve(content.size() + kPkgDataOverhead + kDesBlockSize);
  // The cipher, key and signature lengths are 0 for now and are filled in once the encryption
  // steps have reported them.
  PutHeader(package, PkgHeader{CLIENT_COMMAND, 1, 0, 1, static_cast<uint32_t>(content.size()),
                               0, 0, 0});
  package.resize(kPkgHeaderSize + content.size() + kDesBlockSize);
  size_t cipherLength = 0;
  if (desEncrypt(std::span(keyBlock).first(kDesBlockSize), content,
                 std::span(package).subspan(kPkgHeaderSize), cipherLength) != 0) {
    return {};
  }
  // The wrapped key follows the cipher directly, so the resize drops whatever room the padding did
  // not use.
  const size_t keyOffset = kPkgHeaderSize + cipherLength;
  package.resize(keyOffset + kWrappedKeySize);
  size_t keyLength = 0;
  if (rsaEncryptAll(receiver, keyBlock, std::span(package).subspan(keyOffset), keyLength) != 0) {
    return {};
  }
  const auto cipher32 = static_cast<uint32_t>(cipherLength);
  const auto key16 = static_cast<int16_t>(keyLength);
  const uint16_t signature16 = kRsaSignatureSize;
  // These fields have to be set before rsaSign, or the signature would not match the header that
  // is sent.
  SetField(package, offsetof(PkgHeader, cipherLength), &cipher32, 4);
  SetField(package, offsetof(PkgHeader, keyLength), &key16, 2);
  SetField(package, offsetof(PkgHeader, signatureLength), &signature16, 2);
  const size_t signedLength = keyOffset + keyLength;
  package.resize(signedLength + kRsaSignatureSize);
  if (rsaSign(sender, std::span(package).first(signedLength),
              std::span(package).subspan(signedLength)) != 0) {
    return {};
  }
  return package;
}

int OpenDataPackage(std::span<const uint8_t> body, const RsaPublicKeyBlob& sender,
                    const RsaPrivateKeyBlob& receiver, std::vector<uint8_t>& plain,
                    uint32_t& plainLength) {
  PkgLayout layout;
  if (!ReadPkgLayout(body, layout)) return kPkgMalformed;
  // Covers everything in front of the signature, so the lengths and the wrapped key are verified
  // before the private key is used.
  if (rsaVerify(sender, body.subspan(layout.signatureOffset, kRsaSignatureSize),
                body.first(layout.signatureOffset)) != 0) {
    return kPkgBadSignature;
  }
  // The whole of every block fits: a key block longer than 24 bytes is
  // refused after decryption, never cut short into a smaller buffer.
  std::array<uint8_t, kRsaModulusSize> keyBlock{};
  size_t keyLength = 0;
  const auto wrapped = body.subspan(layout.keyOffset, layout.signatureOffset - layout.keyOffset);
  if (wrapped.size() > keyBlock.size() ||
      rsaDecryptAll(receiver, wrapped, keyBlock, keyLength) != 0 || keyLength > kPkgKeyBlockSize) {
    return kPkgBadKey;
  }
  const auto cipher = body.subspan(layout.contentOffset, layout.header.cipherLength);
  // Working room only; it is cut to the decrypted size at the end. On a later failure plain keeps
  // this size and plainLength is not set.
  plain.assign(cipher.size() + kPlainSlack, 0);
  size_t decrypted = 0;
  if (desDecrypt(std::span(keyBlock).first(kDesBlockSize), cipher, plain, decrypted) != 0) {
    return kPkgBadContent;
  }
  // Callers may read plainLength bytes of plain, so a header that states more than was decrypted
  // must not succeed.
  if (decrypted < layout.header.plainLength) return kPkgShortContent;
  plain.resize(decrypted);
  plainLength = layout.header.plainLength;
  return 0;
}

std::vector<uint8_t> BuildKeyExchange(const CertBlock& cert, const RsaPrivateKeyBlob& holder,
                                      std::span<const uint8_t> trailer) {
  std::vector<uint8_t> package;
  package.reserve(kPkgKeyExchangeSize + trailer.size());
  // The certificate travels in the key part with no content before it. It therefore starts at 18,
  // the signature at 18 + 452 = 470 and the trailer at 598.
  PutHeader(package, PkgHeader{CLIENT_COMMAND, 0, 0, 0, 0, 0, sizeof(CertBlock),
                               kRsaSignatureSize});
  const auto* certBytes = reinterpret_cast<const uint8_t*>(&cert);
  package.insert(package.end(), certBytes, certBytes + sizeof cert);
  const size_t signedLength = package.size();
  package.resize(signedLength + kRsaSignatureSize);
  if (rsaSign(holder, std::span(package).first(signedLength),
              std::span(package).subspan(signedLength)) != 0) {
    return {};
  }
  package.insert(package.end(), trailer.begin(), trailer.end());
  return package;
}

int CheckKeyExchange(std::span<const uint8_t> body, const RsaPublicKeyBlob& authority,
                     CertBlock& cert, size_t& trailerOffset) {
  PkgLayout layout;
  // The exact key length is what allows the copy of a whole CertBlock below.
  if (!ReadPkgLayout(body, layout) || layout.header.keyLength != sizeof(CertBlock)) {
    return kPkgMalformed;
  }
  std::memcpy(&cert, body.data() + layout.keyOffset, sizeof cert);
  const auto* certBytes = reinterpret_cast<const uint8_t*>(&cert);
  // The holder's key comes from the package itself, so it may be used for the second check only
  // after the authority's signature over the certificate body holds. cert is already filled when
  // either check fails.
  if (rsaVerify(authority, cert.signature, std::span(certBytes, kCertBodySize)) != 0) return -2;
  if (rsaVerify(cert.holderKey, body.subspan(layout.signatureOffset, kRsaSignatureSize),
                body.first(layout.signatureOffset)) != 0) {
    return -3;
  }
  // Equals body.size() when there is no trailer.
  trailerOffset = layout.endOffset;
  return 0;
}
