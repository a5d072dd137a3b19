// The settings registry of the current user: a tree of keys named by
// backslash paths ("Software\Hollis\HqSvr"), each key holding typed values.
// It lives in one SQLite file, HOLLIS_REGISTRY when that is set, else
// ~/.config/hollis/registry.sqlite, and may be written by several processes
// at once.
//
// Key and value names match without regard to ASCII letter case; the first
// spelling written is the one kept and enumerated. A value keeps exactly the
// bytes and length written, so a text stored without its terminating zero,
// or padded to a fixed size, reads back the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Result codes of the registry operations, with the numbers of the
// corresponding Windows error codes so that callers can keep comparing
// against them.
using RegResult = long;
inline constexpr RegResult kRegSuccess = 0;
inline constexpr RegResult kRegNotFound = 2;          // key or value missing
inline constexpr RegResult kRegAccessDenied = 5;      // plain delete of a key with subkeys
inline constexpr RegResult kRegInvalidHandle = 6;     // the key object is not open
inline constexpr RegResult kRegInvalidData = 13;      // value of another type or size
inline constexpr RegResult kRegInvalidParameter = 87;
inline constexpr RegResult kRegMoreData = 234;        // value longer than the caller allows
inline constexpr RegResult kRegNoMoreItems = 259;     // enumeration index past the end
inline constexpr RegResult kRegIoFailed = 1016;       // the store could not be read or written
inline constexpr RegResult kRegKeyDeleted = 1018;     // the open key was deleted meanwhile

// Value types, numbered as the Windows registry numbers them.
enum class RegType : uint32_t {
  None = 0,
  String = 1,  // text, UTF-8
  Binary = 3,
  Dword = 4,   // 32-bit number, 4 bytes little-endian
};

// The roots a path may start from. The store holds the current user's tree.
enum class RegRoot { CurrentUser };

// One open key. Opening or creating a key resolves its path once; later
// operations address that key and report kRegKeyDeleted once it was deleted
// (by this object, another one or another process). Operations on a key
// that is not open report kRegInvalidHandle.
class RegKey {
 public:
  RegKey() = default;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  RegKey(RegKey&& other) noexcept;
  RegKey& operator=(RegKey&& other) noexcept;
  virtual ~RegKey();

  // Creates the key (and any missing keys above it) or opens it when it
  // exists. An empty path names the parent itself. An open key is closed
  // first.
  RegResult Create(RegRoot root, std::string_view path);
  RegResult Create(const RegKey& parent, std::string_view path);
  // Opens an existing key; kRegNotFound when any part of the path is missing.
  RegResult Open(RegRoot root, std::string_view path);
  RegResult Open(const RegKey& parent, std::string_view path);
  void Close();
  bool IsOpen() const { return id_ != 0; }

  // Texts. Set writes the text and its terminating zero. Query returns the
  // text up to the first zero byte of the stored bytes (or all of them when
  // there is none); kRegMoreData when the stored value is longer than
  // maxBytes, kRegInvalidData when the value is not a text.
  [[nodiscard]] RegResult SetStringValue(std::string_view name, std::string_view text);
  RegResult QueryStringValue(std::string_view name, std::string& text,
                             size_t maxBytes = std::numeric_limits<size_t>::max()) const;

  // 32-bit numbers. Query gives kRegInvalidData for a value of another type
  // or a size other than 4.
  [[nodiscard]] RegResult SetDWORDValue(std::string_view name, uint32_t value);
  RegResult QueryDWORDValue(std::string_view name, uint32_t& value) const;

  // Raw bytes of type Binary. Query gives kRegInvalidData for another type.
  [[nodiscard]] RegResult SetBinaryValue(std::string_view name, const void* data, size_t size);
  RegResult QueryBinaryValue(std::string_view name, std::vector<uint8_t>& data) const;

  // Any type, exactly the bytes given: a text without its terminating zero
  // or padded to a fixed length is written this way.
  [[nodiscard]] RegResult SetValue(std::string_view name, RegType type, const void* data, size_t size);
  RegResult QueryValue(std::string_view name, RegType& type, std::vector<uint8_t>& data) const;

  RegResult DeleteValue(std::string_view name);
  // Deletes the direct subkey `name`; kRegAccessDenied when it has subkeys.
  RegResult DeleteSubKey(std::string_view name);
  // Deletes the subkey at `path` (relative, may hold backslashes) with
  // everything below it.
  RegResult RecurseDeleteKey(std::string_view path);

  // Enumeration by index from 0: subkeys in name order (ignoring case),
  // values in the order they were first written. kRegNoMoreItems past the
  // end.
  RegResult EnumKey(uint32_t index, std::string& name) const;
  RegResult EnumValue(uint32_t index, std::string& name, RegType* type = nullptr) const;
  // The same as whole lists; empty when the key is not open or is gone.
  std::vector<std::string> SubKeyNames() const;
  std::vector<std::string> ValueNames() const;

 private:
  RegResult Resolve(int64_t start, std::string_view path, bool create);

  int64_t id_ = 0;  // row of the key in the store; 0 when closed
};

// The file the store lives in: HOLLIS_REGISTRY, else
// ~/.config/hollis/registry.sqlite.
std::string RegistryFilePath();

// Closes this process's connection to the store; the next registry
// operation opens it again. A shared library that carries its own copy of
// this code calls it when it is unloaded, so that it leaves no file open.
void CloseRegistryStore();

// A key under the current user, opened (left closed when it is missing)
// or created.
inline RegKey OpenUserKey(std::string_view path) {
  RegKey key;
  key.Open(RegRoot::CurrentUser, path);
  return key;
}
inline RegKey CreateUserKey(std::string_view path) {
  RegKey key;
  key.Create(RegRoot::CurrentUser, path);
  return key;
}

}  // namespace platform
