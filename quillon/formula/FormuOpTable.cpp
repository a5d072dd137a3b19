/*
 * Exact, case-sensitive lookups by linear search over the constant tables, with -1 for an unknown
 * name.
 */
#include "quillon/formula/FormuOpTable.h"

int FindFormuFunction(std::string_view name) {
  // Starting at the first function row keeps an operator's spelling, such as "&&", from being
  // found as a function.
  for (int row = kFormuFirstFunctionRow; row < kFormuOpCount; ++row)
    if (name == FormuOpTable[row].name) return row;
  return -1;
}

int32_t FindLineStyle(std::string_view name) {
  for (const LineStyleRecord& record : LineStyleTable)
    if (name == record.keyword) return record.style;
  return -1;
}

bool IsFormuWindowFunction(int32_t id) {
  switch (id) {
    case kFnSum:
    case kFnRef:
    case kFnHhv:
    case kFnLlv:
    case kFnMa:
    case kFnEma:
    case kFnCount:
    case kFnStd:
    case kFnStdp:
    case kFnVar:
    case kFnVarp:
    case kFnAvedev:
    case kFnDevsq:
      return true;
  }
  return false;
}
