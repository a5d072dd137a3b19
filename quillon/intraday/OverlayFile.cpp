/*
 * Translates between overlay entries and the text lines of an ini section named by the main
 * stock's code. Read decodes whatever the section holds and does not judge it. LoadOverlayStocks
 * then applies the limit of five, looks each entry up in the directory and gives it the colour of
 * its line.
 */
#include "quillon/intraday/OverlayFile.h"

#include "platform/FolderNames.h"
#include "platform/ProgramFolder.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/settings/IniFile.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr COLORREF kOverlayColours[kMaxOverlays] = {
    RGB(232, 11, 233), RGB(100, 160, 250), RGB(255, 30, 100), RGB(180, 110, 60), RGB(0, 220, 10),
};

// strnlen stops at six characters, so a code that fills the array needs no terminator.
std::string SectionOf(const char code[6]) { return std::string(code, strnlen(code, 6)); }

// "m,cccccc": the market is the number at the start, the code what
// follows its one digit and the comma.
OverlayEntry Decode(const std::string& text) {
  OverlayEntry entry;
  // For "1,000002" atoi stops at the comma and gives 1, and substr(2) gives "000002". Text of two
  // characters or fewer gets an empty code.
  entry.market = std::atoi(text.c_str());
  entry.code = text.size() > 2 ? text.substr(2) : std::string();
  return entry;
}

}  // namespace

COLORREF OverlayColour(int line) { return line >= 1 && line <= kMaxOverlays ? kOverlayColours[line - 1] : 0; }

OverlayFile::OverlayFile(const std::string& programFolder)
    : path_(programFolder + "/" + platform::kConfigFolderName + "/overlapstock.ini") {}

std::vector<OverlayEntry> OverlayFile::Read(const char code[6]) const {
  std::vector<std::string> lines;
  CIniFile(path_).ReadSectionLines(SectionOf(code), lines);
  std::vector<OverlayEntry> entries;
  for (const std::string& line : lines) entries.push_back(Decode(line));
  return entries;
}

bool OverlayFile::Write(const char code[6], const std::vector<OverlayEntry>& entries) const {
  std::vector<std::string> list;
  for (const OverlayEntry& entry : entries) list.push_back(std::to_string(entry.market) + "," + entry.code);
  std::error_code error;
  // With the error argument a failure does not throw; only the result of the write below is
  // reported.
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
  return CIniFile(path_).WriteKeyList(SectionOf(code), list);
}

bool OverlayFile::Clear(const char code[6]) const {
  return CIniFile(path_).WriteString(std::string_view(""), kKeyListKey, SectionOf(code));
}

bool OverlayFile::RemoveAll() const { return platform::RemoveFile(path_); }

std::vector<OverlayStock> LoadOverlayStocks(const OverlayFile& file, const MarketDirectory& directory,
                                            const char code[6]) {
  std::vector<OverlayStock> overlays;
  const std::vector<OverlayEntry> entries = file.Read(code);
  for (int line = 1; line <= kMaxOverlays && line <= static_cast<int>(entries.size()); ++line) {
    const OverlayEntry& entry = entries[static_cast<size_t>(line - 1)];
    OverlayStock overlay;
    if (!directory.FindStockByCode(overlay.stock, entry.code, entry.market)) continue;
    overlay.colour = OverlayColour(line);
    overlays.push_back(overlay);
  }
  return overlays;
}
