/*
 * Tests opening a container against key pairs made at run time. Each failure case starts from a
 * sound record, changes one thing and seals it again, signing again where the failure wanted lies
 * behind the signature check. The second test compares the image with the record and keys it came
 * from and tries names of different shapes.
 */
#include "common/ClientKeyContainer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "common/RsaKeyGenerator.h"

namespace {

class ClientKeyContainerTest : public ::testing::Test {
 protected:
  // The three key pairs are made once and shared by the tests of the suite, which must not change
  // them; the cases alter copies inside a record.
  static void SetUpTestSuite() {
    ASSERT_EQ(GenerateRsaKeyPair(client_), 0);
    ASSERT_EQ(GenerateRsaKeyPair(authority_), 0);
    ASSERT_EQ(GenerateRsaKeyPair(otherAuthority_), 0);
  }

  static KeyContainerRecord MakeRecord(std::string_view name = "HOLLIS-CLIENT-0001") {
    KeyContainerRecord record;
    EXPECT_EQ(MakeKeyContainerRecord(client_, authority_, name, record), 0);
    return record;
  }

  static inline RsaPrivateKeyBlob client_;
  static inline RsaPrivateKeyBlob authority_;
  static inline RsaPrivateKeyBlob otherAuthority_;
  static constexpr const char* kPassword = "470315";
};

TEST_F(ClientKeyContainerTest, ResultsOfOpening) {
  using Change = std::function<std::vector<uint8_t>()>;
  // The containers are stored as functions, so each is built only when the loop reaches its case.
  const struct {
    const char* what;
    Change container;
    int result;
  } cases[] = {
      {"sound container", [] { return SealKeyContainer(kPassword, MakeRecord()); },
       kKeyContainerOk},
      {"wrong password", [] { return SealKeyContainer("470316", MakeRecord()); },
       kKeyContainerWrongPassword},
      {"wrong length field, signed again",
       [] {
         KeyContainerRecord record = MakeRecord();
         // One less than the 936 bytes required. The record is signed again, so only the length
         // check can refuse it.
         record.privateKeyLength = 935;
         EXPECT_EQ(SignKeyContainerRecord(record), 0);
         return SealKeyContainer(kPassword, record);
       },
       kKeyContainerWrongPassword},
      {"one byte short",
       [] {
         auto sealed = SealKeyContainer(kPassword, MakeRecord());
         // 1671 bytes are refused by the size check before anything is deciphered.
         sealed.pop_back();
         return sealed;
       },
       kKeyContainerWrongPassword},
      {"one byte more",
       [] {
         auto sealed = SealKeyContainer(kPassword, MakeRecord());
         sealed.push_back(0);
         return sealed;
       },
       kKeyContainerWrongPassword},
      // A changed certificate body breaks both signatures; the container's
      // own is checked first.
      {"certificate body changed",
       [] {
         KeyContainerRecord record = MakeRecord();
         // Not signed again, so the container's own signature no longer matches and the result is
         // 10 rather than 11.
         record.cert.head[0] ^= 1;
         return SealKeyContainer(kPassword, record);
       },
       kKeyContainerBadSignature},
      {"last signed byte changed",
       [] {
         KeyContainerRecord record = MakeRecord();
         // The authority key is the last field before the signature, so this shows that the signed
         // range reaches into it.
         record.authorityKey.exponent[7] ^= 1;
         return SealKeyContainer(kPassword, record);
       },
       kKeyContainerBadSignature},
      {"certificate from another authority",
       [] {
         KeyContainerRecord record;
         EXPECT_EQ(MakeKeyContainerRecord(client_, otherAuthority_, "X", record), 0);
         // The certificate was signed by the other authority. Swapping the key and signing the
         // container again keeps the outer signature valid, which leaves the certificate check as
         // the one that fails.
         record.authorityKey = authority_.publicKey;
         EXPECT_EQ(SignKeyContainerRecord(record), 0);
         return SealKeyContainer(kPassword, record);
       },
       kKeyContainerBadCertificate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClientKeyImage image;
    // The fill makes a write to the image visible: any failure must leave the first name byte at
    // 0xEE.
    std::memset(&image, 0xEE, sizeof image);
    const int result = LoadKeyContainer(kPassword, c.container(), image);
    EXPECT_EQ(result, c.result);
    if (result != kKeyContainerOk) {
      EXPECT_EQ(image.certName[0], char(0xEE)) << "image untouched on failure";
    }
  }
  EXPECT_EQ(KeyContainerErrorText(kKeyContainerWrongPassword), "证书密码校验失败!(证书密码错误)");
  EXPECT_EQ(KeyContainerErrorText(kKeyContainerBadSignature), "证书密码校验失败!(X509文件错误");
  EXPECT_EQ(KeyContainerErrorText(kKeyContainerBadCertificate), "证书密码校验失败!(X509文件错误");
}

TEST_F(ClientKeyContainerTest, ImageHoldsTheKeysAndTheCertificateName) {
  const KeyContainerRecord record = MakeRecord();
  ClientKeyImage image;
  ASSERT_EQ(LoadKeyContainer(kPassword, SealKeyContainer(kPassword, record), image), 0);
  EXPECT_EQ(std::memcmp(&image.cert, &record.cert, sizeof image.cert), 0);
  EXPECT_EQ(std::memcmp(&image.authorityKey, &authority_.publicKey, sizeof image.authorityKey), 0);
  EXPECT_EQ(std::memcmp(&image.privateKey, &client_, sizeof image.privateKey), 0);

  // The 27-character name is cut to 24 before the split, so its part ends at "W". Two dashes in a
  // row give an empty part, as does a name without a dash.
  const struct {
    std::string name;
    std::string shown;
    std::string part;
  } names[] = {
      {"HOLLIS-CLIENT-0001", "HOLLIS-CLIENT-0001", "CLIENT"},
      {"NODASH", "NODASH", ""},
      {"TAIL-ONLY", "TAIL-ONLY", "ONLY"},
      {"A--B", "A--B", ""},
      {"ABCDEFGHIJ-KLMNOPQRSTUVWXYZ", "ABCDEFGHIJ-KLMNOPQRSTUVW", "KLMNOPQRSTUVW"},
  };
  for (const auto& n : names) {
    // Filled again for each name, so leftovers of the previous one cannot pass for cleared bytes.
    std::memset(&image, 0xEE, sizeof image);
    ASSERT_EQ(LoadKeyContainer(kPassword, SealKeyContainer(kPassword, MakeRecord(n.name)), image), 0);
    EXPECT_EQ(image.certName, n.shown);
    EXPECT_EQ(image.certNamePart, n.part) << n.name;
    // Bytes 25-99, after the longest name and its NUL, must be zero.
    EXPECT_EQ(std::string(image.certName + 25, 75), std::string(75, '\0'));
  }
}

}  // namespace
