/*
 * Keeps one CUserStocks object whose current class is shared by the member functions. Open must
 * choose the list file first; LoadClass or CreateClass then sets the class that SaveClass and
 * AddOldEntries write to. An import passes each old entry through FindOldEntryStock, sorts it into
 * added, present or failed, and ImportReport words the counts. The functions at the end work on
 * the user-stock file by program folder, apart from any open object, so an object using that file
 * must load its class again after a sort or a restore.
 */
#include "quillon/monitor/UserStockClasses.h"

#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/FileCopy.h"
#include "platform/FolderNames.h"
#include "platform/ProgramFolder.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace monitor {

namespace {

// No list file of the program comes near this; a larger file is not one.
constexpr std::uintmax_t kMaxListFileBytes = 16u << 20;
constexpr int kCodeLength = 6;

std::string Printf(const char* format, int value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

bool IsCode(std::string_view text) {
  return text.size() == kCodeLength &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string ImportReport(std::string_view name, const ImportCount& count) {
  std::string text = "[" + std::string(name) + "]" + Printf("共%d只自选股.\n", count.total);
  if (count.present > 0) text += Printf("其中%d只原来已经存在.\n", count.present);
  text += Printf(" %d只转换成功, ", count.converted) + Printf("%d只转换失败.\n", static_cast<int>(count.failed.size()));
  if (!count.failed.empty()) {
    text += "转换失败的自选股:";
    for (const std::string& entry : count.failed) text += "[" + entry + "]";
    text += ".";
  }
  return text;
}

bool FindOldEntryStock(const MarketDirectory& directory, std::string_view entry, StockEntry31& out) {
  const std::string_view text = platform::TrimAscii(entry);
  if (text.empty()) return false;
  const std::string upper = platform::ToUpperAscii(text.substr(0, 2));
  // A text with SH or SZ in front but no six digits after it is not refused here; it goes on to
  // the name search.
  if ((upper == "SH" || upper == "SZ") && IsCode(text.substr(2)))
    return directory.FindStockByCode(out, text.substr(2), upper == "SH" ? 0 : 1);
  const size_t comma = text.find(',');
  // The market may have spaces around it, the code may not: "1 ,000001" is market 1, while "1,
  // 000001" ends in the name search.
  if (comma != std::string_view::npos && IsCode(text.substr(comma + 1))) {
    const std::string market(platform::TrimAscii(text.substr(0, comma)));
    return !market.empty() && directory.FindStockByCode(out, text.substr(comma + 1), std::atoi(market.c_str()));
  }
  if (IsCode(text)) return directory.FindStockByCode(out, text, 0) || directory.FindStockByCode(out, text, 1);
  return directory.FindStockByNameInAll(out, text);
}

UserStockClasses::UserStockClasses(int kind, const MarketDirectory& directory, std::string programFolder)
    : directory_(directory), lists_(std::move(programFolder), directory), kind_(kind) {}

bool UserStockClasses::Open() { return lists_.Open(static_cast<std::uint8_t>(kind_)); }

std::vector<std::string> UserStockClasses::GetClassNames() const {
  std::vector<std::string> names;
  CIniFile(lists_.GetFilePath()).GetSectionNames(names);
  return names;
}

std::vector<StockEntry31> UserStockClasses::LoadClass(std::string_view name) {
  std::vector<StockEntry31> stocks;
  if (!lists_.LoadSection(name)) return stocks;
  for (int i = 0; i < lists_.GetCount(); ++i) {
    StockEntry31 stock;
    // The loop runs once per entry and not until the first false, because a stock missing from the
    // directory must not hide those after it.
    if (lists_.GetNextStock(stock)) stocks.push_back(stock);
  }
  return stocks;
}

bool UserStockClasses::CreateClass(std::string_view name) {
  // The name is checked before lists_ is touched, so a refused name leaves the current class as it
  // was.
  return IsValidBlockName(name) && lists_.SetSectionName(name) && lists_.Save();
}

bool UserStockClasses::SaveClass(const std::vector<StockEntry31>& stocks) {
  std::vector<std::string> entries;
  entries.reserve(stocks.size());
  for (const StockEntry31& stock : stocks) entries.push_back(UserListEntry(stock));
  lists_.SetEntries(entries);
  return lists_.Save();
}

ImportCount UserStockClasses::AddOldEntries(const std::vector<std::string>& entries) {
  ImportCount count;
  count.total = static_cast<int>(entries.size());
  std::vector<StockEntry31> added;
  std::vector<std::string> held = lists_.GetEntries();
  for (const std::string& entry : entries) {
    StockEntry31 stock;
    if (!FindOldEntryStock(directory_, entry, stock)) {
      count.failed.push_back(entry);
      continue;
    }
    const std::string listed = UserListEntry(stock);
    if (std::find(held.begin(), held.end(), listed) != held.end()) {
      ++count.present;
      continue;
    }
    // Remembered at once, so a stock named twice counts as present the second time: with A held,
    // the entries A, B, B give present 2 and converted 1.
    held.push_back(listed);
    added.push_back(stock);
    ++count.converted;
  }
  if (!added.empty() &&
      lists_.AddStocks(added.data(), static_cast<int>(added.size())) == CUserStocks::AddResult::kSaveFailed) {
    count.saved = false;
    // Nothing reached the file, so the new stocks no longer count as converted; present and failed
    // keep their numbers.
    count.converted = 0;
  }
  return count;
}

bool SortAllUserStocks(const std::string& programFolder, const MarketDirectory& directory) {
  CUserStocks lists(programFolder, directory);
  if (!lists.Open(kUserListUserBlocks)) return false;
  std::vector<std::string> names;
  CIniFile(lists.GetFilePath()).GetSectionNames(names);
  bool sorted = true;
  // sorted stands last so that a class that failed does not stop the ones after it from being
  // sorted; one failure still makes the result false.
  for (const std::string& name : names) sorted = lists.LoadSection(name) && lists.SortStocks() && sorted;
  return sorted;
}

std::string UserStockFilePath(const std::string& programFolder) {
  return platform::ResolvePath(programFolder + "/" + platform::kConfigFolderName + "/UserDef.ini");
}

bool BackupUserStocks(const std::string& programFolder, const std::string& target) {
  return platform::CopyFileReplacing(UserStockFilePath(programFolder), target);
}

bool RestoreUserStocks(const std::string& programFolder, const std::string& source) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(source, error)) return false;
  const std::uintmax_t size = std::filesystem::file_size(source, error);
  // Tested before the read, so an oversized file is not loaded into memory.
  if (error || size > kMaxListFileBytes) return false;
  std::vector<std::uint8_t> bytes;
  // A different length means the file changed between the two calls or was not read whole.
  if (!platform::ReadWholeFile(source, bytes) || bytes.size() != size) return false;
  if (std::find(bytes.begin(), bytes.end(), 0) != bytes.end()) return false;
  if (!platform::CreateFolders(programFolder + "/" + platform::kConfigFolderName)) return false;
  // The bytes checked are the bytes written.
  platform::AtomicFile file(UserStockFilePath(programFolder));
  return file.Open() && file.Write(bytes.data(), bytes.size()) && file.Commit();
}

}  // namespace monitor
