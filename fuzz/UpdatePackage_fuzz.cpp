// Update archives of any bytes: the reader never reads outside them, every
// entry it accepts lies inside the archive with a path below the
// destination, and no file decodes to more than its coded bytes can hold.
#include "platform/Lzhuf.h"
#include "quillon/shell/UpdatePackage.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto entries = shell::ReadUpdatePackage({data, size});
  if (!entries) return 0;
  std::vector<uint8_t> plain;
  for (const shell::UpdatePackageEntry& entry : *entries) {
    const std::string walled = "/" + entry.path + "/";
    if (entry.path.empty() || entry.path.front() == '/' || walled.find("/../") != std::string::npos ||
        walled.find("/./") != std::string::npos || entry.path.find(':') != std::string::npos) {
      std::abort();
    }
    if (entry.folder) continue;
    if (entry.codedOffset > size || entry.codedSize > size - entry.codedOffset) std::abort();
    platform::lzhuf::Decode(data + entry.codedOffset, entry.codedSize, plain);
    if (plain.size() > entry.codedSize * platform::lzhuf::kMostPlainPerCodeByte) std::abort();
  }
  return 0;
}
