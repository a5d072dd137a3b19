// The user-list files of the config folder: industries (HANGYE.INI, kind
// 0x81), blocks (BLOCKS.INI, 0x82) and the user's own blocks (UserDef.ini,
// 0x83). One section a block, the section name being the block's name;
// names of the form group-name group blocks together.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint8_t kUserListIndustries = 0x81;
constexpr uint8_t kUserListBlocks = 0x82;
constexpr uint8_t kUserListUserBlocks = 0x83;

class CUserStocks {
 public:
  explicit CUserStocks(std::string programFolder);
  virtual ~CUserStocks() = default;

  // Chooses the list file of the kind in the config folder, creating a
  // missing folder and a missing file (a single space). False for another
  // kind, an unknown program folder, or a folder or file that cannot be
  // made.
  bool Open(uint8_t kind);
  // The section names in file order, each run of a group followed by an
  // entry group-全部 standing for the whole group. False when the file has
  // no section.
  bool GetBlockNames(std::vector<std::string>& names) const;

  const std::string& GetFilePath() const { return m_strFilePath; }

 private:
  std::string m_strProgramFolder;
  std::string m_strSectionName;
  std::string m_strFilePath;
  std::vector<std::string> m_Entries;
};
