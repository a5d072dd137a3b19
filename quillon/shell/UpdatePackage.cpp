#include "quillon/shell/UpdatePackage.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/Lzhuf.h"
#include "platform/ProgramFolder.h"
#include "platform/Trace.h"
#include "platform/WholeFile.h"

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
bool Clashes(const std::string& destination, const UpdatePackageEntry& entry) {
  std::string at = destination;
  const fs::path relative(entry.path);
  for (auto part = relative.begin(); part != relative.end(); ++part) {
    at = platform::ResolvePath(at + "/" + part->string());
    std::error_code error;
    const fs::file_status status = fs::symlink_status(at, error);
    if (!fs::exists(status)) return false;
    const bool last = std::next(part) == relative.end();
    const bool wanted = last && !entry.folder ? fs::is_regular_file(status) : fs::is_directory(status);
    if (!wanted) return true;
  }
  return false;
}

}  // namespace

std::optional<std::vector<UpdatePackageEntry>> ReadUpdatePackage(std::span<const uint8_t> archive) {
  ArchiveReader reader(archive);
  uint8_t marker;
  if (!reader.TakeU8(marker) || marker != kArchiveMarker) return std::nullopt;
  std::vector<UpdatePackageEntry> entries;
  while (!reader.AtEnd()) {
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
  const std::string target = platform::ResolvePath(destination);
  std::error_code error;
  if (!fs::exists(target, error) && !platform::CreateFolders(target)) return kFailed;
  if (!fs::is_directory(target, error)) return kFailed;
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
  std::vector<uint8_t> plain;
  int done = 0;
  for (const UpdatePackageEntry& entry : entries) {
    const fs::path path = fs::path(stage) / entry.path;
    std::error_code error;
    if (entry.folder) {
      fs::create_directories(path, error);
      if (!fs::is_directory(path, error)) return false;
    } else {
      const platform::lzhuf::DecodeResult result =
          platform::lzhuf::Decode(archive.data() + entry.codedOffset, entry.codedSize, plain);
      if (result != platform::lzhuf::DecodeResult::kDone) {
        platform::Trace("update archive: %s does not decode", entry.path.c_str());
        return false;
      }
      fs::create_directories(path.parent_path(), error);
      if (!platform::WriteFileAtomically(path.string(), plain.data(), plain.size())) return false;
    }
    if (progress_) progress_(++done);
  }
  return true;
}

bool CUpdatePackage::MoveIntoPlace(const std::vector<UpdatePackageEntry>& entries, const std::string& stage,
                                   const std::string& destination) {
  // Every place is checked before the first move: it must lie below the
  // destination whatever links it passes, and hold nothing of the other
  // kind.
  std::vector<std::string> targets;
  for (const UpdatePackageEntry& entry : entries) {
    const std::string target = platform::ResolvePath(destination + "/" + entry.path);
    if (!platform::IsBelow(target, destination) || Clashes(destination, entry)) {
      platform::Trace("update archive: %s cannot be placed", entry.path.c_str());
      return false;
    }
    targets.push_back(target);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    std::error_code error;
    if (entries[i].folder) {
      fs::create_directories(targets[i], error);
      continue;
    }
    const fs::path staged = fs::path(stage) / entries[i].path;
    if (!fs::exists(staged, error)) continue;  // a file named twice moved with its last copy
    fs::create_directories(fs::path(targets[i]).parent_path(), error);
    fs::rename(staged, targets[i], error);
    if (error) return false;
  }
  return true;
}

}  // namespace shell
