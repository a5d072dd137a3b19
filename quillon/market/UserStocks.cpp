/*
 * Picks one of three list files by kind, makes sure it exists, and lists its section names with
 * whole-group entries added. Open stores the path that GetBlockNames reads, so it has to succeed
 * first. GetBlockNames goes to the file anew on each call and keeps no names in the object.
 */
#include "quillon/market/UserStocks.h"

#include "quillon/market/DataPaths.h"
#include "quillon/market/IniFile.h"
#include "quillon/market/MarketRecords.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>

namespace {

// The entry that stands for all blocks of a group.
constexpr char kWholeGroup[] = "全部";

}  // namespace

CUserStocks::CUserStocks(std::string programFolder) : m_strProgramFolder(std::move(programFolder)) {}

bool CUserStocks::Open(uint8_t kind) {
  m_Entries.clear();
  std::string_view name;
  switch (kind) {
    case kUserListIndustries: name = kHangyeFileName; break;
    case kUserListBlocks: name = kBlocksFileName; break;
    case kUserListUserBlocks: name = "UserDef.ini"; break;
    default: return false;
  }
  if (m_strProgramFolder.empty()) return false;
  const std::filesystem::path folder = std::filesystem::path(m_strProgramFolder) / kConfigFolderName;
  std::error_code error;
  // The error_code overload reports a failure as a value instead of throwing, so Open can return
  // false.
  std::filesystem::create_directories(folder, error);
  if (error) return false;
  m_strFilePath = (folder / name).string();
  if (!std::filesystem::exists(m_strFilePath, error)) {
    std::ofstream file(m_strFilePath, std::ios::binary);
    if (!(file << ' ')) return false;
  }
  return true;
}

bool CUserStocks::GetBlockNames(std::vector<std::string>& names) const {
  std::vector<std::string> sections;
  CIniFile2(m_strFilePath).GetSectionNames(sections);
  // Cleared before the empty check, so a false return leaves no old names either.
  names.clear();
  if (sections.empty()) return false;
  // Each group gets its whole-group entry when the next group begins and at
  // the end; the walk stops inserting at the first name without a group.
  std::set<std::string> met;
  std::string previous;
  bool grouped = true;
  for (size_t i = 0; i < sections.size(); ++i) {
    const std::string& name = sections[i];
    const size_t dash = name.find('-');
    if (grouped && dash == std::string::npos) grouped = false;
    if (grouped) {
      const std::string group = name.substr(0, dash);
      const bool firstOfGroup = met.insert(group).second;
      // For A-1, A-2, B-1 the entry A-全部 goes in at i = 2, just ahead of B-1; the first name has
      // no previous group, hence i > 0.
      if (firstOfGroup && i > 0) names.push_back(previous + "-" + kWholeGroup);
      previous = group;
    }
    names.push_back(name);
  }
  // No further group follows to trigger the last entry, so it is added here.
  if (grouped) names.push_back(previous + "-" + kWholeGroup);
  return true;
}
