#include "quillon/market/settings/IniFile.h"

#include "platform/CodePage.h"
#include "platform/ProgramFolder.h"
#include "platform/Profile.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <locale.h>

namespace {

// Size of the buffer every value and the section list are read into; it
// holds the terminating NUL, so a value keeps at most one character less.
constexpr size_t kBufferChars = 31999;
// Section names compared by the section reader.
constexpr size_t kSectionNameChars = 254;

// The value as a 31999-character ANSI buffer returns it.
std::string CutToBuffer(std::string value) {
  constexpr size_t kLimit = kBufferChars - 1;
  // An ANSI character takes at most twice the bytes of its UTF-8 form.
  if (value.size() <= kLimit / 2) return value;
  const std::string ansi = platform::Utf8ToAnsi(value);
  if (ansi.size() <= kLimit) return value;
  return platform::AnsiToUtf8(platform::AnsiPrefix(ansi, kLimit));
}

std::string ReadValue(const std::string& path, std::string_view key, std::string_view section) {
  return CutToBuffer(platform::GetPrivateProfileString(section, key, "", path));
}

// Section names as a 31999-character buffer of NUL-separated names holds
// them: when they do not all fit, the buffer ends with the start of the
// first name that did not fit. Empty names are skipped.
void AppendSectionNames(const std::string& path, std::vector<std::string>& names) {
  constexpr size_t kRoom = kBufferChars - 2;  // the list ends with two NULs
  size_t used = 0;
  for (std::string& name : platform::GetPrivateProfileSectionNames(path)) {
    if (used >= kRoom) break;
    const std::string ansi = platform::Utf8ToAnsi(name);
    if (used + ansi.size() > kRoom) {
      const std::string_view part = platform::AnsiPrefix(ansi, kRoom - used);
      if (!part.empty()) names.push_back(platform::AnsiToUtf8(part));
      break;
    }
    used += ansi.size() + 1;
    if (!name.empty()) names.push_back(std::move(name));
  }
}

// Numbers are read and written the C way whatever locale the program runs
// in: the decimal point is always ".".
locale_t ClassicLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return locale;
}

std::string FormatDouble(double value) {
  char buffer[400];  // "%f" of the largest double: 309 digits, point, 6 decimals
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

// Section reader: one line of the file, without its line end.
void ParseEntryLine(std::string_view line, std::vector<std::string>& entries) {
  if (line.find(';') != std::string_view::npos) {
    size_t start = 0;
    while (start <= line.size()) {
      size_t end = line.find(';', start);
      if (end == std::string_view::npos) end = line.size();
      const std::string_view piece = line.substr(start, end - start);
      start = end + 1;
      if (piece.empty()) continue;
      const size_t equals = piece.find('=');
      entries.push_back(platform::AnsiToUtf8(equals == std::string_view::npos ? piece : piece.substr(equals + 1)));
    }
  } else if (line.find(',') != std::string_view::npos) {
    entries.push_back(platform::AnsiToUtf8(line));
  }
}

// The name of the section header on line (the text between the first "["
// and the first "]" after it), if the line is a header.
std::optional<std::string_view> HeaderName(std::string_view line) {
  const size_t open = platform::FindAnsiChar(line, '[');
  if (open == std::string_view::npos) return std::nullopt;
  const size_t close = platform::FindAnsiChar(line, ']', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return line.substr(open + 1, close - open - 1);
}

}  // namespace

CIniFile::CIniFile(std::string_view path) : m_strPath(path) {}

void CIniFile::SetPath(std::string_view path) { m_strPath = path; }

bool CIniFile::WriteString(std::optional<std::string_view> value, std::optional<std::string_view> key,
                           std::string_view section) {
  return platform::WritePrivateProfileString(section, key, value, m_strPath);
}

bool CIniFile::WriteInt(int value, std::string_view key, std::string_view section) {
  return WriteString(std::to_string(value), key, section);
}

bool CIniFile::WriteIntI(int value, std::string_view key, std::string_view section) {
  return WriteString(std::to_string(value), key, section);
}

bool CIniFile::WriteDouble(double value, std::string_view key, std::string_view section) {
  return WriteString(FormatDouble(value), key, section);
}

bool CIniFile::DeleteKey(std::string_view key, std::string_view section) {
  return WriteString(std::nullopt, key, section);
}

std::string CIniFile::ReadString(std::string_view key, std::string_view section,
                                 std::string_view defaultValue) const {
  std::string value = ReadValue(m_strPath, key, section);
  return value.empty() ? std::string(defaultValue) : value;
}

int CIniFile::ReadInt(std::string_view key, std::string_view section, int defaultValue) const {
  const std::string value = ReadValue(m_strPath, key, section);
  if (value.empty()) return defaultValue;
  const long number = strtol_l(value.c_str(), nullptr, 10, ClassicLocale());
  return static_cast<int>(std::clamp<long>(number, INT_MIN, INT_MAX));
}

double CIniFile::ReadDouble(std::string_view key, std::string_view section, double defaultValue) const {
  const std::string value = ReadValue(m_strPath, key, section);
  if (value.empty()) return defaultValue;
  return strtod_l(value.c_str(), nullptr, ClassicLocale());
}

bool CIniFile::GetKeys(std::string_view section, std::vector<std::string>& keys) const {
  struct stat info;
  if (stat(platform::ResolvePath(m_strPath).c_str(), &info) != 0 || info.st_size == 0) return false;
  for (std::string& key : platform::GetPrivateProfileKeyNames(section, m_strPath)) {
    keys.push_back(std::move(key));
  }
  return true;
}

void CIniFile::GetSectionNames(std::vector<std::string>& names) const { AppendSectionNames(m_strPath, names); }

bool CIniFile::WriteKeyList(std::string_view section, const std::vector<std::string>& list) {
  platform::ProfileChanges changes(m_strPath);
  AddKeyList(changes, section, list);
  return changes.Commit();
}

void CIniFile::AddKeyList(platform::ProfileChanges& changes, std::string_view section,
                          const std::vector<std::string>& list) {
  // The key goes and comes back at the end of its section, in the same
  // rewrite of the file: a crash finds the old list or the new one.
  changes.WriteString(section, kKeyListKey, std::nullopt);
  if (list.empty()) {
    changes.WriteString(section, kKeyListKey, " ");
    return;
  }
  std::string value;
  for (const std::string& entry : list) value.append(entry).append(";");
  changes.WriteString(section, kKeyListKey, value);
}

bool CIniFile::ReadSectionLines(std::string_view section, std::vector<std::string>& lines) const {
  std::ifstream in(platform::ResolvePath(m_strPath), std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string wanted = platform::Utf8ToAnsi(section).substr(0, kSectionNameChars);

  bool inside = false;
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line = std::string_view(bytes).substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = platform::AnsiPrefix(line, kBufferChars);

    if (const std::optional<std::string_view> name = HeaderName(line)) {
      if (inside) break;  // only the first section of that name is read
      inside = name->substr(0, kSectionNameChars) == wanted;
      continue;
    }
    if (inside) ParseEntryLine(line, lines);
  }
  return true;
}

CIniFile2::CIniFile2(std::string_view path) : m_strPath(path) {}

bool CIniFile2::SetPath(std::string_view path) {
  m_strPath = path;
  return true;
}

void CIniFile2::GetSectionNames(std::vector<std::string>& names) const { AppendSectionNames(m_strPath, names); }
