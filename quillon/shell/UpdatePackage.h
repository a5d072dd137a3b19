// The update archive (LANYAO.LZH) that the in-program upgrade fetches into
// the Up folder: the files and folders of an update, each file coded on its
// own with LZHUF (platform/Lzhuf.h). Integers are little-endian.
//
//   marker          u8    0xE2
//   then entries until the end of the file:
//   kind            u8    0 a file, any other value a folder
//   name length n   u32   below 260
//   name            n     path inside the destination (ANSI, '\' or '/'
//                         between its parts), no terminator
//   packed length p u32   files only
//   coded data      p     files only: u32 plain size, then the code stream
//
// An archive comes from the network: every name must stay below the
// destination, every length must fit the bytes held, the entries may be at
// most kArchiveEntryLimit, and a damaged archive changes nothing at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace shell {

inline constexpr uint8_t kArchiveMarker = 0xE2;
inline constexpr uint32_t kArchiveNameLimit = 260;
// An update holds the program's files and at most a few data files for
// each stock of a market; more entries than this are no update.
inline constexpr size_t kArchiveEntryLimit = 20000;

struct UpdatePackageEntry {
  bool folder = false;
  std::string path;  // UTF-8, '/' between its parts, below the destination
  size_t codedOffset = 0;
  size_t codedSize = 0;
};

// Every entry of the archive, checked against the bytes held; nothing when
// the marker is wrong, an entry is cut off, a length runs past the end, a
// name is 260 bytes or more, a name is absolute, names a drive or steps
// out of the destination, or there are more than kArchiveEntryLimit entries.
std::optional<std::vector<UpdatePackageEntry>> ReadUpdatePackage(std::span<const uint8_t> archive);

class CUpdatePackage {
 public:
  static constexpr int kDone = 0;
  static constexpr int kFailed = -1;

  // Told the number of entries done after each entry.
  using Progress = std::function<void(int entries)>;

  explicit CUpdatePackage(Progress progress = {}) : progress_(std::move(progress)) {}

  // Unpacks the archive into `destination` (created when missing), which
  // must be a folder of its own: a link there, even to a folder, or a file
  // is refused. Every file is decoded into a fresh folder inside the
  // destination first and moved into place only when the whole archive
  // decoded; on any failure, a move into place included, the destination
  // keeps what it held (new folders may stay, empty). kDone or
  // kFailed.
  [[nodiscard]] int ExtractArchive(const std::string& archivePath, const std::string& destination);

 private:
  [[nodiscard]] bool Unpack(std::span<const uint8_t> archive, const std::vector<UpdatePackageEntry>& entries,
              const std::string& stage);
  // A file moved into place, and where its old file was put aside (empty
  // when there was none).
  struct PlacedFile {
    std::string target;
    std::string aside;
  };
  [[nodiscard]] static bool MoveIntoPlace(const std::vector<UpdatePackageEntry>& entries, const std::string& stage,
                                          const std::string& destination);
  [[nodiscard]] static bool Place(const UpdatePackageEntry& entry, const std::string& stage, const std::string& target,
                                  const std::string& aside, std::vector<PlacedFile>& placed);
  static void PutBack(const std::vector<PlacedFile>& placed);

  Progress progress_;
};

}  // namespace shell
