#include "platform/WholeFile.h"

#include "platform/ProgramFolder.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace platform {

bool ReadWholeFile(const std::string& givenPath, std::vector<uint8_t>& out) {
  const std::string path = platform::ResolvePath(givenPath);
  // A folder opens for reading too, but reports no usable size.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return false;
  const std::streamoff size = file.tellg();
  if (size < 0) return false;
  out.resize(static_cast<size_t>(size));
  file.seekg(0);
  return static_cast<bool>(file.read(reinterpret_cast<char*>(out.data()), size));
}

}  // namespace platform
