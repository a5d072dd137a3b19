// The compiled form of a formula: each statement's expression as a flat
// list of instructions in evaluation order (postfix), so that evaluation
// walks a list with a stack of its own instead of recursing through a
// tree, and no depth of nesting can exhaust the thread's stack. A program
// is not changed by running it: threads may run one program at once, each
// with its own CRun.
#pragma once

#include "quillon/formula/FormuValue.h"

#include <cstdint>
#include <vector>

namespace formu {

// Entries 0-5 of the variable table: OPEN, HIGH, LOW, CLOSE, VOLUME, TIME;
// the formula's parameters follow, then its statements.
inline constexpr int32_t kBaseSeriesCount = 6;
enum BaseSeriesIndex : int32_t { kOpen, kHigh, kLow, kClose, kVolume, kTime };
inline constexpr uint32_t kAllBaseSeries = (1u << kBaseSeriesCount) - 1;

struct Instruction {
  enum Kind : int32_t {
    kConstant = 0,  // pushes constants[index]
    kVariable = 1,  // pushes the value of variable `index`
    kOperator = 2,  // replaces the top `arity` values by operator `id` of them
  };
  int32_t kind = kConstant;
  int32_t index = 0;
  int32_t id = 0;
  int32_t arity = 0;
};

// A statement's code is code[begin, end); end is -1 while the statement is
// incomplete (a compilation that failed inside it), and such a statement
// has no value.
struct Statement {
  int32_t variable = 0;
  int32_t begin = 0;
  int32_t end = -1;
  bool isFinal = false;
};

struct Program {
  std::vector<Instruction> code;
  std::vector<FormuValue> constants;  // scalars
  std::vector<Statement> statements;  // in text order
  std::vector<int32_t> finals;        // variable indices of the final statements
  int32_t variableCount = kBaseSeriesCount;
  int32_t parameterCount = 0;  // variables kBaseSeriesCount ... + parameterCount - 1
  uint32_t baseSeriesRead = 0;  // bit k: base series k is read

  void Clear() { *this = Program(); }
};

}  // namespace formu
