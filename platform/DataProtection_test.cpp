/*
 * Exercises protecting and unprotecting against real key files. The first two tests start with the
 * key beside the currently set registry; OtherUserFolder moves HOLLIS_REGISTRY to a new folder, so
 * that code under test meets another key or one planted by the test.
 */
#include "platform/DataProtection.h"

#include "platform/Registry.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

using platform::ProtectData;
using platform::UnprotectData;

// Points the registry, and so the key file beside it, at a fresh folder for
// the scope of one test.
class OtherUserFolder {
 public:
  OtherUserFolder()
      : saved_(std::getenv("HOLLIS_REGISTRY")), dir_(hollis::test::MakeTempDir("key")) {
    // Must be set before the first call that needs the key, since the key's path follows the
    // registry's.
    setenv("HOLLIS_REGISTRY", (dir_ + "/registry.sqlite").c_str(), 1);
  }
  ~OtherUserFolder() { setenv("HOLLIS_REGISTRY", saved_.c_str(), 1); }
  const std::string& dir() const { return dir_; }

 private:
  std::string saved_;
  std::string dir_;
};

TEST(DataProtection, RoundTripsAnyBytes) {
  const std::string cases[] = {"", "plomb", std::string("a\0b\0", 4), "密码123",
                               std::string(1000, 'x')};
  for (const std::string& plain : cases) {
    const auto blob = ProtectData(plain);
    ASSERT_TRUE(blob);
    // 29 is version 1 + nonce 12 + tag 16, so "plomb" gives 34 bytes and the empty string 29.
    EXPECT_EQ(blob->size(), plain.size() + 29);
    EXPECT_EQ((*blob)[0], 1);
    EXPECT_EQ(UnprotectData(*blob), plain);
  }
  // A fresh nonce each time: equal passwords do not give equal blobs.
  EXPECT_NE(ProtectData("plomb"), ProtectData("plomb"));
}

TEST(DataProtection, RejectsAlteredTruncatedAndForeignBlobs) {
  const std::vector<uint8_t> blob = *ProtectData("secret");
  // "secret" makes 35 bytes; flipping one bit in each covers version, nonce, ciphertext and tag
  // alike.
  for (size_t i = 0; i < blob.size(); ++i) {
    std::vector<uint8_t> altered = blob;
    altered[i] ^= 0x01;
    EXPECT_EQ(UnprotectData(altered), std::nullopt) << "byte " << i;
  }
  // Sizes below 29 cannot hold the fixed parts; from 29 to 34 the length is possible and only
  // authentication can refuse the blob.
  for (size_t size = 0; size < blob.size(); ++size) {
    EXPECT_EQ(UnprotectData(blob.data(), size), std::nullopt) << "size " << size;
  }
  std::vector<uint8_t> longer = blob;
  longer.push_back(0);
  EXPECT_EQ(UnprotectData(longer), std::nullopt);
  EXPECT_EQ(UnprotectData(nullptr, 0), std::nullopt);
  const std::string plainText = "plomb";  // as the setup tool stores passwords
  EXPECT_EQ(UnprotectData(plainText.data(), plainText.size()), std::nullopt);

  OtherUserFolder other;
  EXPECT_EQ(UnprotectData(blob), std::nullopt);
  // A blob made here opens here, so the refusal above comes from the different key and not from an
  // unusable folder.
  EXPECT_EQ(UnprotectData(*ProtectData("secret")), "secret");
}

TEST(DataProtection, KeyFileIsPrivateAndUntrustedOnesAreRefused) {
  OtherUserFolder fresh;
  ASSERT_TRUE(ProtectData("x"));
  const std::string keyPath = platform::ProtectionKeyPath();
  EXPECT_EQ(keyPath, fresh.dir() + "/protect.key");
  struct stat info {};
  ASSERT_EQ(stat(keyPath.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 32);

  struct Case {
    const char* what;
    mode_t mode;
    size_t size;
    bool symlink;
  };
  const Case cases[] = {
      {"group readable", 0640, 32, false},
      {"world readable", 0604, 32, false},
      {"too short", 0600, 16, false},
      {"a link", 0600, 32, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OtherUserFolder folder;
    // For the link case the target is itself a private 32-byte file, leaving the link as the only
    // ground for refusal.
    const std::string file = folder.dir() + (c.symlink ? "/target" : "/protect.key");
    std::ofstream(file) << std::string(c.size, 'k');
    // Set explicitly because the mode of a newly created file depends on the umask.
    ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
    if (c.symlink) std::filesystem::create_symlink(file, folder.dir() + "/protect.key");
    EXPECT_EQ(ProtectData("x"), std::nullopt);
  }
}

}  // namespace
