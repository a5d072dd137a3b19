// Writes update archives as the upgrade's server side keeps them: the
// marker byte, then each entry (kind, name length, name, and for a file the
// length of its coded data and the data: the plain size and its LZHUF
// stream). The coder finds its matches through chains of 3-byte prefixes;
// any valid choice of matches decodes to the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sim {

inline constexpr uint8_t kArchiveMarker = 0xE2;

// The plain size and the LZHUF stream of `plain`.
std::vector<uint8_t> LzhufEncode(std::span<const uint8_t> plain);

struct ArchiveEntry {
  bool folder = false;
  std::string name;  // UTF-8; written in the ANSI code page
  std::vector<uint8_t> bytes;
};

// One entry on the end of an archive; `coded` replaces the coded data of a
// file when given (a damaged stream, a wrong length).
void AppendArchiveEntry(std::vector<uint8_t>& archive, const ArchiveEntry& entry);
void AppendRawFileEntry(std::vector<uint8_t>& archive, const std::string& name, uint32_t codedLength,
                        std::span<const uint8_t> coded);

// The marker and every entry.
std::vector<uint8_t> BuildUpdateArchive(const std::vector<ArchiveEntry>& entries);

}  // namespace sim
