// The registry text functions over files and built-in texts.
#include "platform/CodePage.h"
#include "platform/ProgramFolder.h"
#include "platform/WholeFile.h"
#include "tools/brevane/RegText.h"
#include "tools/brevane/Upgrade.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace brevane {
namespace {

// The file's text in UTF-8, or nothing when it cannot be read. Only a
// regular file is opened: a named pipe would wait for a writer for ever.
std::optional<std::string> ReadText(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(path, bytes)) return std::nullopt;
  return platform::AnsiToUtf8(std::string(bytes.begin(), bytes.end()));
}

// The file once its text was applied: the one that was read. A file that
// stays (its folder takes no write) would be applied again by the next
// run: one box names it, as for the other files Brevane cannot delete, and
// the result is 1. The keys it wrote or deleted stay so.
int RemoveFile(const std::string& path, const RegTextMessage& message) {
  const std::string resolved = platform::ResolvePath(path);
  if (platform::RemoveFile(resolved)) return 0;
  message(UndeletedText(resolved), std::string(kUpgradeTitle));
  return 1;
}

}  // namespace

int ImportRegFile(const std::string& path, RegistryTarget& target,
                  const RegTextMessage& message) {
  const std::optional<std::string> text = ReadText(path);
  if (!text) return 0;
  const auto ops = ParseRegText(*text, RegTextSource::kFile, RegTextUse::kImport);
  if (ApplyRegTextImport(ops, target, message) != 0) return 1;
  return RemoveFile(path, message);
}

int DeleteRegKeys(const std::string& path, RegistryTarget& target,
                  const RegTextMessage& message) {
  const std::optional<std::string> text = ReadText(path);
  if (!text) return 0;
  const auto ops = ParseRegText(*text, RegTextSource::kFile, RegTextUse::kDelete);
  if (ApplyRegTextDelete(ops, target, message) != 0) return 1;
  return RemoveFile(path, message);
}

int ImportRegResource(std::string_view text, RegistryTarget& target,
                      const RegTextMessage& message) {
  return ApplyRegTextImport(ParseRegText(text, RegTextSource::kResource, RegTextUse::kImport),
                            target, message);
}

}  // namespace brevane
