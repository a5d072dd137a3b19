/*
 * Encrypts strings with AES-256-GCM under a random key kept in a file of the user's, and refuses
 * data whose tag does not match. ProtectData and UnprotectData both get the key from UserKey,
 * which reads the file once, creates it when it is missing and caches the result under a mutex. A
 * blob is the version byte, the nonce, the ciphertext and the tag, in that order. Blobs can be
 * read only with the key that made them, so replacing the key file makes older ones unreadable.
 */
#include "platform/DataProtection.h"

#include "platform/PrivateFolder.h"
#include "platform/Registry.h"
#include "platform/Trace.h"

#include <nettle/gcm.h>
#include <nettle/memops.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr uint8_t kVersion = 1;
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = GCM_IV_SIZE;
constexpr size_t kTagSize = GCM_DIGEST_SIZE;
// 1 + 12 + 16 = 29 bytes, which is also the size of a blob made from an empty string.
constexpr size_t kOverhead = 1 + kNonceSize + kTagSize;
static_assert(kNonceSize == 12 && kTagSize == 16);

using Key = std::array<uint8_t, kKeySize>;

// getrandom may return fewer bytes than asked or be interrupted by a signal, so it is called until
// the buffer is full.
bool FillRandom(void* buffer, size_t size) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (size > 0) {
    const ssize_t got = getrandom(bytes, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

bool ReadAll(int fd, void* buffer, size_t size) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (size > 0) {
    const ssize_t got = read(fd, bytes, size);
    if (got < 0 && errno == EINTR) continue;
    // A result of 0 is the end of the file: a key shorter than expected is a failure.
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

bool WriteAll(int fd, const void* buffer, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  while (size > 0) {
    const ssize_t put = write(fd, bytes, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

// kMissing alone lets UserKey create a key; a file that exists but is refused is left as it is.
enum class KeyRead { kOk, kMissing, kRefused };

// Reads the key file, accepting only a plain file of the right size that
// belongs to this user and that no one else may read or write.
KeyRead ReadKeyFile(const std::string& path, Key& key) {
  // With O_NOFOLLOW a symbolic link at this path fails to open with ELOOP and so counts as
  // refused, not missing.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? KeyRead::kMissing : KeyRead::kRefused;
  struct stat info {};
  // fstat looks at the descriptor already open, so the checks and the read concern the same file.
  // Mode 0600 passes; 0640 leaves 040 under the mask 077 and is refused.
  const bool trusted = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                       info.st_uid == geteuid() && (info.st_mode & 077) == 0 &&
                       info.st_size == static_cast<off_t>(kKeySize);
  const bool read = trusted && ReadAll(fd, key.data(), key.size());
  close(fd);
  if (!trusted) Trace("data protection: key file %s refused (owner, mode or size)", path.c_str());
  return read ? KeyRead::kOk : KeyRead::kRefused;
}

// Writes a new random key under a temporary name and links it into place,
// so that a reader never sees a partly written key; when another process
// created the file first, its key stands.
bool CreateKeyFile(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !CreatePrivateFolders(path.substr(0, slash))) {
    return false;
  }
  std::string temp = path + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) return false;
  Key key{};
  // Flushed before the link, so that the final name does not appear before its content is on disk.
  const bool written = FillRandom(key.data(), key.size()) &&
                       WriteAll(fd, key.data(), key.size()) && fsync(fd) == 0;
  explicit_bzero(key.data(), key.size());
  close(fd);
  // link() never replaces an existing file, unlike rename(). EEXIST therefore means that another
  // key is in place, and that counts as success.
  const bool linked = written && (link(temp.c_str(), path.c_str()) == 0 || errno == EEXIST);
  // Removes only the temporary name; after a successful link the file lives on under path.
  unlink(temp.c_str());
  return linked;
}

// The user's key, loaded once a key file path and kept for the process.
std::optional<Key> UserKey() {
  static std::mutex mutex;
  static std::string loadedPath;
  static Key loaded{};
  std::lock_guard lock(mutex);
  const std::string path = ProtectionKeyPath();
  // A changed path misses the cache, and the key is then read from the new place.
  if (!loadedPath.empty() && loadedPath == path) return loaded;
  Key key{};
  KeyRead state = ReadKeyFile(path, key);
  // Read back from the file even after creating it, because the key that stands may be another
  // process's.
  if (state == KeyRead::kMissing && CreateKeyFile(path)) state = ReadKeyFile(path, key);
  if (state != KeyRead::kOk) return std::nullopt;
  loaded = key;
  loadedPath = path;
  return key;
}

}  // namespace

// The key lies beside the registry file; when that path has no slash, the name is relative to the
// working directory.
std::string ProtectionKeyPath() {
  const std::string registry = RegistryFilePath();
  const size_t slash = registry.rfind('/');
  return (slash == std::string::npos ? std::string() : registry.substr(0, slash + 1)) +
         "protect.key";
}

std::optional<std::vector<uint8_t>> ProtectData(std::string_view plain) {
  std::optional<Key> key = UserKey();
  if (!key) return std::nullopt;
  std::vector<uint8_t> blob(kOverhead + plain.size());
  uint8_t* nonce = blob.data() + 1;
  uint8_t* cipher = nonce + kNonceSize;
  blob[0] = kVersion;
  // A fresh nonce for each call: GCM loses its protection when a nonce is repeated under the same
  // key.
  if (!FillRandom(nonce, kNonceSize)) return std::nullopt;

  gcm_aes256_ctx context;
  gcm_aes256_set_key(&context, key->data());
  gcm_aes256_set_iv(&context, kNonceSize, nonce);
  // The version byte is authenticated though not encrypted, so changing it breaks the tag.
  // UnprotectData must feed the same byte.
  gcm_aes256_update(&context, 1, blob.data());
  gcm_aes256_encrypt(&context, plain.size(), cipher,
                     reinterpret_cast<const uint8_t*>(plain.data()));
  gcm_aes256_digest(&context, kTagSize, cipher + plain.size());
  explicit_bzero(&context, sizeof context);
  // Wipes this call's copy; the one cached in UserKey stays.
  explicit_bzero(key->data(), key->size());
  return blob;
}

std::optional<std::string> UnprotectData(const void* blob, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(blob);
  // The size is checked before the first byte is read, and keeps size - kOverhead below from
  // wrapping around.
  if (!bytes || size < kOverhead || bytes[0] != kVersion) return std::nullopt;
  std::optional<Key> key = UserKey();
  if (!key) return std::nullopt;
  const uint8_t* nonce = bytes + 1;
  const uint8_t* cipher = nonce + kNonceSize;
  const size_t length = size - kOverhead;

  std::string plain(length, '\0');
  uint8_t tag[kTagSize];
  gcm_aes256_ctx context;
  gcm_aes256_set_key(&context, key->data());
  gcm_aes256_set_iv(&context, kNonceSize, nonce);
  gcm_aes256_update(&context, 1, bytes);
  gcm_aes256_decrypt(&context, length, reinterpret_cast<uint8_t*>(plain.data()), cipher);
  gcm_aes256_digest(&context, kTagSize, tag);
  explicit_bzero(&context, sizeof context);
  explicit_bzero(key->data(), key->size());
  // The tag is known only after decryption, so the text is held back until it matches and wiped
  // when it does not. memeql_sec takes the same time wherever the tags differ.
  if (!memeql_sec(tag, cipher + length, kTagSize)) {
    explicit_bzero(plain.data(), plain.size());
    return std::nullopt;
  }
  return plain;
}

std::optional<std::string> UnprotectData(const std::vector<uint8_t>& blob) {
  return UnprotectData(blob.data(), blob.size());
}

}  // namespace platform
