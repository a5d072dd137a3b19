// An entry of the formula engine's variable table: a built-in series, a
// parameter or a statement of the compiled formula.
#pragma once

#include "quillon/formula/FormuOpTable.h"

#include <cstdint>
#include <string>

// A parameter's numbers as the compiler copies them from the formula.
struct FormuParamBlock {
  float current = 0;
  float defaultValue = 0;
  float minimum = 0;
  float maximum = 0;
  float step = 0;
};

struct FormuVariable {
  enum Kind : int32_t { kIntermediate = 1, kFinal = 2, kParameter = 3, kBaseSeries = 4 };

  std::string name;  // at most 19 characters
  int32_t index = 0;  // position in the table
  int32_t kind = kIntermediate;
  int32_t lineStyle = kLineStick;
  FormuParamBlock param;  // parameters
};
