/*
 * Reads the stock lists that an older edition left on disk. ReadOldLists finds the edition's
 * folder in the registry, builds the file path, checks that the file can be read and passes the
 * parsed ini file to the reader for that edition. The readers only append to the result's lists;
 * the outcome code is set by ReadOldLists, so callers can tell which step stopped.
 */
#include "quillon/monitor/OldEditionLists.h"

#include "platform/Ascii.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "quillon/market/settings/IniFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace monitor {

namespace {

// No list file of an older edition comes near this.
constexpr std::uintmax_t kMaxOldFileBytes = 16u << 20;

constexpr char kStandardKey[] = "SoftWare\\Tavrin\\Skyrow";
constexpr char kProfessionalKey[] = "SoftWare\\Tavrin\\Hollis";
constexpr char kProfessionalSection[] = "板块基本信息";

// The edition's folder from the registry; empty when it is not installed.
std::string InstalledPath(const char* key) {
  // A missing key and a missing value both give an empty string, which the caller takes as not
  // installed.
  const platform::RegKey opened = platform::OpenUserKey(key);
  std::string path;
  if (!opened.IsOpen() || opened.QueryStringValue("path", path) != platform::kRegSuccess) return {};
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// The file exists, is no larger than a list file and opens for reading.
bool CanRead(const std::string& path) {
  // The error_code overloads report a failure through the return value or error instead of
  // throwing.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kMaxOldFileBytes) return false;
  return std::ifstream(path, std::ios::binary).good();
}

// Splits at commas, trims each item and drops empty ones: "a, b,,c" gives a, b and c. Empty text
// gives no items.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view item = platform::TrimAscii(std::string_view(text).substr(start, comma - start));
    if (!item.empty()) items.emplace_back(item);
    // Without a further comma the item ends at the text's size, so start passes the size and the
    // loop ends.
    start = comma + 1;
  }
  return items;
}

void ReadStandardStocks(const CIniFile& file, OldLists& out) {
  OldList list;
  file.GetKeys("自选股", list.entries);
  // An empty section adds no list, so the outcome becomes kNoList.
  if (!list.entries.empty()) out.lists.push_back(std::move(list));
}

void ReadStandardBlocks(const CIniFile& file, OldLists& out) {
  std::vector<std::string> blocks;
  file.GetKeys("Block", blocks);
  for (const std::string& block : blocks) {
    OldList list{block, {}};
    // A block without a section name is still added, with no entries, and so counts as a list.
    const std::string section = file.ReadString(block, "Block", "");
    std::vector<std::string> keys;
    if (!section.empty()) file.GetKeys(section, keys);
    // Each key stands for the stock its value names.
    for (const std::string& key : keys) list.entries.push_back(file.ReadString(key, section, key));
    out.lists.push_back(std::move(list));
  }
}

void ReadProfessional(const CIniFile& file, OldLists& out) {
  // Two lookups in the same section: the first gives the list names, then each name serves as the
  // key of its own stocks. A name without stocks still yields an empty list.
  for (const std::string& name : SplitList(file.ReadString("自选", kProfessionalSection, "")))
    out.lists.push_back({name, SplitList(file.ReadString(name, kProfessionalSection, ""))});
}

}  // namespace

OldLists ReadOldLists(OldEdition edition) {
  OldLists out;
  const bool professional = edition == OldEdition::kProfessional;
  const std::string folder = InstalledPath(professional ? kProfessionalKey : kStandardKey);
  // The result still has its initial value kNotInstalled here.
  if (folder.empty()) return out;
  switch (edition) {
    case OldEdition::kStandardStocks: out.filePath = folder + "/StocksUserdef.ini"; break;
    case OldEdition::kStandardBlocks: out.filePath = folder + "/StocksBlock.ini"; break;
    // The professional path brings its own separator: "D:/H/" gives "D:/H/ini/Blocks.Ini".
    case OldEdition::kProfessional: out.filePath = folder + "ini/Blocks.Ini"; break;
  }
  // Only the resolved path is opened; filePath keeps the form shown in messages.
  const std::string path = platform::ResolvePath(out.filePath);
  if (!CanRead(path)) {
    out.result = OldListsResult::kNoFile;
    return out;
  }
  const CIniFile file(path);
  switch (edition) {
    case OldEdition::kStandardStocks: ReadStandardStocks(file, out); break;
    case OldEdition::kStandardBlocks: ReadStandardBlocks(file, out); break;
    case OldEdition::kProfessional: ReadProfessional(file, out); break;
  }
  out.result = out.lists.empty() ? OldListsResult::kNoList : OldListsResult::kRead;
  return out;
}

}  // namespace monitor
