#include "quillon/shell/UpdatePackage.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "platform/Ascii.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/Lzhuf.h"
#include "platform/ProgramFolder.h"
#include "platform/Trace.h"
#include "platform/WholeFile.h"
#include "platform/WriteFault.h"

namespace shell {

namespace {

namespace fs = std::filesystem;

// The bytes of the archive still to be read.
class ArchiveReader {
 public:
  explicit ArchiveReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool AtEnd() const { return at_ == bytes_.size(); }
  bool Take(size_t count, size_t& offset) {
    if (bytes_.size() - at_ < count) return false;
    offset = at_;
    at_ += count;
    return true;
  }
  bool TakeU8(uint8_t& value) {
    size_t offset;
    if (!Take(1, offset)) return false;
    value = bytes_[offset];
    return true;
  }
  bool TakeU32(uint32_t& value) {
    size_t offset;
    if (!Take(4, offset)) return false;
    value = platform::LoadLE<uint32_t>(bytes_.data() + offset);
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

std::optional<std::string> EntryPath(std::span<const uint8_t> name) {
  const std::string ansi(name.begin(), name.end());
  std::optional<std::string> path = platform::RelativePathBelow(platform::AnsiToUtf8(ansi));
  if (!path || path->empty()) return std::nullopt;
  return path;
}

bool ReadEntry(ArchiveReader& reader, std::span<const uint8_t> archive, UpdatePackageEntry& entry) {
  uint8_t kind;
  uint32_t nameLength;
  size_t nameOffset;
  if (!reader.TakeU8(kind) || !reader.TakeU32(nameLength) || nameLength >= kArchiveNameLimit ||
      !reader.Take(nameLength, nameOffset)) {
    return false;
  }
  std::optional<std::string> path = EntryPath(archive.subspan(nameOffset, nameLength));
  if (!path) return false;
  entry.folder = kind != 0;
  entry.path = std::move(*path);
  if (entry.folder) return true;
  uint32_t codedSize;
  if (!reader.TakeU32(codedSize) || !reader.Take(codedSize, entry.codedOffset)) return false;
  entry.codedSize = codedSize;
  return true;
}

// Whether the destination holds something of the other kind where the
// entry or one of the folders above it goes.
bool Clashes(const std::string& destination, const UpdatePackageEntry& entry, platform::PathResolver& resolver) {
  std::string at = destination;
  const fs::path relative(entry.path);
  for (auto part = relative.begin(); part != relative.end(); ++part) {
    at = resolver.Resolve(at + "/" + part->string());
    std::error_code error;
    const fs::file_status status = fs::symlink_status(at, error);
    if (!fs::exists(status)) return false;
    const bool last = std::next(part) == relative.end();
    const bool wanted = last && !entry.folder ? fs::is_regular_file(status) : fs::is_directory(status);
    if (!wanted) return true;
  }
  return false;
}

// Writes a file of the unpacking folder; a link is not followed.
[[nodiscard]] bool WriteStagedFile(const std::string& path, std::span<const uint8_t> bytes) {
  if (platform::WriteFaultAt(path)) return false;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    platform::Trace("update archive: cannot write %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    written += static_cast<size_t>(put);
  }
  return close(fd) == 0 && written == bytes.size();
}

// Flushes the file system that holds the folder: every file unpacked is on
// disk before the first of them replaces an old one.
bool FlushToDisk(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool flushed = syncfs(fd) == 0;
  close(fd);
  return flushed;
}

}  // namespace

std::optional<std::vector<UpdatePackageEntry>> ReadUpdatePackage(std::span<const uint8_t> archive) {
  ArchiveReader reader(archive);
  uint8_t marker;
  if (!reader.TakeU8(marker) || marker != kArchiveMarker) return std::nullopt;
  std::vector<UpdatePackageEntry> entries;
  while (!reader.AtEnd()) {
    if (entries.size() == kArchiveEntryLimit) {
      platform::Trace("update archive holds more than %zu entries", kArchiveEntryLimit);
      return std::nullopt;
    }
    UpdatePackageEntry entry;
    // An archive cut inside an entry is damaged: none of it is taken.
    if (!ReadEntry(reader, archive, entry)) return std::nullopt;
    entries.push_back(std::move(entry));
  }
  return entries;
}

int CUpdatePackage::ExtractArchive(const std::string& archivePath, const std::string& destination) {
  std::vector<uint8_t> archive;
  if (!platform::ReadWholeFile(archivePath, archive)) return kFailed;
  std::string target = platform::ResolvePath(destination);
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  std::error_code error;
  if (!fs::exists(fs::symlink_status(target, error)) && !platform::CreateFolders(target)) return kFailed;
  if (!platform::IsOwnFolderBelow(target, fs::absolute(target, error).parent_path().string())) {
    platform::Trace("update folder %s is not a folder of its own", target.c_str());
    return kFailed;
  }
  const std::optional<std::vector<UpdatePackageEntry>> entries = ReadUpdatePackage(archive);
  if (!entries) {
    platform::Trace("update archive %s is damaged", archivePath.c_str());
    return kFailed;
  }
  std::string stage = target + "/.NEW-XXXXXX";
  if (!mkdtemp(stage.data())) return kFailed;
  const bool done = Unpack(archive, *entries, stage) && MoveIntoPlace(*entries, stage, target);
  platform::RemoveFolder(stage);
  return done ? kDone : kFailed;
}

bool CUpdatePackage::Unpack(std::span<const uint8_t> archive, const std::vector<UpdatePackageEntry>& entries,
                            const std::string& stage) {
  // The unpacking folder is new and this process's own: its files are
  // written as they are, without a look at what the folder holds (which
  // would cost a reading of the whole folder for each file), and flushed to
  // disk all at once before any moves into place. A file named twice,
  // whatever the case of its name, is written where it was first.
  std::unordered_map<std::string, std::string> staged;
  std::vector<uint8_t> plain;
  int done = 0;
  for (const UpdatePackageEntry& entry : entries) {
    std::error_code error;
    if (entry.folder) {
      const fs::path path = fs::path(stage) / entry.path;
      fs::create_directories(path, error);
      if (!fs::is_directory(path, error)) return false;
    } else {
      const platform::lzhuf::DecodeResult result =
          platform::lzhuf::Decode(archive.data() + entry.codedOffset, entry.codedSize, plain);
      if (result != platform::lzhuf::DecodeResult::kDone) {
        platform::Trace("update archive: %s does not decode", entry.path.c_str());
        return false;
      }
      const std::string& name = staged.try_emplace(platform::ToUpperAscii(entry.path), entry.path).first->second;
      const fs::path path = fs::path(stage) / name;
      fs::create_directories(path.parent_path(), error);
      if (!WriteStagedFile(path.string(), plain)) return false;
    }
    if (progress_) progress_(++done);
  }
  return FlushToDisk(stage);
}

bool CUpdatePackage::MoveIntoPlace(const std::vector<UpdatePackageEntry>& entries, const std::string& stage,
                                   const std::string& destination) {
  // Every place is checked before the first move: it must lie below the
  // destination whatever links it passes, and hold nothing of the other
  // kind.
  platform::PathResolver resolver;
  std::vector<std::string> targets;
  for (const UpdatePackageEntry& entry : entries) {
    const std::string target = resolver.Resolve(destination + "/" + entry.path);
    if (!platform::IsBelow(target, destination) || Clashes(destination, entry, resolver)) {
      platform::Trace("update archive: %s cannot be placed", entry.path.c_str());
      return false;
    }
    targets.push_back(target);
  }
  // Each old file is moved aside into the unpacking folder before its new
  // one takes its place, so a move that fails half-way puts every old file
  // back: the destination holds the old update or the new one, never a mix.
  // Moves within one file system need no room on the disk.
  std::string aside = stage + "/.OLD-XXXXXX";
  if (!mkdtemp(aside.data())) return false;
  std::vector<PlacedFile> placed;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!Place(entries[i], stage, targets[i], aside + "/" + std::to_string(i), placed)) {
      platform::Trace("update archive: %s could not be moved into place", entries[i].path.c_str());
      PutBack(placed);
      return false;
    }
  }
  return true;
}

bool CUpdatePackage::Place(const UpdatePackageEntry& entry, const std::string& stage, const std::string& target,
                           const std::string& aside, std::vector<PlacedFile>& placed) {
  std::error_code error;
  if (entry.folder) {
    fs::create_directories(target, error);
    return fs::is_directory(target, error);
  }
  const fs::path staged = fs::path(stage) / entry.path;
  // A file named twice moved with its first spelling.
  if (!fs::exists(staged, error)) return !error;
  const fs::path folder = fs::path(target).parent_path();
  fs::create_directories(folder, error);
  if (!fs::is_directory(folder, error) || platform::WriteFaultAt(target)) return false;
  PlacedFile file{target, {}};
  const bool replacing = fs::exists(target, error);
  if (error) return false;
  if (replacing) {
    fs::rename(target, aside, error);
    if (error) return false;
    file.aside = aside;
  }
  fs::rename(staged, target, error);
  if (error) {
    if (!file.aside.empty()) fs::rename(file.aside, target, error);
    return false;
  }
  placed.push_back(std::move(file));
  return true;
}

void CUpdatePackage::PutBack(const std::vector<PlacedFile>& placed) {
  for (auto file = placed.rbegin(); file != placed.rend(); ++file) {
    std::error_code error;
    if (file->aside.empty()) {
      fs::remove(file->target, error);
    } else {
      fs::rename(file->aside, file->target, error);
    }
    if (error) platform::Trace("update archive: %s could not be put back", file->target.c_str());
  }
}

}  // namespace shell
