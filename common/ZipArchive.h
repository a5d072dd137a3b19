// The members of a zip archive (an .xlsx workbook is one), read and
// written whole in memory. Reading walks the local file headers from the
// start and understands stored and deflated members; writing deflates
// every member and closes the archive with its central directory.
//
//   local header   signature 0x04034b50 (4), version (2), flags (2),
//                  method (2), time (2), date (2), crc (4), packed size
//                  (4), size (4), name length (2), extra length (2),
//                  then the name, the extra field and the data
//   central entry  signature 0x02014b50 (4), version made by (2), then
//                  the local header's fields from its version to its
//                  extra length, comment length (2), disk (2), internal
//                  (2) and external (4) attributes, header offset (4),
//                  then the name
//   end record     signature 0x06054b50 (4), disk (2), directory disk
//                  (2), entries here (2), entries (2), directory size
//                  (4), directory offset (4), comment length (2)
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ZipMember {
  std::string name;
  std::string content;
};

// The members in archive order; false when the archive is cut, a member
// uses another method or does not inflate.
bool ReadZipMembers(std::string_view archive, std::vector<ZipMember>& members);

// An archive of the members, in their order; false when one does not
// deflate.
[[nodiscard]] bool WriteZipArchive(const std::vector<ZipMember>& members, std::string& out);
