// Building and opening trade-gateway packages.
#include "common/Package.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/RsaCipher.h"
#include "common/RsaKeyGenerator.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Key pairs for the two ends, made anew in each test. The constructor uses EXPECT_EQ because the
// ASSERT macros return from the function, which a constructor does not allow.
struct Keys {
  RsaPrivateKeyBlob client;
  RsaPrivateKeyBlob gateway;
  Keys() {
    EXPECT_EQ(GenerateRsaKeyPair(client), 0);
    EXPECT_EQ(GenerateRsaKeyPair(gateway), 0);
  }
};

TEST(Package, SizesOfFramesAndPackages) {
  const Keys keys;
  const Bytes request(16, 'r');
  const Bytes package = BuildDataPackage(request, keys.gateway.publicKey, keys.client);
  // 18 header + 16 content + 128 wrapped key + 128 signature. Sixteen bytes are two full DES
  // blocks, and no padding is added.
  EXPECT_EQ(package.size(), 290u);
  EXPECT_EQ(MakePkgFrame(package, false).size(), 294u);
  const Bytes withMagic = MakePkgFrame(package, true);
  EXPECT_EQ(withMagic.size(), 298u);
  // The length 290 is 0x0122, low byte first, and leaves out the magic.
  EXPECT_EQ(Bytes(withMagic.begin(), withMagic.begin() + 8),
            (Bytes{'G', 'E', 'T', 'h', 0x22, 0x01, 0, 0}));

  Bytes plain;
  uint32_t plainLength = 0;
  ASSERT_EQ(OpenDataPackage(package, keys.client.publicKey, keys.gateway, plain, plainLength), 0);
  EXPECT_EQ(plainLength, 16u);
  EXPECT_EQ(plain, request);
}

TEST(Package, OpeningFailuresByStep) {
  const Keys keys;
  const Bytes content(20, 'a');
  const Bytes good = BuildDataPackage(content, keys.gateway.publicKey, keys.client);
  PkgLayout layout;
  ASSERT_TRUE(ReadPkgLayout(good, layout));

  // Signed over one byte less than the signature covers.
  Bytes shortSigned = good;
  // A real signature by the right key over the wrong range, so only the range can make the check
  // fail.
  ASSERT_EQ(rsaSign(keys.client, std::span(shortSigned).first(layout.signatureOffset - 1),
                    std::span(shortSigned).subspan(layout.signatureOffset)),
            0);
  // A plain length beyond what the content decrypts to.
  Bytes overLong = good;
  // Changes the low byte of the stated length from 20 to 200. Signing again is needed, or the case
  // would stop at the signature and never reach the length check.
  overLong[offsetof(PkgHeader, plainLength)] = 200;
  ASSERT_EQ(rsaSign(keys.client, std::span(overLong).first(layout.signatureOffset),
                    std::span(overLong).subspan(layout.signatureOffset)),
            0);
  // Each body passes the steps before the one it is meant to fail. The client key row, for one,
  // has a good signature but a key wrapped for the gateway. The last two rows fail in
  // ReadPkgLayout, whose header can be read but whose parts run past the body.
  const struct {
    const char* name;
    Bytes body;
    const RsaPrivateKeyBlob& receiver;
    int result;
  } cases[] = {
      {"signature one byte short", shortSigned, keys.gateway, kPkgBadSignature},
      {"key wrapped for another", good, keys.client, kPkgBadKey},
      {"plain length beyond the content", overLong, keys.gateway, kPkgShortContent},
      {"body cut in the signature", Bytes(good.begin(), good.end() - 1), keys.gateway,
       kPkgMalformed},
      {"header only", Bytes(good.begin(), good.begin() + 18), keys.gateway, kPkgMalformed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes plain;
    uint32_t plainLength = 0;
    EXPECT_EQ(OpenDataPackage(c.body, keys.client.publicKey, c.receiver, plain, plainLength),
              c.result);
  }
}

TEST(Package, KeyExchangeChecksTheCertificateThenThePackage) {
  const Keys keys;
  RsaPrivateKeyBlob authority;
  ASSERT_EQ(GenerateRsaKeyPair(authority), 0);
  // The other certificate fields stay zero; CheckKeyExchange looks only at the signature and the
  // holder's key.
  CertBlock cert{};
  cert.holderKey = keys.gateway.publicKey;
  ASSERT_EQ(rsaSign(authority, std::span(reinterpret_cast<const uint8_t*>(&cert), kCertBodySize),
                    cert.signature),
            0);
  const Bytes challenge = {'c', 'h'};
  const Bytes good = BuildKeyExchange(cert, keys.gateway, challenge);
  EXPECT_EQ(good.size(), kPkgKeyExchangeSize + 2);
  // Signed by someone who does not hold the certificate's key.
  const Bytes stolen = BuildKeyExchange(cert, keys.client);
  // The stolen row carries the genuine certificate, so it passes the first check and fails only
  // the second. The cut at 500 keeps the whole certificate, which ends at 470, but not the
  // signature, which ends at 598.
  const struct {
    const char* name;
    Bytes body;
    const RsaPublicKeyBlob& authority;
    int result;
  } cases[] = {
      {"good", good, authority.publicKey, 0},
      {"certificate of another authority", good, keys.client.publicKey, -2},
      {"package not signed by the holder", stolen, authority.publicKey, -3},
      {"cut", Bytes(good.begin(), good.begin() + 500), authority.publicKey, kPkgMalformed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CertBlock read;
    size_t trailer = 0;
    EXPECT_EQ(CheckKeyExchange(c.body, c.authority, read, trailer), c.result);
    // The offset is set only on success, and the two challenge bytes start right behind the
    // signature.
    if (c.result == 0) {
      EXPECT_EQ(trailer, kPkgKeyExchangeSize);
    }
  }
}

}  // namespace
