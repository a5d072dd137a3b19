/*
 * Evaluates a compiled program with an explicit stack. Run loads the base series the program
 * reads; Evaluate then sets the parameters, clears the statements and has EvaluateStatement
 * compute each one into values_, where later statements read it. Results in between live in
 * temps_, handed out by index through freeTemps_ and given back once an operator has read them.
 * Evaluate works on whatever the base series hold, so bars must be loaded first.
 */
#include "quillon/formula/FormuRun.h"

#include "quillon/formula/FormuFunctions.h"

#include <algorithm>
#include <cstddef>

namespace formu {

namespace {

// The field of a bar that base series k holds.
double BarField(const FormuBar& bar, int32_t k) {
  switch (k) {
    case kOpen: return bar.open;
    case kHigh: return bar.high;
    case kLow: return bar.low;
    case kClose: return bar.close;
    case kVolume: return bar.volume;
  }
  // kTime has no case of its own and ends up here.
  return bar.time;
}

}  // namespace

// The base series start as empty series, not as missing values, so PushOperand accepts them even
// before bars are loaded.
CRun::CRun() : values_(kBaseSeriesCount, FormuValue::Series(0)) {}

const FormuValue& CRun::Value(int32_t index) const {
  static const FormuValue kNoValue;
  if (index < 0 || static_cast<size_t>(index) >= values_.size()) return kNoValue;
  return values_[index];
}

void CRun::LoadBars(const FormuBar* bars, int32_t count, uint32_t series) {
  if (!bars || count < 0) count = 0;
  const size_t n = static_cast<size_t>(count);
  if (series == kAllBaseSeries) {
    // One pass over the bars for all six.
    double* s[kBaseSeriesCount];
    for (int32_t k = 0; k < kBaseSeriesCount; ++k) s[k] = values_[k].SetSeries(n);
    for (size_t i = 0; i < n; ++i) {
      const FormuBar& bar = bars[i];
      s[kOpen][i] = bar.open;
      s[kHigh][i] = bar.high;
      s[kLow][i] = bar.low;
      s[kClose][i] = bar.close;
      s[kVolume][i] = bar.volume;
      s[kTime][i] = bar.time;
    }
    return;
  }
  for (int32_t k = 0; k < kBaseSeriesCount; ++k) {
    if (!(series & (1u << k))) continue;
    // SetSeries does not clear old elements; the loop below overwrites all n of them.
    double* s = values_[k].SetSeries(n);
    for (size_t i = 0; i < n; ++i) s[i] = BarField(bars[i], k);
  }
}

bool CRun::Run(const Program& program, const FormuBar* bars, int32_t count, std::span<const double> params) {
  LoadBars(bars, count, program.baseSeriesRead);
  return Evaluate(program, params);
}

bool CRun::Evaluate(const Program& program, std::span<const double> params) {
  // Grows but does not shrink, which keeps the buffers of a larger program. Growing moves the
  // values, so a reference got from Value() does not outlive it.
  if (values_.size() < static_cast<size_t>(program.variableCount)) values_.resize(program.variableCount);
  const size_t paramCount = std::min(params.size(), static_cast<size_t>(program.parameterCount));
  for (size_t k = 0; k < paramCount; ++k) values_[kBaseSeriesCount + k].SetScalar(params[k]);
  // Clearing every statement first keeps results of the previous run from showing: a statement
  // that reads itself or a later one fails in PushOperand, and those after a failure stay without
  // value. Only the type changes, so the buffers are reused.
  for (const Statement& statement : program.statements) values_[statement.variable].type = FormuValue::kNone;
  for (const Statement& statement : program.statements)
    if (!EvaluateStatement(program, statement)) return false;
  return true;
}

int32_t CRun::AcquireTemp() {
  if (freeTemps_.empty()) {
    // Growing temps_ may move its elements, which is why a Slot keeps an index and not a pointer.
    temps_.emplace_back();
    return static_cast<int32_t>(temps_.size() - 1);
  }
  const int32_t temp = freeTemps_.back();
  freeTemps_.pop_back();
  return temp;
}

bool CRun::PushOperand(const Program& program, const Instruction& instruction) {
  if (instruction.kind == Instruction::kConstant) {
    stack_.push_back({&program.constants[instruction.index], -1});
    return true;
  }
  const FormuValue& value = values_[instruction.index];
  if (!value.HasValue()) return false;
  stack_.push_back({&value, -1});
  return true;
}

// An operator that runs in pairs, followed by two operands and the same
// operator again: the two are independent and run as one pair.
bool CRun::PairsWithNext(const Program& program, const Statement& statement, int32_t pc) {
  const Instruction* code = program.code.data() + pc;
  // CROSS(MA(CLOSE,5),MA(CLOSE,10)) is CLOSE 5 MA CLOSE 10 MA CROSS. At the first MA, pc is 2 and
  // pc + 3 = 5 is the second MA, inside the 7 instructions, so both run together if MA runs in
  // pairs.
  return pc + 3 < statement.end && code[0].arity == 2 && RunsInPairs(code[0].id) &&
         code[1].kind != Instruction::kOperator && code[2].kind != Instruction::kOperator &&
         code[3].kind == Instruction::kOperator && code[3].id == code[0].id && code[3].arity == 2;
}

// Walks the statement's instructions with a stack of values. An operator
// writes into a free buffer (the statement's own value for the last one),
// never into one of its arguments, and gives back the buffers it read.
bool CRun::EvaluateStatement(const Program& program, const Statement& statement) {
  // A statement that failed left its buffers on the stack.
  for (const Slot& slot : stack_)
    if (slot.temp >= 0) freeTemps_.push_back(slot.temp);
  stack_.clear();
  if (statement.end < 0) return false;
  FormuValue& result = values_[statement.variable];
  for (int32_t pc = statement.begin; pc < statement.end; ++pc) {
    const Instruction& instruction = program.code[pc];
    if (instruction.kind != Instruction::kOperator) {
      if (!PushOperand(program, instruction)) return false;
      continue;
    }
    const bool paired = PairsWithNext(program, statement, pc);
    if (paired) {
      if (!PushOperand(program, program.code[pc + 1]) || !PushOperand(program, program.code[pc + 2])) return false;
      pc += 3;
    }
    const bool last = pc + 1 == statement.end;
    // Both buffers are acquired before `out` and the arguments are bound, since growing temps_
    // would leave those references dangling, and before the arguments' buffers are freed, so that
    // no output shares a buffer with an input.
    const int32_t pairTemp = paired ? AcquireTemp() : -1;
    const int32_t temp = last ? -1 : AcquireTemp();
    FormuValue& out = last ? result : temps_[temp];
    // A pair takes four values: the first operator's two, then the two just pushed for the second.
    const size_t first = stack_.size() - static_cast<size_t>(paired ? 4 : instruction.arity);
    const Slot* args = stack_.data() + first;
    const bool ok = paired ? BinaryPair(instruction.id, Get(args[0]), Get(args[1]), Get(args[2]), Get(args[3]),
                                        temps_[pairTemp], out) &&
                                 temps_[pairTemp].HasValue() && out.HasValue()
                           : Apply(instruction, args, out);
    for (size_t k = first; k < stack_.size(); ++k)
      if (stack_[k].temp >= 0) freeTemps_.push_back(stack_[k].temp);
    stack_.resize(first);
    // The first operator's result goes below the second's, the order in which separate runs would
    // have left them.
    if (paired) stack_.push_back({nullptr, pairTemp});
    stack_.push_back({last ? &result : nullptr, temp});
    // The outputs are already on the stack, so the next EvaluateStatement gives their buffers back
    // after a failure.
    if (!ok) {
      out.type = FormuValue::kNone;
      return false;
    }
  }
  // A statement that is a constant or a variable copies its value.
  if (stack_.size() != 1) return false;
  if (stack_.back().value != &result) result = Get(stack_.back());
  return result.HasValue();
}

bool CRun::Apply(const Instruction& instruction, const Slot* args, FormuValue& out) const {
  const BaseSeries base{values_[kOpen], values_[kHigh], values_[kLow], values_[kClose], values_[kTime]};
  const int32_t id = instruction.id;
  bool ok = false;
  // An arity outside 0 to 3 leaves ok false and fails the statement.
  switch (instruction.arity) {
    case 0: ok = Nullary(id, base, out); break;
    case 1: ok = Unary(id, Get(args[0]), out); break;
    case 2: ok = Binary(id, Get(args[0]), Get(args[1]), out); break;
    case 3: ok = Ternary(id, Get(args[0]), Get(args[1]), Get(args[2]), base, out); break;
  }
  return ok && out.HasValue();
}

}  // namespace formu
