// A stored formula: an indicator, a stock-selection condition, a trading
// system or a colour K-line pattern, with its text, parameters and, for an
// indicator, how it is drawn.
#pragma once

#include "quillon/formula/Param.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ArchiveReader;
class ArchiveWriter;

#pragma pack(push, 1)
// One drawn output of an indicator, as stored in the formula file:
//   0  32  name of the final statement, NUL-terminated
//  32   4  line style (0 line, 1 volume bars, 2 colour bars)
struct FormuOutput {
  char name[32];
  int32_t lineStyle;
};
#pragma pack(pop)
static_assert(sizeof(FormuOutput) == 36);
static_assert(offsetof(FormuOutput, lineStyle) == 32);

// How an indicator is drawn; the technical-analysis views read it.
struct FormuDisplay {
  static constexpr int kMaxAxis = 7;
  // Rebuilt by every compilation: one per final statement, in text order.
  std::vector<FormuOutput> outputs;
  // 0 = automatic vertical scale; 2-7 = fixed axis values that follow.
  int32_t axisCount = 0;
  int32_t axisValues[kMaxAxis] = {};  // ascending
  int32_t mainChart = 0;  // 1 = drawn over the K-line chart
};

namespace Formuate {

class CFormu {
 public:
  static constexpr const char* kClassName = "CFormu";
  static constexpr size_t kMaxParams = 16;

  FormuDisplay display;  // indicators only
  std::string name;         // UTF-8 in memory, GB2312 in the file
  std::string description;
  std::string help;
  int32_t type = 1;   // 1 indicator, 2 condition, 3 trading system, 4 colour K-line
  int32_t group = 0;  // group number within the type
  int32_t flag = 0;   // set by the edit dialog; stored, not interpreted
  std::string reserved;
  std::string source;
  std::vector<std::unique_ptr<CParam>> params;  // in the edit dialog's row order

  CFormu() = default;
  CFormu(const CFormu& other);
  CFormu& operator=(const CFormu&) = delete;

  // Fields in file order: name, description; type, group, flag; reserved,
  // source, help; for an indicator the output count, the axis block (count
  // and seven values), the main-chart flag and the outputs; then the
  // parameter list.
  void Serialize(ArchiveWriter& ar) const;
  bool Serialize(ArchiveReader& ar);
};

}  // namespace Formuate
