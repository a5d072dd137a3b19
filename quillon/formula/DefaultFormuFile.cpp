#include "quillon/formula/DefaultFormuFile.h"

#include "platform/ProgramFolder.h"
#include "quillon/formula/FormuManage.h"

#include <filesystem>
#include <fstream>

namespace Formuate {

// Defined in the source generated from the default formula library.
extern const uint8_t kDefaultFormuData[];
extern const size_t kDefaultFormuSize;

std::span<const uint8_t> DefaultFormuFile() { return {kDefaultFormuData, kDefaultFormuSize}; }

bool ExtractDefaultFormuFile(bool keepExisting) {
  const std::span<const uint8_t> bytes = DefaultFormuFile();
  if (bytes.empty()) return false;
  const std::string path = platform::ResolvePath(CFormuManage::FilePath());
  std::error_code error;
  if (keepExisting && std::filesystem::exists(path, error)) return true;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (file) file.close();
  // A file that could not be written whole is a failure, folder or not.
  return static_cast<bool>(file);
}

}  // namespace Formuate
