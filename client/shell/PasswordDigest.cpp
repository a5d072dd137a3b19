#include "client/shell/PasswordDigest.h"

#include <cstdint>
#include <vector>

#include "client/session/MD5.h"
#include "platform/Ascii.h"

namespace shell {
namespace {

// Only this program makes and compares the digest, so any fixed key
// serves; it keeps the digest of a short password from matching a plain
// MD5 table.
constexpr uint8_t kDigestKey[11] = {0x5A, 0x31, 0xC7, 0x08, 0x9E, 0x64, 0xB2, 0x1F, 0xE3, 0x47, 0x7D};

}  // namespace

std::string HashPassword(std::string_view password) {
  std::vector<uint8_t> mixed(password.size());
  for (size_t i = 0; i < password.size(); ++i) {
    mixed[i] = static_cast<uint8_t>(password[i]) ^ kDigestKey[i % sizeof kDigestKey];
  }
  CMD5 md5;
  md5.Update(mixed.data(), mixed.size());
  uint8_t digest[16];
  md5.Final(digest);
  return platform::BytesToHex(digest);
}

}  // namespace shell
