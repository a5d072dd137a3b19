// A package body of any bytes from the trade gateway. Where its header
// lays out a package inside the body, the fuzzer's body is made to pass
// each earlier check (signature, wrapped key, certificate) so that every
// later step sees the fuzzed fields: nothing may be read outside the body,
// and an opened package must hold at least its plain length.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/Package.h"
#include "common/RsaCipher.h"
#include "common/RsaKeyGenerator.h"

namespace {

struct Keys {
  RsaPrivateKeyBlob client;
  RsaPrivateKeyBlob gateway;
  RsaPrivateKeyBlob authority;
  Keys() {
    if (GenerateRsaKeyPair(client) != 0 || GenerateRsaKeyPair(gateway) != 0 ||
        GenerateRsaKeyPair(authority) != 0) {
      std::abort();
    }
  }
};

void Sign(const RsaPrivateKeyBlob& key, std::vector<uint8_t>& body, size_t signedLength) {
  rsaSign(key, std::span(body).first(signedLength), std::span(body).subspan(signedLength));
}

void OpenData(const Keys& keys, std::vector<uint8_t> body, const PkgLayout& layout) {
  if (layout.signatureOffset - layout.keyOffset == 128 && !body.empty() && (body.back() & 1)) {
    const uint8_t keyBlock[kPkgKeyBlockSize] = {1, 2, 3, 4, 5, 6, 7, 8};
    size_t written = 0;
    rsaEncryptAll(keys.client.publicKey, keyBlock,
                  std::span(body).subspan(layout.keyOffset, 128), written);
  }
  Sign(keys.gateway, body, layout.signatureOffset);
  std::vector<uint8_t> plain;
  uint32_t plainLength = 0;
  if (OpenDataPackage(body, keys.gateway.publicKey, keys.client, plain, plainLength) == 0 &&
      plain.size() < plainLength) {
    std::abort();
  }
}

void CheckExchange(const Keys& keys, std::vector<uint8_t> body, const PkgLayout& layout) {
  if (layout.header.keyLength == sizeof(CertBlock)) {
    CertBlock cert;
    std::memcpy(&cert, body.data() + layout.keyOffset, sizeof cert);
    cert.holderKey = keys.gateway.publicKey;
    rsaSign(keys.authority, std::span(reinterpret_cast<const uint8_t*>(&cert), kCertBodySize),
            cert.signature);
    std::memcpy(body.data() + layout.keyOffset, &cert, sizeof cert);
    Sign(keys.gateway, body, layout.signatureOffset);
  }
  CertBlock cert;
  size_t trailer = 0;
  if (CheckKeyExchange(body, keys.authority.publicKey, cert, trailer) == 0 &&
      trailer > body.size()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Keys keys;
  const std::vector<uint8_t> body(data, data + size);
  PkgLayout layout;
  if (!ReadPkgLayout(body, layout)) {
    std::vector<uint8_t> plain;
    uint32_t plainLength = 0;
    CertBlock cert;
    size_t trailer = 0;
    if (OpenDataPackage(body, keys.gateway.publicKey, keys.client, plain, plainLength) !=
            kPkgMalformed ||
        CheckKeyExchange(body, keys.authority.publicKey, cert, trailer) != kPkgMalformed) {
      std::abort();
    }
    return 0;
  }
  if (layout.endOffset > size) std::abort();
  OpenData(keys, body, layout);
  CheckExchange(keys, body, layout);
  return 0;
}
