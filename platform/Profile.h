// Profile (ini) files with the semantics of the Windows private-profile
// functions that the settings code relies on.
//
// The file is in the ANSI code page; every name and value these calls take
// and give is UTF-8. Sections and keys are found without regard to ASCII
// letter case (other bytes compare exactly); the first spelling written
// stays in the file. Names and values are trimmed of surrounding blanks,
// and a value in matching double or single quotes loses them on reading.
// Comment lines (first non-blank ';'), blank lines and lines that are
// neither a section header nor a key stay untouched when the file is
// rewritten. Only the first section of a given name is read or written.
//
// Each call reads the whole file; a write replaces it atomically (a
// temporary file in the same folder, flushed to disk, renamed over it), so
// a crash leaves either the old or the new file, never a cut one. A write
// creates a missing file, and fails when its folder does not exist. Paths
// are looked up through ResolvePath. Calls are serialised within the
// process. There is no limit on the length of a line or value. Only a
// regular file is read: a folder, named pipe or device in the file's place
// reads as an unreadable file, and no call waits on it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The value of key in section, or defaultValue when the file, the section
// or the key is missing or the key's line has no "=".
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::string_view path);

// The key names of section in file order (the null-key form of
// GetPrivateProfileString); lines without "=" are not keys here.
std::vector<std::string> GetPrivateProfileKeyNames(std::string_view section, std::string_view path);

// Every section name of the file in file order, "[]" giving an empty name
// (the null-section form of GetPrivateProfileString).
std::vector<std::string> GetPrivateProfileSectionNames(std::string_view path);

// The value read as a decimal integer (leading blanks and a sign allowed,
// reading stops at the first other character, text without digits is 0,
// wrapping as a 32-bit integer), or defaultValue when the value is missing
// or empty.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         std::string_view path);

// The lines of section as "key=value" (or the bare text of a line without
// "="), comments and blank lines left out; empty when the section is
// missing.
std::vector<std::string> GetPrivateProfileSection(std::string_view section, std::string_view path);

// Writes value under key in section, adding the key at the end of its
// section or the section at the end of the file. A null value deletes the
// key; a null key deletes the section with all its lines. False when the
// file cannot be read or written.
[[nodiscard]] bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, std::string_view path);

// Replaces every line of section with lines (each "key=value"), adding the
// section at the end of the file when missing. False when the file cannot
// be read or written.
[[nodiscard]] bool WritePrivateProfileSection(std::string_view section, const std::vector<std::string>& lines,
                                std::string_view path);

// Several writes of one file made as one: each call below is applied, in
// order, to what the calls before it made, and Commit replaces the file once.
// A change that takes more than one write (a key moved to the end of its
// section, a section renamed, a list of keys) is then found whole or not at
// all by a crash or by another process, never half done.
class ProfileChanges {
 public:
  explicit ProfileChanges(std::string_view path);

  // As WritePrivateProfileString and WritePrivateProfileSection.
  void WriteString(std::string_view section, std::optional<std::string_view> key,
                   std::optional<std::string_view> value);
  void WriteSection(std::string_view section, const std::vector<std::string>& lines);

  // Applies every change gathered and writes the file when they changed it;
  // the changes are then forgotten. False when the file cannot be read or
  // written, in which case it is left as it was.
  [[nodiscard]] bool Commit();

 private:
  // One write, its texts already in the file's code page.
  struct Change {
    std::string section;
    std::optional<std::string> key;
    std::optional<std::string> value;
    std::optional<std::vector<std::string>> lines;  // set for a whole section
  };

  std::string path_;
  std::vector<Change> changes_;
};

}  // namespace platform
