#include "platform/Profile.h"

#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/ProgramFolder.h"
#include "platform/Trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";

std::string_view Trim(std::string_view text) { return TrimAscii(text, kBlanks); }

// Equality of two ANSI names without regard to ASCII case; the bytes of
// double-byte characters compare exactly (their second byte may be a
// letter).
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size();) {
    const size_t length = AnsiCharLength(a, i);
    if (length == 1 ? FoldAscii(a[i]) != FoldAscii(b[i]) : a.substr(i, length) != b.substr(i, length)) {
      return false;
    }
    i += length;
  }
  return true;
}

enum class Kind { kBlank, kComment, kHeader, kEntry, kOther };

struct Line {
  std::string_view raw;      // the line with its line end
  std::string_view content;  // the line without its line end
  Kind kind = Kind::kOther;
  std::string_view name;   // header: section name; entry: key
  std::string_view value;  // entry: the trimmed text after "="
  bool hasValue = false;   // entry: the line holds "="
};

Line ParseLine(std::string_view raw) {
  Line line;
  line.raw = raw;
  line.content = raw;
  if (!line.content.empty() && line.content.back() == '\n') line.content.remove_suffix(1);
  if (!line.content.empty() && line.content.back() == '\r') line.content.remove_suffix(1);
  const std::string_view text = Trim(line.content);
  if (text.empty()) {
    line.kind = Kind::kBlank;
  } else if (text.front() == ';') {
    line.kind = Kind::kComment;
  } else if (text.front() == '[') {
    const size_t close = FindAnsiChar(text, ']', 1);
    if (close != std::string_view::npos) {
      line.kind = Kind::kHeader;
      line.name = Trim(text.substr(1, close - 1));
    }
  } else {
    line.kind = Kind::kEntry;
    const size_t equals = text.find('=');
    line.hasValue = equals != std::string_view::npos;
    line.name = Trim(text.substr(0, equals));
    if (line.hasValue) line.value = Trim(text.substr(equals + 1));
  }
  return line;
}

// The body of a section: lines (header, end) of the document.
struct Section {
  size_t header;
  size_t end;
};

// A profile file read whole and split into lines that point into its bytes.
class Document {
 public:
  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Reads the file; a missing file is an empty document. False when the
  // file exists but cannot be read.
  bool Load(const std::string& path) {
    // Without O_NONBLOCK, opening a named pipe would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT || errno == ENOTDIR) return true;
      Trace("cannot read %s: %s", path.c_str(), std::strerror(errno));
      return false;
    }
    const bool ok = ReadAll(fd);
    if (!ok) Trace("cannot read %s: %s", path.c_str(), std::strerror(errno));
    ::close(fd);
    if (ok) Split();
    return ok;
  }

  // Takes bytes as the file's content: the next change of a batch works on
  // what the one before it made.
  void Reset(std::string bytes) {
    bytes_ = std::move(bytes);
    lines_.clear();
    Split();
  }

  const std::string& bytes() const { return bytes_; }
  const std::vector<Line>& lines() const { return lines_; }

  // The line end of the file: that of its first line, or CR LF as Windows
  // writes when the file has none yet.
  std::string_view eol() const {
    const size_t newline = bytes_.find('\n');
    if (newline == std::string::npos) return "\r\n";
    return (newline > 0 && bytes_[newline - 1] == '\r') ? "\r\n" : "\n";
  }

  std::optional<Section> Find(std::string_view ansiName) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (lines_[i].kind == Kind::kHeader && SameName(lines_[i].name, ansiName)) {
        size_t end = i + 1;
        while (end < lines_.size() && lines_[end].kind != Kind::kHeader) ++end;
        return Section{i, end};
      }
    }
    return std::nullopt;
  }

  // The first line of the section that holds key, if any.
  std::optional<size_t> FindKey(const Section& section, std::string_view ansiKey) const {
    for (size_t i = section.header + 1; i < section.end; ++i) {
      if (lines_[i].kind == Kind::kEntry && SameName(lines_[i].name, ansiKey)) return i;
    }
    return std::nullopt;
  }

  // Where a line added to the section goes: after its last non-blank line.
  size_t AppendPoint(const Section& section) const {
    size_t point = section.end;
    while (point > section.header + 1 && lines_[point - 1].kind == Kind::kBlank) --point;
    return point;
  }

  // Byte offset at which line `index` starts (the end for lines().size()).
  size_t Offset(size_t index) const {
    return index < lines_.size() ? static_cast<size_t>(lines_[index].raw.data() - bytes_.data())
                                 : bytes_.size();
  }

  // The file with lines [from, to) replaced by text. Text inserted after a
  // last line that has no line end gets one in front.
  std::string Splice(size_t from, size_t to, std::string_view text) const {
    std::string result = bytes_.substr(0, Offset(from));
    if (!text.empty() && !result.empty() && result.back() != '\n') result.append(eol());
    result.append(text);
    result.append(bytes_, Offset(to));
    return result;
  }

  // The file without the lines for which drop(index) is true.
  template <typename Predicate>
  std::string Without(Predicate drop) const {
    std::string result;
    result.reserve(bytes_.size());
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (!drop(i)) result.append(lines_[i].raw);
    }
    return result;
  }

 private:
  // Reads a regular file whole; a folder, pipe or device is not read.
  bool ReadAll(int fd) {
    struct stat info;
    if (fstat(fd, &info) != 0) return false;
    if (!S_ISREG(info.st_mode)) {
      errno = EINVAL;
      return false;
    }
    bytes_.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got == 0) return true;
      if (got < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      bytes_.append(buffer, static_cast<size_t>(got));
    }
  }

  void Split() {
    size_t start = 0;
    while (start < bytes_.size()) {
      size_t end = bytes_.find('\n', start);
      end = end == std::string::npos ? bytes_.size() : end + 1;
      lines_.push_back(ParseLine(std::string_view(bytes_).substr(start, end - start)));
      start = end;
    }
  }

  std::string bytes_;
  std::vector<Line> lines_;
};

// Serialises every call in the process: a write is a read, a change and a
// replace, which must not interleave with another write of the same file.
std::mutex& ProfileMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string_view UnquoteValue(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The raw value of key, if the key exists and its line holds "=".
std::optional<std::string> ReadValue(std::string_view section, std::string_view key, std::string_view path) {
  Document document;
  if (!document.Load(ResolvePath(path))) return std::nullopt;
  const std::optional<Section> found = document.Find(Trim(Utf8ToAnsi(section)));
  if (!found) return std::nullopt;
  const std::optional<size_t> line = document.FindKey(*found, Trim(Utf8ToAnsi(key)));
  if (!line || !document.lines()[*line].hasValue) return std::nullopt;
  return AnsiToUtf8(UnquoteValue(document.lines()[*line].value));
}

// Calls visit with every line of the first section of that name.
template <typename Visit>
void VisitSection(std::string_view section, std::string_view path, Visit visit) {
  Document document;
  if (!document.Load(ResolvePath(path))) return;
  const std::optional<Section> found = document.Find(Trim(Utf8ToAnsi(section)));
  if (!found) return;
  for (size_t i = found->header + 1; i < found->end; ++i) visit(document.lines()[i]);
}

std::string SectionText(std::string_view ansiSection, std::string_view eol, std::string_view body) {
  std::string text = "[";
  text.append(ansiSection).append("]").append(eol).append(body);
  return text;
}

// The file with value written under key in section (ANSI texts), as
// WritePrivateProfileString describes.
std::string WithString(const Document& document, const std::string& ansiSection,
                       const std::optional<std::string>& ansiKey, const std::optional<std::string>& ansiValue) {
  const std::vector<Line>& lines = document.lines();
  if (!ansiKey) {
    // Every section of that name goes, header and lines.
    bool inside = false;
    return document.Without([&](size_t i) {
      if (lines[i].kind == Kind::kHeader) inside = SameName(lines[i].name, ansiSection);
      return inside;
    });
  }
  const std::optional<Section> found = document.Find(ansiSection);
  if (!ansiValue) {
    if (!found) return document.bytes();
    return document.Without([&](size_t i) {
      return i > found->header && i < found->end && lines[i].kind == Kind::kEntry &&
             SameName(lines[i].name, *ansiKey);
    });
  }
  const std::string eol(document.eol());
  if (!found) {
    return document.Splice(lines.size(), lines.size(),
                           SectionText(ansiSection, eol, *ansiKey + "=" + *ansiValue + eol));
  }
  if (const std::optional<size_t> existing = document.FindKey(*found, *ansiKey)) {
    const Line& line = lines[*existing];
    std::string text(line.name);
    text.append("=").append(*ansiValue).append(line.raw.substr(line.content.size()));
    return document.Splice(*existing, *existing + 1, text);
  }
  const size_t point = document.AppendPoint(*found);
  return document.Splice(point, point, *ansiKey + "=" + *ansiValue + eol);
}

// The file with the lines of section (ANSI) replaced, as
// WritePrivateProfileSection describes.
std::string WithSection(const Document& document, const std::string& ansiSection,
                        const std::vector<std::string>& ansiLines) {
  const std::string eol(document.eol());
  std::string body;
  for (const std::string& line : ansiLines) body.append(line).append(eol);
  const std::optional<Section> found = document.Find(ansiSection);
  if (!found) {
    const size_t end = document.lines().size();
    return document.Splice(end, end, SectionText(ansiSection, eol, body));
  }
  return document.Splice(found->header + 1, document.AppendPoint(*found), body);
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::string_view path) {
  std::lock_guard lock(ProfileMutex());
  std::optional<std::string> value = ReadValue(section, key, path);
  return value ? std::move(*value) : std::string(defaultValue);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         std::string_view path) {
  std::unique_lock lock(ProfileMutex());
  const std::optional<std::string> value = ReadValue(section, key, path);
  lock.unlock();
  if (!value || value->empty()) return defaultValue;
  std::string_view text = Trim(*value);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  uint32_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    number = number * 10 + static_cast<uint32_t>(c - '0');
  }
  if (negative) number = 0u - number;
  return static_cast<int32_t>(number);
}

std::vector<std::string> GetPrivateProfileKeyNames(std::string_view section, std::string_view path) {
  std::lock_guard lock(ProfileMutex());
  std::vector<std::string> names;
  VisitSection(section, path, [&](const Line& line) {
    if (line.kind == Kind::kEntry && line.hasValue) names.push_back(AnsiToUtf8(line.name));
  });
  return names;
}

std::vector<std::string> GetPrivateProfileSectionNames(std::string_view path) {
  std::lock_guard lock(ProfileMutex());
  std::vector<std::string> names;
  Document document;
  if (!document.Load(ResolvePath(path))) return names;
  for (const Line& line : document.lines()) {
    if (line.kind == Kind::kHeader) names.push_back(AnsiToUtf8(line.name));
  }
  return names;
}

std::vector<std::string> GetPrivateProfileSection(std::string_view section, std::string_view path) {
  std::lock_guard lock(ProfileMutex());
  std::vector<std::string> lines;
  VisitSection(section, path, [&](const Line& line) {
    if (line.kind != Kind::kEntry) return;
    std::string text(line.name);
    if (line.hasValue) text.append("=").append(line.value);
    lines.push_back(AnsiToUtf8(text));
  });
  return lines;
}

bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, std::string_view path) {
  ProfileChanges changes(path);
  changes.WriteString(section, key, value);
  return changes.Commit();
}

bool WritePrivateProfileSection(std::string_view section, const std::vector<std::string>& lines,
                                std::string_view path) {
  ProfileChanges changes(path);
  changes.WriteSection(section, lines);
  return changes.Commit();
}

ProfileChanges::ProfileChanges(std::string_view path) : path_(path) {}

void ProfileChanges::WriteString(std::string_view section, std::optional<std::string_view> key,
                                 std::optional<std::string_view> value) {
  Change change;
  change.section = Trim(Utf8ToAnsi(section));
  if (key) change.key = std::string(Trim(Utf8ToAnsi(*key)));
  if (value) change.value = Utf8ToAnsi(*value);
  changes_.push_back(std::move(change));
}

void ProfileChanges::WriteSection(std::string_view section, const std::vector<std::string>& lines) {
  Change change;
  change.section = Trim(Utf8ToAnsi(section));
  change.lines.emplace();
  for (const std::string& line : lines) change.lines->push_back(Utf8ToAnsi(line));
  changes_.push_back(std::move(change));
}

bool ProfileChanges::Commit() {
  const std::vector<Change> changes = std::move(changes_);
  changes_.clear();
  std::lock_guard lock(ProfileMutex());
  const std::string resolved = ResolvePath(path_);
  Document document;
  if (!document.Load(resolved)) return false;
  const std::string before = document.bytes();
  for (const Change& change : changes) {
    document.Reset(change.lines ? WithSection(document, change.section, *change.lines)
                                : WithString(document, change.section, change.key, change.value));
  }
  if (document.bytes() == before) return true;
  return WriteFileAtomically(resolved, document.bytes());
}

}  // namespace platform
