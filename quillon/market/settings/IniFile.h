// Accessors of the program's ini files: typed reads and writes of single
// values, listing of sections and keys, a whole list kept in one key, and a
// reader of a section's list entries with its own line parser.
//
// Argument order is fixed throughout: writes take (value, key, section),
// reads take (key, section, default). Text is UTF-8 here and ANSI in the
// file. Reads of a value or of the section list see at most what a
// 31999-character buffer holds, as every settings file has always been read
// that way. Accessors are cheap; build one on the stack around a few calls.
#pragma once

#include "platform/Profile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The key in which WriteKeyList keeps a list.
inline constexpr std::string_view kKeyListKey = "key_temp";

class CIniFile {
 public:
  CIniFile() = default;
  explicit CIniFile(std::string_view path);
  virtual ~CIniFile() = default;

  void SetPath(std::string_view path);
  const std::string& GetPath() const { return m_strPath; }

  // Writes value; a null value deletes the key, a null key deletes the
  // whole section. True on success.
  [[nodiscard]] bool WriteString(std::optional<std::string_view> value, std::optional<std::string_view> key,
                   std::string_view section);
  [[nodiscard]] bool WriteInt(int value, std::string_view key, std::string_view section);   // "%d"
  [[nodiscard]] bool WriteIntI(int value, std::string_view key, std::string_view section);  // "%i"
  [[nodiscard]] bool WriteDouble(double value, std::string_view key, std::string_view section);  // "%f"
  [[nodiscard]] bool DeleteKey(std::string_view key, std::string_view section);

  // The stored text, or defaultValue when the key is missing or empty.
  std::string ReadString(std::string_view key, std::string_view section,
                         std::string_view defaultValue) const;
  // The leading decimal number of the stored text (0 when the text does not
  // start with one), or defaultValue when the key is missing or empty.
  int ReadInt(std::string_view key, std::string_view section, int defaultValue) const;
  double ReadDouble(std::string_view key, std::string_view section, double defaultValue) const;

  // Appends the key names of section in file order; false when the file is
  // missing or empty.
  bool GetKeys(std::string_view section, std::vector<std::string>& keys) const;
  // Appends the non-empty section names of the file in file order.
  void GetSectionNames(std::vector<std::string>& names) const;

  // Stores list in the key key_temp of section, each entry followed by
  // ";", a single space for an empty list. True when the file was written.
  [[nodiscard]] bool WriteKeyList(std::string_view section, const std::vector<std::string>& list);
  // The writes of WriteKeyList, added to changes that the caller commits
  // together with others of the same file.
  static void AddKeyList(platform::ProfileChanges& changes, std::string_view section,
                         const std::vector<std::string>& list);

  // Appends the entries of the first section named exactly section (letter
  // case counts): the pieces of lines holding ";" (each taken after its
  // first "="), and whole lines holding "," but no ";". False only when the
  // file cannot be opened; a missing section yields nothing and true.
  bool ReadSectionLines(std::string_view section, std::vector<std::string>& lines) const;

 private:
  std::string m_strPath;
};

// The section-list half of CIniFile, held by the user-list owners.
class CIniFile2 {
 public:
  CIniFile2() = default;
  explicit CIniFile2(std::string_view path);
  virtual ~CIniFile2() = default;

  bool SetPath(std::string_view path);
  void GetSectionNames(std::vector<std::string>& names) const;

 private:
  std::string m_strPath;
};
