// Protection of secrets that the programs keep in their settings (stored
// passwords): authenticated encryption under a key of the current user.
//
// The key is 32 random bytes in the file "protect.key" beside the registry
// store, created on first use with mode 0600. A key file that others may
// read, that another user owns, or that is not a plain 32-byte file is
// refused, and nothing is protected or unprotected with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Encrypts `plain` into a protected blob:
//   version (1 byte, 1) | nonce (12 bytes) | ciphertext (plain's length) | tag (16 bytes)
// AES-256-GCM with a random nonce; the version byte is authenticated too.
// nullopt when the key cannot be read or created.
std::optional<std::vector<uint8_t>> ProtectData(std::string_view plain);

// The plain bytes of a blob made by ProtectData for this user; nullopt for a
// blob that is truncated, altered, of another version or made under another
// key, and when the key cannot be read.
std::optional<std::string> UnprotectData(const void* blob, size_t size);
std::optional<std::string> UnprotectData(const std::vector<uint8_t>& blob);

// The key file's path: "protect.key" in the folder of RegistryFilePath().
std::string ProtectionKeyPath();

}  // namespace platform
