// The compiled form of a statement: an expression tree of tokens.
#pragma once

#include "quillon/formula/FormuOpTable.h"

#include <array>
#include <cstdint>
#include <memory>

// One unit of a compiled expression.
struct FormuToken {
  enum Kind : int32_t { kOperator = 0, kConstant = 1, kVariable = 2 };

  int32_t kind = kOperator;
  // kOperator: a copy of the table row, its group raised by 51 for every
  // open parenthesis around it, its arity 1 for a unary plus or minus.
  FormuOpRecord op{};
  // kConstant: a real (held as 64 bits so that dates stay exact).
  double constant = 0;
  // kVariable: the index of the variable in the engine's table.
  int32_t variable = 0;

  int32_t Priority() const { return op.group; }
};

// A node owns its children: argument 1, 2 and 3 of its operator.
struct FormuNode {
  std::array<std::unique_ptr<FormuNode>, 3> args;
  int32_t arity = 0;  // the operator's arity; 0 for constants and variables
  FormuToken token;
};
