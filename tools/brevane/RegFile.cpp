// The registry text functions over files and built-in texts.
#include "platform/CodePage.h"
#include "tools/brevane/RegText.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

namespace brevane {
namespace {

// The file's text in UTF-8, or nothing when it cannot be opened.
std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return platform::AnsiToUtf8(bytes.str());
}

}  // namespace

int ImportRegFile(const std::string& path, RegistryTarget& target,
                  const RegTextMessage& message) {
  const std::optional<std::string> text = ReadText(path);
  if (!text) return 0;
  const auto ops = ParseRegText(*text, RegTextSource::kFile, RegTextUse::kImport);
  if (ApplyRegTextImport(ops, target, message) != 0) return 1;
  std::remove(path.c_str());
  return 0;
}

int DeleteRegKeys(const std::string& path, RegistryTarget& target,
                  const RegTextMessage& message) {
  const std::optional<std::string> text = ReadText(path);
  if (!text) return 0;
  const auto ops = ParseRegText(*text, RegTextSource::kFile, RegTextUse::kDelete);
  if (ApplyRegTextDelete(ops, target, message) != 0) return 1;
  std::remove(path.c_str());
  return 0;
}

int ImportRegResource(std::string_view text, RegistryTarget& target,
                      const RegTextMessage& message) {
  return ApplyRegTextImport(ParseRegText(text, RegTextSource::kResource, RegTextUse::kImport),
                            target, message);
}

}  // namespace brevane
