#include "quillon/formula/FormuOpTable.h"

int FindFormuFunction(std::string_view name) {
  for (int row = kFormuFirstFunctionRow; row < kFormuOpCount; ++row)
    if (name == FormuOpTable[row].name) return row;
  return -1;
}

int32_t FindLineStyle(std::string_view name) {
  for (const LineStyleRecord& record : LineStyleTable)
    if (name == record.keyword) return record.style;
  return -1;
}
