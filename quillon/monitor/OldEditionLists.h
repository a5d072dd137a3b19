// The stock lists of the two older editions of the product, read once to
// be imported into the user's classes. Each edition names its folder in the
// registry (string value "path"); its lists live in ini files there:
//
//   standard user stocks  Software\Tavrin\Skyrow, path\StocksUserdef.ini:
//                         one list, the key names of section 自选股
//   standard blocks       Software\Tavrin\Skyrow, path\StocksBlock.ini:
//                         section Block maps block names to sections; a
//                         block's stocks are the values of its section
//   professional lists    Software\Tavrin\Hollis, path immediately followed
//                         by ini\Blocks.Ini: in section 板块基本信息, key 自选
//                         lists the names, and the key of each name lists
//                         its stocks, both separated by commas
#pragma once

#include <string>
#include <vector>

namespace monitor {

enum class OldEdition { kStandardStocks, kStandardBlocks, kProfessional };

enum class OldListsResult {
  kRead,          // at least one list
  kNotInstalled,  // no registry key, or no path in it
  kNoFile,        // the list file is missing, unreadable or too large
  kNoList,        // the file holds no list
};

struct OldList {
  std::string name;  // the block or list name; empty for the standard user stocks
  std::vector<std::string> entries;
};

struct OldLists {
  OldListsResult result = OldListsResult::kNotInstalled;
  std::string filePath;  // the list file, as the messages name it
  std::vector<OldList> lists;
};

OldLists ReadOldLists(OldEdition edition);

}  // namespace monitor
