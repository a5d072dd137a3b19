#include "quillon/formula/FormuTail.h"

#include "quillon/formula/FormuOpTable.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace formu {

namespace {

// The bars a value on the evaluation stack reads, back from the bar it is
// computed for: 0 for a scalar, 1 for a base series; kUnbounded when it may
// read every bar before. A constant or parameter keeps its number, for the
// windows.
constexpr int64_t kUnbounded = INT64_MAX / 4;
// Windows longer than any series are as good as unbounded.
constexpr double kLongestWindow = 1e6;

struct Operand {
  int64_t history = 0;
  std::optional<double> number;
};

bool IsElementWise(int32_t id) {
  switch (id) {
    case kOpOr:
    case kOpAnd:
    case kOpNot:
    case kOpLess:
    case kOpLessEqual:
    case kOpGreater:
    case kOpGreaterEqual:
    case kOpEqual:
    case kOpNotEqual:
    case kOpPlus:
    case kOpMinus:
    case kOpMultiply:
    case kOpDivide:
    case kOpRemainder:
    case kFnMax:
    case kFnMin:
    case kFnReverse:
    case kFnAbs:
    case kFnLog:
    case kFnSgn:
    case kFnLn:
    case kFnPower:
    case kFnExp:
    case kFnSqrt:
    case kFnIf:
      return true;
    default:
      return false;
  }
}

// The history of function `id` over a series of history x with a window of
// `window` bars; kUnbounded for the functions whose bars wait on every bar
// before.
int64_t WindowHistory(int32_t id, int64_t x, std::optional<double> window) {
  if (!window || !(*window >= 1) || *window > kLongestWindow) return kUnbounded;
  const int64_t bars = static_cast<int64_t>(std::ceil(*window));
  x = std::max<int64_t>(x, 1);
  if (id == kFnRef) return x + bars;
  if (id == kFnSub1) return x;
  if (id == kFnEma || !IsFormuWindowFunction(id)) return kUnbounded;
  return x + bars - 1;  // SUM, HHV, LLV, MA, COUNT and the deviations
}

int64_t OperatorHistory(const Instruction& op, const Operand* args) {
  int64_t widest = 0;
  for (int32_t k = 0; k < op.arity; ++k) widest = std::max(widest, args[k].history);
  if (op.id == kFnCross && op.arity == 2) return std::max<int64_t>(widest, 1) + 1;
  if (op.arity == 2 && (IsFormuWindowFunction(op.id) || op.id == kFnSub1))
    return args[1].history > 0 ? kUnbounded : WindowHistory(op.id, args[0].history, args[1].number);
  if (op.arity > 0 && IsElementWise(op.id)) return widest;
  return kUnbounded;  // the dates, SMA, SAR
}

}  // namespace

int32_t LastBarHistory(const Program& program, std::span<const double> params) {
  std::vector<int64_t> statementHistory(static_cast<size_t>(program.variableCount), kUnbounded);
  std::vector<Operand> stack;
  int64_t longest = 1;
  for (const Statement& statement : program.statements) {
    if (statement.end < 0) return 0;
    stack.clear();
    for (int32_t pc = statement.begin; pc < statement.end; ++pc) {
      const Instruction& in = program.code[static_cast<size_t>(pc)];
      if (in.kind == Instruction::kConstant) {
        stack.push_back({0, program.constants[static_cast<size_t>(in.index)].elements.at(0)});
      } else if (in.kind == Instruction::kVariable) {
        const int32_t parameter = in.index - kBaseSeriesCount;
        if (in.index < kBaseSeriesCount)
          stack.push_back({1, std::nullopt});
        else if (parameter < program.parameterCount)
          stack.push_back({0, static_cast<size_t>(parameter) < params.size()
                                  ? std::optional<double>(params[static_cast<size_t>(parameter)])
                                  : std::nullopt});
        else
          stack.push_back({statementHistory.at(static_cast<size_t>(in.index)), std::nullopt});
      } else {
        if (in.arity < 0 || stack.size() < static_cast<size_t>(in.arity)) return 0;
        const size_t first = stack.size() - static_cast<size_t>(in.arity);
        const int64_t history = OperatorHistory(in, stack.data() + first);
        stack.resize(first);
        stack.push_back({history, std::nullopt});
      }
    }
    if (stack.size() != 1 || stack.back().history >= kUnbounded) return 0;
    statementHistory.at(static_cast<size_t>(statement.variable)) = stack.back().history;
    longest = std::max(longest, stack.back().history);
  }
  return longest > INT32_MAX ? 0 : static_cast<int32_t>(longest);
}

}  // namespace formu
