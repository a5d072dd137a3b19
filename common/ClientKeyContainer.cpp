/*
 * Opens and makes the enciphered key container. Opening goes from the password digest through DES
 * to a plain record, whose lengths are checked first, then its own signature, then the
 * certificate's; only after that is the caller's image written. Making runs the other way: the
 * record is filled and signed, then sealed under the password. Both directions derive the key with
 * the same function, so a change there makes existing containers unreadable.
 */
#include "common/ClientKeyContainer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/DesCipher.h"
#include "common/RsaCipher.h"
#include "common/Sha0.h"

namespace {

// The container key: the SHA-0 digest of the password. Only its first 8
// bytes key the cipher.
std::array<uint8_t, kSha0DigestSize> ContainerKey(std::string_view password) {
  std::array<uint8_t, kSha0DigestSize> digest;
  Sha0Digest(digest, {reinterpret_cast<const uint8_t*>(password.data()), password.size()});
  return digest;
}

template <typename T>
std::span<const uint8_t> BytesOf(const T& record, size_t count = sizeof(T)) {
  return {reinterpret_cast<const uint8_t*>(&record), count};
}

template <typename T>
std::span<uint8_t> WritableBytesOf(T& record) {
  return {reinterpret_cast<uint8_t*>(&record), sizeof(T)};
}

void FillCertName(const CertBlock& cert, ClientKeyImage& image) {
  // Clearing both fields first supplies the terminators: the 24 name bytes are copied into 100
  // without a NUL of their own.
  std::memset(image.certName, 0, sizeof image.certName);
  std::memset(image.certNamePart, 0, sizeof image.certNamePart);
  std::memcpy(image.certName, cert.head + kCertNameOffset, kCertNameLength);
  const std::string_view name(image.certName);
  const size_t first = name.find('-');
  if (first == std::string_view::npos) return;
  // For "HOLLIS-CLIENT-0001" the dashes are at 6 and 13, giving 13 - 6 - 1 = 6 characters,
  // "CLIENT". Without a second dash the count is huge and substr cuts it at the end of the name.
  const std::string_view part = name.substr(first + 1, name.find('-', first + 1) - first - 1);
  part.copy(image.certNamePart, sizeof image.certNamePart - 1);
}

}  // namespace

int LoadKeyContainer(std::string_view password, std::span<const uint8_t> container,
                     ClientKeyImage& image) {
  if (container.size() != kKeyContainerSize) return kKeyContainerWrongPassword;
  const auto key = ContainerKey(password);
  KeyContainerRecord plain;
  size_t plainLength = 0;
  // A wrong password usually still deciphers to something, so the three lengths are what tell it
  // from the right one. They are compared before either signature is looked at.
  if (desDecrypt(std::span(key).first(kDesBlockSize), container, WritableBytesOf(plain),
                 plainLength) != 0 ||
      plainLength != kKeyContainerSize || plain.certLength != sizeof(CertBlock) ||
      plain.privateKeyLength != sizeof(RsaPrivateKeyBlob) ||
      plain.authorityKeyLength != sizeof(RsaPublicKeyBlob)) {
    std::memset(&plain, 0, sizeof plain);
    return kKeyContainerWrongPassword;
  }

  int result = kKeyContainerOk;
  // The certificate's own public key must verify the container, which ties the private key used
  // for signing to that certificate. This signature also covers the authority key that the next
  // check uses.
  if (rsaVerify(plain.cert.holderKey, plain.signature, BytesOf(plain, kKeyContainerSignedSize)) != 0) {
    result = kKeyContainerBadSignature;
  } else if (rsaVerify(plain.authorityKey, plain.cert.signature,
                       BytesOf(plain.cert, kCertBodySize)) != 0) {
    result = kKeyContainerBadCertificate;
  } else {
    image.cert = plain.cert;
    image.authorityKey = plain.authorityKey;
    image.privateKey = plain.privateKey;
    FillCertName(plain.cert, image);
  }
  std::memset(&plain, 0, sizeof plain);  // the working copy held the private key
  return result;
}

std::string_view KeyContainerErrorText(int result) {
  switch (result) {
    case kKeyContainerOk:
      return {};
    case kKeyContainerWrongPassword:
      return "证书密码校验失败!(证书密码错误)";
    default:
      // Both signature failures share this text; only the result code tells them apart.
      return "证书密码校验失败!(X509文件错误";
  }
}

int MakeKeyContainerRecord(const RsaPrivateKeyBlob& client, const RsaPrivateKeyBlob& authority,
                           std::string_view certName, KeyContainerRecord& record) {
  std::memset(&record, 0, sizeof record);
  record.certLength = sizeof(CertBlock);
  record.privateKeyLength = sizeof(RsaPrivateKeyBlob);
  record.authorityKeyLength = sizeof(RsaPublicKeyBlob);
  // A longer name is cut to 24 bytes; a shorter one is followed by the zeros of the memset.
  certName.substr(0, kCertNameLength).copy(reinterpret_cast<char*>(record.cert.head) + kCertNameOffset,
                                           kCertNameLength);
  record.cert.holderKey = client.publicKey;
  // The name and the holder's key must be in place before the authority signs the body.
  if (rsaSign(authority, BytesOf(record.cert, kCertBodySize), record.cert.signature) != 0) return -1;
  record.privateKey = client;
  record.authorityKey = authority.publicKey;
  // Signed last, because the signature covers all fields before it and is made with the private
  // key stored just above.
  return SignKeyContainerRecord(record);
}

int SignKeyContainerRecord(KeyContainerRecord& record) {
  return rsaSign(record.privateKey, BytesOf(record, kKeyContainerSignedSize), record.signature);
}

std::vector<uint8_t> SealKeyContainer(std::string_view password, const KeyContainerRecord& record) {
  const auto key = ContainerKey(password);
  // The record is 209 whole blocks of 8 bytes, so the sealed form has the same 1672 bytes.
  std::vector<uint8_t> sealed(kKeyContainerSize);
  size_t length = 0;
  if (desEncrypt(std::span(key).first(kDesBlockSize), BytesOf(record), sealed, length) != 0) {
    return {};
  }
  return sealed;
}
