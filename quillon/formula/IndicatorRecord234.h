// The description of one indicator's lines that every curve and output
// buffer carries: what each line is drawn as, the formula's parameters,
// the output names for the title and the fixed scale values. It is copied
// byte for byte into a curve's output buffer, which the panes read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CFormuEngine;

// Line kinds. The first entry of a record may instead hold a record kind.
enum : uint16_t {
  kLineKindKLine = 0x1001,  // record of the bars themselves: open, close, high, low
  kLineKindDate = 0x1003,   // record of the date axis
  kLineKindCurve = 0x3001,
  kLineKindColorStick = 0x3002,
  kLineKindVolumeStick = 0x3003,
};

#pragma pack(push, 1)
// 234 bytes, little-endian:
//    0  u16 x 16  line kind of each output line
//   32  i32       main-chart flag: the lines are drawn over the K-line pane
//   36  u16       number of output lines
//   38  i32       number of parameters
//   42  i32 x 16  parameter values, truncated to integers
//  106  char[64]  output names, each followed by ":"
//  170  char[32]  formula name, with its parameters in parentheses
//  202  i32       number of fixed scale values (0: automatic scale)
//  206  i32 x 7   fixed scale values
struct IndicatorRecord234 {
  static constexpr int kMaxLines = 16;
  static constexpr int kMaxParams = 16;
  static constexpr int kMaxScaleValues = 7;

  uint16_t lineKinds[kMaxLines];
  int32_t mainChart;
  uint16_t lineCount;
  int32_t paramCount;
  int32_t params[kMaxParams];
  char outputNames[64];
  char name[32];
  int32_t scaleCount;
  int32_t scaleValues[kMaxScaleValues];
};
#pragma pack(pop)
static_assert(sizeof(IndicatorRecord234) == 234);
static_assert(offsetof(IndicatorRecord234, mainChart) == 32);
static_assert(offsetof(IndicatorRecord234, lineCount) == 36);
static_assert(offsetof(IndicatorRecord234, paramCount) == 38);
static_assert(offsetof(IndicatorRecord234, params) == 42);
static_assert(offsetof(IndicatorRecord234, outputNames) == 106);
static_assert(offsetof(IndicatorRecord234, name) == 170);
static_assert(offsetof(IndicatorRecord234, scaleCount) == 202);
static_assert(offsetof(IndicatorRecord234, scaleValues) == 206);

// A zeroed record: no lines, no name.
IndicatorRecord234 EmptyIndicatorRecord();

// Fills the record from the indicator formula of that name: one line kind
// per output (by its style), the outputs' names, the parameters' current
// values, the scale block, the main-chart flag and the name. Every field
// is filled within its size: at most 16 lines and parameters, names cut to
// their fields. False, with the record left alone, when there is no such
// indicator.
bool BuildIndicatorRecord(CFormuEngine& engine, std::string_view name, IndicatorRecord234& record);

// The record's output names, split after each ":" (the ":" kept); a last
// piece without ":" counts as a name too.
std::vector<std::string> SplitOutputNames(const IndicatorRecord234& record);
