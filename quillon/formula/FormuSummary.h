// The lookup record the formula engine fills for its callers: a stored
// formula's name, description, type, parameters and display block.
#pragma once

#include "quillon/formula/Formu.h"

#include <cstdint>

// One parameter of a formula as a lookup shows it: copies of its numbers
// and a pointer to its live current value, which the caller may change.
struct FormuParamEntry {
  const char* name = nullptr;
  float minimum = 0;
  float maximum = 0;
  float step = 0;
  float defaultValue = 0;
  float* current = nullptr;  // not owned: the parameter's live value
};

// The pointers point into the stored formula and stay valid until it is
// edited, replaced or deleted.
struct FormuSummary {
  static constexpr int kMaxParams = 16;

  const char* name = nullptr;  // UTF-8
  const char* description = nullptr;
  int32_t type = 0;
  int32_t paramCount = 0;  // at most 16
  FormuParamEntry params[kMaxParams];
  // An indicator's outputs, axis values and main-chart flag; null for the
  // other types.
  const FormuDisplay* display = nullptr;
};
