// Zip archives of any bytes: the reader never reads outside them, and what
// it reads, written again, reads back as the same members in the same
// order.
#include "common/ZipArchive.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<ZipMember> members;
  if (!ReadZipMembers(std::string_view(reinterpret_cast<const char*>(data), size), members)) return 0;
  std::string archive;
  if (!WriteZipArchive(members, archive)) std::abort();
  std::vector<ZipMember> again;
  if (!ReadZipMembers(archive, again) || again.size() != members.size()) std::abort();
  for (size_t i = 0; i < members.size(); ++i)
    if (again[i].name != members[i].name || again[i].content != members[i].content) std::abort();
  return 0;
}
