// The formula engine: compiles a formula text into a flat program over a
// table of named variables, and evaluates it over the loaded bars.
#pragma once

#include "quillon/formula/FormuBar.h"
#include "quillon/formula/FormuDialogs.h"
#include "quillon/formula/FormuManage.h"
#include "quillon/formula/FormuProgram.h"
#include "quillon/formula/FormuRun.h"
#include "quillon/formula/FormuScanner.h"
#include "quillon/formula/FormuSummary.h"
#include "quillon/formula/FormuValue.h"
#include "quillon/formula/FormuVariable.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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

// One entry of a list of selection conditions: the name of a condition
// formula and how its result joins the next entry's (0 AND, 1 OR; the last
// entry's join is not used).
#pragma pack(push, 1)
struct FormuCondition {
  char name[40];  // NUL-terminated
  int32_t join;
};
#pragma pack(pop)
static_assert(sizeof(FormuCondition) == 44);

// A place in a formula list, as GetHeadPosition and GetNextFormu walk it;
// type 0 is no position.
struct FormuPosition {
  int32_t type = 0;
  size_t index = 0;
  explicit operator bool() const { return type != 0; }
};

// Run modes of a trading system beside the formula types.
enum FormuRunMode : int32_t {
  kFormuOptimise = 13,  // best parameters
  kFormuSignals = 23,   // buy and sell signals
};

class CFormuEngine {
 public:
  // Entries 0-5 of the variable table: OPEN, HIGH, LOW, CLOSE, VOLUME, TIME.
  static constexpr int32_t kBaseSeriesCount = formu::kBaseSeriesCount;
  using BaseSeriesIndex = formu::BaseSeriesIndex;
  using enum formu::BaseSeriesIndex;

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

  // ---- runs on several threads ----
  // Makes the stored formula of the name current for the run type, as
  // Execute does before it looks at the bars; false (with the error text)
  // when the formula is not found or does not compile. Threads may then
  // run GetProgram() with GetParameterValues() over their stocks at once,
  // each with its own formu::CRun, as long as the engine compiles nothing
  // meanwhile. A stock of fewer bars than GetLookBack() has no result for
  // any type but an indicator.
  bool Prepare(int32_t type, std::string_view name);
  const formu::Program& GetProgram() const { return program_; }
  // The current values of the compiled formula's parameters, in order;
  // valid until the next call.
  std::span<const double> GetParameterValues();

  // ---- execution ----
  // Runs the stored formula of the name for the type: 1 an indicator's
  // lines, 2 a condition, 3 a trading system's profit, 13 its best
  // parameters, 23 its signals, 4 a colour K-line pattern. The result is
  // the engine's and stays valid until the next run; its elements are
  // 64-bit reals, so that bar times and dates stay exact. On false the
  // error text holds the reason.
  bool Execute(int32_t type, std::string_view name, const FormuValue*& result);
  // Runs each named condition over the loaded bars and folds the results
  // left to right by the joins; the fold is the whole number of the last
  // run's result. False for an empty list or at the first failing run.
  bool EvaluateConditions(const FormuCondition* conditions, int32_t count, const FormuValue*& result);
  void FreeResult();

  // ---- stored formulas ----
  Formuate::CFormuManage& GetFormuManage() { return manage_; }
  const Formuate::CFormuManage& GetFormuManage() const { return manage_; }
  // The first formula of a type 1-4; no position for an empty list or
  // another type.
  FormuPosition GetHeadPosition(int32_t type) const;
  // The summary of the formula at the position; the position moves to the
  // next formula (no position after the last). Null for a position that is
  // not one of a list.
  const FormuSummary* GetNextFormu(FormuPosition& position);
  // The summary of the first formula of the type with exactly this name;
  // null for an empty name, a type outside 1-4 or no such formula. The
  // summary buffer is shared by every lookup.
  const FormuSummary* FindFormuInfo(int32_t type, std::string_view name);
  Formuate::CFormu* FindFormu(int32_t type, std::string_view name) const;
  // The formula's usage help, or null when there is no such formula.
  const char* GetFormuHelpText(int32_t type, std::string_view name) const;

  // ---- dialogs ----
  // The window layer's dialogs; without them nothing is edited.
  void SetDialogs(CFormuDialogs* dialogs) { dialogs_ = dialogs; }
  // Opens the edit dialog for the stored formula of the type and name, in
  // modify mode; true when it closed with OK, false when there is no such
  // formula.
  bool EditFormu(int32_t type, std::string_view name);
  // Opens the parameter dialog when a formula of the type and name exists;
  // true when it closed with OK.
  bool EditFormuParams(int32_t type, std::string_view name);

  // ---- compilation ----
  // Compiles the formula in the current compile mode and checks its number
  // of final statements against its type. An indicator's outputs are
  // rebuilt from its final statements (name and line style, in table
  // order). On failure the error text and position are set, and no
  // formula stays remembered.
  bool Compile(Formuate::CFormu& formula);
  // Sets the compile mode (1-4) and compiles; remembers no formula.
  bool TestCompile(int32_t mode, Formuate::CFormu& formula);
  // Frees every variable after the built-in series, the compiled program
  // and both parser stacks.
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
  // The value of a variable: a built-in series, or a statement's after
  // EvalStatements or Execute.
  const FormuValue& GetValue(int32_t index) const { return run_.Value(index); }

  // ---- evaluation ----
  // Evaluates every statement of the compiled formula in text order, each
  // into its variable's value, with the parameters' current values; false
  // at the first that has no value.
  bool EvalStatements();

 private:
  // An operator waiting on the compiler's stack: its table row's
  // identifier, name and arity (1 for a unary plus or minus), and its
  // priority, the row's group raised by 51 for every open parenthesis
  // around it (64 bits, so that no depth of nesting overflows it).
  struct PendingOperator {
    int32_t id = kOpNone;
    const char* name = "";
    int32_t arity = 0;
    int64_t priority = 0;
  };

  FormuVariable& AppendVariable(std::string_view name, int32_t kind);

  bool Parse();
  bool ParseName(PendingOperator& token, bool& isOperator);
  bool Reduce(const PendingOperator& token, bool& finished);
  bool CheckWindow(const PendingOperator& function);
  bool CloseStatement();
  void FinishStatement();
  void PushOperand(const formu::Instruction& instruction);
  PendingOperator MakeOperator(int row) const;
  bool Fail(int32_t number, int32_t position, std::string_view prefix = {});
  bool Fail(int32_t number) { return Fail(number, scanner_.Position()); }

  void FillFormuInfo(const Formuate::CFormu& formula);
  bool BuildResult(int32_t type);
  bool Optimise();

  std::vector<std::unique_ptr<FormuVariable>> variables_;
  // Each name's first variable, so that a formula of many statements
  // compiles in time linear in its length.
  std::unordered_map<std::string, int32_t> firstOfName_;
  int32_t barCount_ = 0;
  Formuate::CFormuManage manage_;
  CFormuDialogs* dialogs_ = nullptr;  // not owned
  FormuSummary summary_;
  FormuValue result_;

  // The compiled formula and the engine's own run of it.
  formu::Program program_;
  formu::CRun run_;
  std::vector<double> paramValues_;

  // Compiler state: the operators waiting, and where the code of each
  // operand on the stack begins (an operand's code runs to the next one's
  // start, the last one's to the end of the code).
  std::vector<PendingOperator> operators_;
  std::vector<int32_t> operands_;
  std::string source_;
  FormuScanner scanner_;
  int32_t depth_ = 0;
  bool expectOperand_ = false;
  bool statementOpen_ = false;
  int32_t compileMode_ = kFormuIndicator;
  int32_t lookBack_ = 1;
  std::string compiledName_;
  // The run mode and store revision the remembered formula was compiled
  // for: a run reuses the compiled trees only when both still match.
  int32_t compiledMode_ = 0;
  uint64_t compiledRevision_ = 0;

  std::string errorText_;
  int32_t errorPosition_ = 0;
};
