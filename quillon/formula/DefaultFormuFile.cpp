#include "quillon/formula/DefaultFormuFile.h"

#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "quillon/formula/FormuManage.h"

#include <filesystem>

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
  // Replaced whole or not at all: a cut file would lose every formula.
  return platform::WriteFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace Formuate
