/*
 * Loads and saves two comma-separated name lists in one section of the program folder's tech.ini.
 * Each call opens its own CIniFile and no list is cached here; the only state kept between calls
 * is the string behind CommonDefault. Loads go through SplitNameList and saves through
 * JoinNameList, so names survive the round trip unless they are empty or contain a comma.
 */
#include "quillon/techanalysis/CommonIndicators.h"

#include "platform/FolderNames.h"
#include "quillon/market/settings/IniFile.h"

std::string TechIniPath(const std::string& programFolder) {
  return programFolder + "/" + platform::kConfigFolderName + "/tech.ini";
}

std::vector<std::string> SplitNameList(std::string_view text) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= text.size()) {
    // Without a further comma, find returns npos and min turns it into the text's end, so a last
    // name needs no comma. In "MA,VOL" the cuts fall at 2 and 6, and start becomes 7, which ends
    // the loop.
    const size_t comma = std::min(text.find(',', start), text.size());
    if (comma > start) names.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return names;
}

std::string JoinNameList(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + ",";
  return text;
}

// Returns a reference to the one static string, so an assignment through it changes the fallback
// of the next LoadCommonIndicators.
std::string& CommonDefault() {
  static std::string value = kBuiltinCommon;
  return value;
}

std::vector<std::string> LoadCommonIndicators(const std::string& programFolder) {
  const CIniFile ini(TechIniPath(programFolder));
  return SplitNameList(ini.ReadString(kCommonKey, kTechIniSection, CommonDefault()));
}

bool SaveCommonIndicators(const std::string& programFolder, const std::vector<std::string>& names) {
  CIniFile ini(TechIniPath(programFolder));
  return ini.WriteString(JoinNameList(names), std::string_view(kCommonKey), kTechIniSection);
}

std::vector<std::string> LoadUsedIndicators(const std::string& programFolder) {
  const CIniFile ini(TechIniPath(programFolder));
  return SplitNameList(ini.ReadString(kUsedKey, kTechIniSection, kDefaultUsed));
}

bool SaveUsedIndicators(const std::string& programFolder, const std::vector<std::string>& names) {
  CIniFile ini(TechIniPath(programFolder));
  return ini.WriteString(JoinNameList(names), std::string_view(kUsedKey), kTechIniSection);
}
