// The formula engine: compiles a formula text into expression trees over
// a table of named variables, and evaluates them over the loaded bars.
#pragma once

#include "quillon/formula/FormuBar.h"
#include "quillon/formula/FormuFunctions.h"
#include "quillon/formula/FormuNode.h"
#include "quillon/formula/FormuScanner.h"
#include "quillon/formula/FormuValue.h"
#include "quillon/formula/FormuVariable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Formula types; the compile modes are these and the trading-system run
// modes 13 (parameter optimisation) and 23 (signals).
enum FormuType : int32_t {
  kFormuIndicator = 1,
  kFormuCondition = 2,
  kFormuTradingSystem = 3,
  kFormuColorKLine = 4,
};

// Numbers of the engine's error texts in the string table.
enum FormuError : int32_t {
  kErrNameTooLong = 120,
  kErrIntermediate = 121,
  kErrFinal = 122,
  kErrParenthesis = 123,
  kErrParenthesisOrOperand = 124,
  kErrNoStatement = 125,
  kErrOperandCount = 126,
  kErrUnknownName = 127,
  kErrFinalCount = 144,
  kErrFormulaNotFound = 145,
  kErrNoConditionFinal = 146,
  kErrNoHistory = 147,
  kErrWindowConstant = 148,
  kErrWindowParameter = 149,
  kErrTooFewBars = 150,
  kErrNoParameters = 151,
  kErrEvaluation = 152,
  kErrUnsupportedType = 153,
};

// The text of an error number; empty for numbers outside the table.
std::string_view FormuErrorText(int32_t number);

// What the compiler reads of a stored formula: its name, its type, its
// text and its parameters in list order.
struct FormuParamDef {
  std::string name;
  FormuParamBlock block;
};

struct FormuDefinition {
  std::string name;
  int32_t type = kFormuIndicator;
  std::string source;  // UTF-8
  std::vector<FormuParamDef> params;
};

class CFormuEngine {
 public:
  // Entries 0-5 of the variable table: OPEN, HIGH, LOW, CLOSE, VOLUME, TIME.
  static constexpr int32_t kBaseSeriesCount = 6;
  enum BaseSeriesIndex : int32_t { kOpen, kHigh, kLow, kClose, kVolume, kTime };

  CFormuEngine();
  ~CFormuEngine();
  CFormuEngine(const CFormuEngine&) = delete;
  CFormuEngine& operator=(const CFormuEngine&) = delete;

  // ---- bars ----
  // Replaces the six built-in series by the bars' open, high, low, close,
  // volume and time (read as an unsigned 32-bit number); the amount is not
  // read. The bars are copied. Returns the count (0 for a negative count
  // or no bars).
  int32_t SetBarData(const FormuBar* bars, int32_t count);
  int32_t GetBarCount() const { return barCount_; }

  // ---- compilation ----
  // Compiles the formula in the current compile mode and checks its number
  // of final statements against its type. The final statements, in table
  // order, are an indicator's outputs (name and line style). On failure
  // the error text and position are set, and no formula stays remembered.
  bool Compile(const FormuDefinition& formula);
  // Sets the compile mode (1-4) and compiles; remembers no formula.
  bool TestCompile(int32_t mode, const FormuDefinition& formula);
  // Frees every variable after the built-in series, and both parser stacks.
  void ClearCompiled();

  void GetError(std::string& text, int32_t& position) const;
  const std::string& GetErrorText() const { return errorText_; }
  int32_t GetErrorPosition() const { return errorPosition_; }

  // The longest window of the compiled formula, at least 1.
  int32_t GetLookBack() const { return lookBack_; }
  int32_t GetCompileMode() const { return compileMode_; }
  void SetCompileMode(int32_t mode) { compileMode_ = mode; }
  // The name of the formula whose compiled state is current; empty after a
  // failure or a test compilation.
  const std::string& GetCompiledName() const { return compiledName_; }

  int32_t GetVariableCount() const { return static_cast<int32_t>(variables_.size()); }
  FormuVariable& GetVariable(int32_t index) { return *variables_[index]; }
  const FormuVariable& GetVariable(int32_t index) const { return *variables_[index]; }

  // ---- evaluation ----
  // Evaluates every statement of the compiled formula in text order, each
  // into its variable's value; false at the first that has no value.
  bool EvalStatements();
  // Evaluates one tree into `out`, which must be empty; true when the
  // result has a value.
  bool EvalNode(const FormuNode& node, FormuValue& out);
  bool EvalNullary(int32_t id, FormuValue& out);
  bool EvalUnary(const FormuValue& arg, int32_t id, FormuValue& out);
  bool EvalBinary(const FormuValue& arg1, const FormuValue& arg2, int32_t id, FormuValue& out);
  bool EvalTernary(const FormuValue& arg1, const FormuValue& arg2, const FormuValue& arg3,
                   int32_t id, FormuValue& out);

 private:
  class Operand;

  void AddBaseSeries();
  FormuVariable& AppendVariable(std::string_view name, int32_t kind);

  bool Parse();
  bool ParseName(std::unique_ptr<FormuNode>& token);
  bool Reduce(const FormuNode& token, bool& finished);
  bool CheckWindow(const FormuNode& function);
  bool CloseStatement();
  std::unique_ptr<FormuNode> MakeOperator(int row);
  bool Fail(int32_t number, int32_t position, std::string_view prefix = {});
  bool Fail(int32_t number) { return Fail(number, scanner_.Position()); }

  bool Evaluate(const FormuNode& node, Operand& out);
  formu::BaseSeries Base() const;

  std::vector<std::unique_ptr<FormuVariable>> variables_;
  int32_t barCount_ = 0;

  // Compiler state.
  std::vector<std::unique_ptr<FormuNode>> operators_;
  std::vector<std::unique_ptr<FormuNode>> operands_;
  std::string source_;
  FormuScanner scanner_;
  int32_t depth_ = 0;
  bool expectOperand_ = false;
  bool statementOpen_ = false;
  int32_t compileMode_ = kFormuIndicator;
  int32_t lookBack_ = 1;
  std::string compiledName_;

  std::string errorText_;
  int32_t errorPosition_ = 0;
};
