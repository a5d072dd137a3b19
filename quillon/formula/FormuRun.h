// Runs a compiled formula over one stock's bars: the values of the base
// series, parameters and statements, and the buffers of the values in
// between. Everything a run changes is here, so that several threads run
// one program at once, each with its own CRun; one CRun serves stock after
// stock and, once the formula has run, allocates nothing more for bars of
// the same or a smaller count.
#pragma once

#include "quillon/formula/FormuBar.h"
#include "quillon/formula/FormuProgram.h"
#include "quillon/formula/FormuValue.h"

#include <cstdint>
#include <span>
#include <vector>

namespace formu {

class CRun {
 public:
  CRun();

  // Loads the bars, then evaluates the program (see Evaluate). The base
  // series the program does not read are left as they were.
  bool Run(const Program& program, const FormuBar* bars, int32_t count, std::span<const double> params);

  // Replaces the base series of `series` (bit k for series k) by the bars'
  // open, high, low, close, volume and time (read as an unsigned 32-bit
  // number); the amount is not read. The bars are copied. A negative count
  // or no bars load none.
  void LoadBars(const FormuBar* bars, int32_t count, uint32_t series);

  // Evaluates every statement of the program in text order, each into its
  // variable's value, with the parameters' values in order; false at the
  // first that has no value (its value and those after it have none).
  bool Evaluate(const Program& program, std::span<const double> params);

  // The value of variable `index`: a base series, a parameter or a
  // statement of the last run; no value for an index never run.
  const FormuValue& Value(int32_t index) const;

 private:
  // A value on the evaluation stack: a variable's or constant's own,
  // borrowed, or a buffer of temps_ (temp >= 0).
  struct Slot {
    const FormuValue* value;
    int32_t temp;
  };

  bool EvaluateStatement(const Program& program, const Statement& statement);
  // Pushes a constant or a variable; false for a variable with no value.
  bool PushOperand(const Program& program, const Instruction& instruction);
  static bool PairsWithNext(const Program& program, const Statement& statement, int32_t pc);
  bool Apply(const Instruction& instruction, const Slot* args, FormuValue& out) const;
  const FormuValue& Get(const Slot& slot) const { return slot.temp >= 0 ? temps_[slot.temp] : *slot.value; }
  int32_t AcquireTemp();

  std::vector<FormuValue> values_;  // one per variable
  std::vector<Slot> stack_;
  std::vector<FormuValue> temps_;
  std::vector<int32_t> freeTemps_;
};

}  // namespace formu
