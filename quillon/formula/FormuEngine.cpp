/*
 * Compiles formula text into a flat list of instructions in evaluation order, runs it over the
 * loaded bars and shapes the outcome for the caller. Load bars with SetBarData, then call Execute:
 * Prepare finds the stored formula and compiles it unless the last compilation still fits,
 * EvalStatements runs the program, and BuildResult fills the one shared result. Instructions refer
 * to variables by their index in variables_, which holds the base series first, then the
 * parameters, then the statements. Failures leave a text and a position for GetError.
 */
#include "quillon/formula/FormuEngine.h"

#include "quillon/formula/FormuOpTable.h"
#include "quillon/formula/FormuScore.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Each open parenthesis raises the priority of every operator inside it
// by this much, more than the highest group, so that anything inside a
// parenthesis binds tighter than anything outside it.
constexpr int32_t kDepthPriority = 51;

// Names of 20 or more characters do not fit the 20-byte name field.
constexpr size_t kMaxNameLength = 19;

// Converting a double beyond the int32_t range is undefined, so large windows saturate; a fraction
// is dropped, 5.9 giving 5.
int32_t WholeBars(double window) {
  constexpr double kMax = 2147483647.0;
  return window >= kMax ? static_cast<int32_t>(kMax) : static_cast<int32_t>(window);
}

}  // namespace

// An unknown number gives an empty text. The views point to literals, so they stay valid.
std::string_view FormuErrorText(int32_t number) {
  switch (number) {
    case kErrNameTooLong: return "过长的字符串变量";
    case kErrIntermediate: return "错误的中间公式";
    case kErrFinal: return "错误的最终公式";
    case kErrParenthesis: return "括号不匹配";
    case kErrParenthesisOrOperand: return "括号或操作数不匹配";
    case kErrNoStatement: return "不是一个中间公式或最终公式";
    case kErrOperandCount: return "操作数的个数不匹配";
    case kErrUnknownName: return "未知的变量名或函数名";
    case kErrFinalCount: return "最终公式的个数错误";
    case kErrFormulaNotFound: return "公式名在公式列表中未找到";
    case kErrNoConditionFinal: return "未找到条件选股的最终公式";
    case kErrNoHistory: return "未有历史数据";
    case kErrWindowConstant: return "基本函数，第二个参数的取值必须大于零";
    case kErrWindowParameter: return "基本函数，第二个参数的取值(由参数确定)必须大于零";
    case kErrTooFewBars: return "未有足够的历史数据";
    case kErrNoParameters: return "探索最佳参数：无参数";
    case kErrEvaluation: return "计算数据错误";
    case kErrUnsupportedType: return "未支持的方法参数值";
  }
  return {};
}

// The base series must be entered in this order, because their positions 0 to 5 are used directly
// as indices, as in run_.Value(kOpen).
CFormuEngine::CFormuEngine() {
  static constexpr const char* kNames[kBaseSeriesCount] = {"OPEN", "HIGH", "LOW", "CLOSE", "VOLUME", "TIME"};
  for (const char* name : kNames) AppendVariable(name, FormuVariable::kBaseSeries);
}

CFormuEngine::~CFormuEngine() = default;

FormuVariable& CFormuEngine::AppendVariable(std::string_view name, int32_t kind) {
  auto variable = std::make_unique<FormuVariable>();
  variable->name = name;
  variable->index = GetVariableCount();
  variable->kind = kind;
  // try_emplace keeps the first index of a repeated name, so a parameter called CLOSE is added as
  // a variable, but references by that name still reach the base series at index 3.
  firstOfName_.try_emplace(variable->name, variable->index);
  variables_.push_back(std::move(variable));
  // The entry lives on the heap, so the reference survives growth of variables_ but not
  // ClearCompiled.
  return *variables_.back();
}

// Null bars or a negative count load as no bars at all. Every base series is loaded, whatever the
// current program reads, and the compiled program is kept, so the same formula can run on the next
// stock.
int32_t CFormuEngine::SetBarData(const FormuBar* bars, int32_t count) {
  if (!bars || count < 0) count = 0;
  run_.LoadBars(bars, count, formu::kAllBaseSeries);
  barCount_ = count;
  return count;
}

void CFormuEngine::ClearCompiled() {
  // Dropping everything behind the base series removes the old parameters and statements; the name
  // map is then rebuilt, since it may still hold their names.
  variables_.resize(kBaseSeriesCount);
  firstOfName_.clear();
  for (const auto& variable : variables_) firstOfName_.try_emplace(variable->name, variable->index);
  program_.Clear();
  operators_.clear();
  operands_.clear();
}

void CFormuEngine::GetError(std::string& text, int32_t& position) const {
  text = errorText_;
  position = errorPosition_;
}

// Returns false so that a caller can report and leave in one statement. The prefix carries the
// function's name in window faults.
bool CFormuEngine::Fail(int32_t number, int32_t position, std::string_view prefix) {
  errorText_.assign(prefix);
  errorText_ += FormuErrorText(number);
  errorPosition_ = position;
  return false;
}

// ---- compilation ------------------------------------------------------------

bool CFormuEngine::TestCompile(int32_t mode, Formuate::CFormu& formula) {
  // Compile reads the mode from compileMode_, not from the formula's type, so it must be set
  // before the call.
  compileMode_ = mode;
  const bool ok = Compile(formula);
  compiledName_.clear();  // the edit dialog's formula is a temporary copy
  return ok;
}

bool CFormuEngine::Compile(Formuate::CFormu& formula) {
  ClearCompiled();
  // The cache key is emptied first and set again only at the end, so a failed compilation can
  // never be taken by Prepare for a usable one.
  compiledName_.clear();
  compiledMode_ = 0;
  errorText_.clear();
  errorPosition_ = 0;
  lookBack_ = 1;
  depth_ = 0;
  statementOpen_ = false;
  expectOperand_ = false;
  operators_.push_back(PendingOperator{});  // the bottom marker
  // Parameters must be entered before parsing, or their names would not resolve. Their order here
  // is the order in which GetParameterValues and Prepare walk them later.
  for (const auto& param : formula.params)
    AppendVariable(param->name, FormuVariable::kParameter).param = {
        param->current, param->defaultValue, param->minimum, param->maximum, param->step};
  program_.parameterCount = static_cast<int32_t>(formula.params.size());
  program_.variableCount = GetVariableCount();

  source_ = formula.source;
  scanner_ = FormuScanner(source_);
  const bool parsed = Parse();
  operators_.clear();
  operands_.clear();
  if (!parsed) return false;

  // Finals are collected in text order; a trading system takes the first as its buy signal and the
  // last as its sell signal.
  for (const formu::Statement& statement : program_.statements)
    if (statement.isFinal) program_.finals.push_back(statement.variable);
  const std::vector<int32_t>& finalIndices = program_.finals;
  const int finals = static_cast<int>(finalIndices.size());
  if (formula.type == kFormuIndicator && finals >= 1) {
    // The compiled formula itself is changed here: its output list is rebuilt. The records start
    // zeroed and at most 31 characters are copied, so the name stays NUL-terminated.
    formula.display.outputs.assign(finals, FormuOutput{});
    for (int k = 0; k < finals; ++k) {
      const FormuVariable& variable = *variables_[finalIndices[k]];
      FormuOutput& output = formula.display.outputs[k];
      variable.name.copy(output.name, sizeof output.name - 1);
      output.lineStyle = variable.lineStyle;
    }
  }
  // An unknown type matches no case and fails with the count error.
  bool countOk = false;
  switch (formula.type) {
    case kFormuIndicator: countOk = finals >= 1; break;
    case kFormuCondition:
    case kFormuColorKLine: countOk = finals == 1; break;
    case kFormuTradingSystem: countOk = finals == 2; break;
  }
  if (!countOk) return Fail(kErrFinalCount);

  // Name, mode and revision together identify the compilation; Prepare reuses it only when all
  // three still match.
  compiledName_ = formula.name;
  compiledMode_ = compileMode_;
  compiledRevision_ = manage_.GetRevision();
  return true;
}

// For example, an operator of group 10 inside two parentheses gets 10 + 2 * 51 = 112. The 64-bit
// sum leaves room for very deep nesting. The row must be a valid table index.
CFormuEngine::PendingOperator CFormuEngine::MakeOperator(int row) const {
  const FormuOpRecord& record = FormuOpTable[row];
  return {record.id, record.name, record.arity, record.group + int64_t{kDepthPriority} * depth_};
}

// An operand's code is one instruction.
void CFormuEngine::PushOperand(const formu::Instruction& instruction) {
  // The operand stack holds no values, only where each operand's code starts, so the start is
  // noted before the instruction is appended.
  operands_.push_back(static_cast<int32_t>(program_.code.size()));
  program_.code.push_back(instruction);
  expectOperand_ = false;
}

// One unit at a time: operands go on the operand stack; an operator first
// reduces every operator on the stack that binds at least as tightly. Each
// reduction appends the operator's instruction after its operands' code,
// so the code comes out in evaluation order.
bool CFormuEngine::Parse() {
  // For "X=1+2;" the constants take instructions 0 and 1 and the operand stack becomes 0, 1. The
  // semicolon makes Reduce append the plus as instruction 2 and leave the single start 0, so the
  // statement's code is 0 up to 3.
  for (;;) {
    scanner_.SkipBlanks();
    PendingOperator token;
    if (scanner_.AtDigit()) {
      formu::Instruction constant;
      constant.kind = formu::Instruction::kConstant;
      constant.index = static_cast<int32_t>(program_.constants.size());
      program_.constants.push_back(FormuValue::Scalar(scanner_.ReadNumber()));
      PushOperand(constant);
      continue;
    }
    if (scanner_.AtEnd()) {
      // The end marker has the bottom marker's priority, so it forces out every operator still
      // waiting.
      token = PendingOperator{};  // the end of the text
    } else if (scanner_.Current() == '(') {
      // Parentheses are never put on the stack; they exist only as the depth that MakeOperator
      // adds to priorities. One left open is noticed when the statement ends and the depth is not
      // 0.
      scanner_.Advance();
      ++depth_;
      expectOperand_ = true;
      continue;
    } else if (scanner_.Current() == ')') {
      scanner_.Advance();
      if (--depth_ < 0) return Fail(kErrParenthesis);
      expectOperand_ = false;
      continue;
    } else if (scanner_.AtLetter()) {
      bool isOperator = false;
      if (!ParseName(token, isOperator)) return false;
      if (!isOperator) continue;  // a statement's start, an operand or a line style
    } else {
      const int row = scanner_.ReadOperator();
      if (row < 0) return Fail(kErrUnknownName);
      token = MakeOperator(row);
      // A sign is unary only right after a statement mark, an opening parenthesis or a comma, as
      // in "X=-1". Only the arity changes; id and priority remain those of the binary operator.
      if ((token.id == kOpPlus || token.id == kOpMinus) && expectOperand_) token.arity = 1;
      expectOperand_ = token.id == kOpComma;
    }

    bool finished = false;
    if (!Reduce(token, finished)) return false;
    if (finished) return true;
    switch (token.id) {
      case kOpSemicolon:
        // The semicolon is not pushed: it has already driven out the statement's operators, and
        // what remains must be one complete operand. Trailing blanks after it end the text without
        // another statement.
        if (!CloseStatement()) return false;
        scanner_.SkipBlanks();
        if (scanner_.AtEnd()) return true;
        break;
      // The comma has finished the argument before it and is dropped. It carries the depth of its
      // parenthesis, so the function waiting outside stays on the stack until its arguments are
      // complete.
      case kOpComma:
        break;
      default:
        operators_.push_back(token);
    }
  }
}

// A name starts a statement (before ":=" or "="), sets a line style, calls
// a function or refers to a variable. A function's operator goes to
// `token`, with `isOperator` set.
bool CFormuEngine::ParseName(PendingOperator& token, bool& isOperator) {
  const std::string_view name = scanner_.ReadName();
  // 19 characters pass and 20 fail.
  if (name.size() > kMaxNameLength) return Fail(kErrNameTooLong);

  int32_t mark = 0;
  const FormuScanner::StatementMark statement = scanner_.PeekStatementMark(&mark);
  if (statement != FormuScanner::StatementMark::kNone) {
    const bool intermediate = statement == FormuScanner::StatementMark::kIntermediate;
    // A second mark before the semicolon, as in "A=B=1", is reported at the mark itself, with the
    // message chosen by the kind of the second mark.
    if (statementOpen_) return Fail(intermediate ? kErrIntermediate : kErrFinal, mark);
    // The variable is entered before its expression is read. It is therefore the last entry while
    // the expression is parsed, which the self-reference check below depends on.
    const FormuVariable& variable =
        AppendVariable(name, intermediate ? FormuVariable::kIntermediate : FormuVariable::kFinal);
    program_.variableCount = GetVariableCount();
    formu::Statement opened;
    opened.variable = variable.index;
    opened.isFinal = !intermediate;
    program_.statements.push_back(opened);
    // Steps over ":=" (two characters) or "=" (one).
    scanner_.MoveTo(mark + (intermediate ? 2 : 1));
    expectOperand_ = true;
    statementOpen_ = true;
    return true;
  }

  // Style names are special only in indicator mode; in the other modes the same word goes on as a
  // function or variable name.
  if (compileMode_ == kFormuIndicator) {
    const int32_t style = FindLineStyle(name);
    if (style >= 0) {
      // Only a final statement is drawn, so only it takes a style.
      FormuVariable& last = *variables_.back();
      if (last.kind != FormuVariable::kFinal) return Fail(kErrFinal);
      last.lineStyle = style;
      expectOperand_ = false;
      return true;
    }
  }

  // Functions are looked up before variables, so a parameter sharing a function's name cannot be
  // reached.
  const int row = FindFormuFunction(name);
  if (row >= 0) {
    token = MakeOperator(row);
    isOperator = true;
    expectOperand_ = false;
    // baseSeriesRead has one bit for each base series the program needs. These functions get their
    // bits here because their series do not appear as names in the text.
    if (token.id == kFnSar) program_.baseSeriesRead |= formu::kAllBaseSeries;
    if (token.arity == 0) program_.baseSeriesRead |= 1u << kTime | 1u << kOpen | 1u << kClose;
    return true;
  }

  // The statement being defined is the last entry and cannot refer to
  // itself; the first match wins.
  const auto found = firstOfName_.find(std::string(name));
  // With no parameters, the first statement has index 6 and the list has 7 entries; a use of its
  // own name gives 6 + 1 >= 7 and fails as unknown.
  if (found == firstOfName_.end() || static_cast<size_t>(found->second) + 1 >= variables_.size())
    return Fail(kErrUnknownName);
  if (compileMode_ == kFormuTradingSystem && variables_.size() <= kBaseSeriesCount) return Fail(kErrNoStatement);
  formu::Instruction reference;
  reference.kind = formu::Instruction::kVariable;
  reference.index = found->second;
  if (reference.index < kBaseSeriesCount) program_.baseSeriesRead |= 1u << reference.index;
  PushOperand(reference);
  return true;
}

bool CFormuEngine::Reduce(const PendingOperator& token, bool& finished) {
  // Equal priority also reduces, which makes operators group from the left: in "8-3-2" the second
  // minus first completes 8-3, giving 3 and not 7.
  while (token.priority <= operators_.back().priority) {
    if (operators_.back().id == kOpNone) {
      // Only the end of the text reaches the bottom marker.
      if (depth_ != 0 || operands_.size() != 1) return Fail(kErrParenthesisOrOperand);
      if (!statementOpen_) return Fail(kErrNoStatement);
      // This completes a last statement that has no semicolon.
      FinishStatement();
      operands_.clear();
      finished = true;
      return true;
    }
    const PendingOperator op = operators_.back();
    operators_.pop_back();
    if (operands_.size() < static_cast<size_t>(op.arity)) return Fail(kErrOperandCount);
    // Must run before the operands are popped, because it looks at the topmost one.
    if (!CheckWindow(op)) return false;
    // The operands' code is the end of the code: the operator follows it
    // and the whole becomes one operand.
    const int32_t begin = op.arity > 0 ? operands_[operands_.size() - op.arity]
                                       : static_cast<int32_t>(program_.code.size());
    // With starts 0 and 1 and arity 2, both give way to the single start 0. An operator without
    // operands pops nothing, and its start is its own instruction's place.
    operands_.resize(operands_.size() - op.arity);
    operands_.push_back(begin);
    formu::Instruction instruction;
    instruction.kind = formu::Instruction::kOperator;
    instruction.id = op.id;
    instruction.arity = op.arity;
    program_.code.push_back(instruction);
  }
  return true;
}

// The window argument of a window function (the topmost operand) must be a
// constant or a parameter of at least 1 (SUM also takes the constant 0: it
// sums from the first bar); a constant or parameter window raises the
// look-back.
bool CFormuEngine::CheckWindow(const PendingOperator& function) {
  // Relies on Reduce having checked the operand count, so that the window is on top of the stack.
  const int32_t id = function.id;
  if (!IsFormuWindowFunction(id)) return true;
  const std::string_view name = function.name;
  // A window given by an expression is more than one instruction.
  const bool single = operands_.back() + 1 == static_cast<int32_t>(program_.code.size());
  const formu::Instruction& window = program_.code[operands_.back()];
  double bars = 0;
  if (single && window.kind == formu::Instruction::kConstant) {
    // A constant is known now, so it is judged at once: 0.5 fails for every window function, and 0
    // passes only for SUM.
    const double constant = program_.constants[window.index].elements[0];
    if (constant < 1 && !(id == kFnSum && constant == 0))
      return Fail(kErrWindowConstant, scanner_.Position(), name);
    bars = constant;
  } else if (single && window.kind == formu::Instruction::kVariable) {
    const FormuVariable& variable = *variables_[window.index];
    // A window read from a series or an earlier statement is accepted as it is and adds nothing to
    // the look-back, since its value is not known before the run.
    if (variable.kind != FormuVariable::kParameter) return true;
    if (variable.param.current < 1) return Fail(kErrWindowParameter, scanner_.Position(), name);
    // For a colour K-line the look-back is taken from the upper end of the range: with a current
    // value of 5 and a maximum of 30 it asks for 30 bars.
    bars = compileMode_ == kFormuColorKLine ? variable.param.maximum : variable.param.current;
  } else {
    return Fail(kErrWindowParameter, scanner_.Position(), name);
  }
  // The look-back is the largest window met, not a sum: windows of 5 and 20 give 20. Execute
  // compares it with the number of bars.
  if (bars > lookBack_) lookBack_ = WholeBars(bars);
  return true;
}

// The statement's code is its one operand's: the operand may have begun
// before the statement's name ("1+X=2;" defines X as 1+2).
void CFormuEngine::FinishStatement() {
  formu::Statement& statement = program_.statements.back();
  // The range is half open: end is one past the last instruction.
  statement.begin = operands_.back();
  statement.end = static_cast<int32_t>(program_.code.size());
}

bool CFormuEngine::CloseStatement() {
  // Only the bottom marker and one finished operand may be left. "X=1 2;" leaves two operands and
  // fails, and so does a semicolon without a statement.
  if (operators_.size() != 1 || depth_ != 0 || operands_.size() != 1 || !statementOpen_)
    return Fail(kErrFinal);
  FinishStatement();
  // Only the start position is dropped; the instructions stay in the program.
  operands_.pop_back();
  statementOpen_ = false;
  return true;
}

// ---- evaluation -------------------------------------------------------------

std::span<const double> CFormuEngine::GetParameterValues() {
  // The values come out in parameter order. The span points into a member buffer that the next
  // call refills.
  paramValues_.clear();
  for (const auto& variable : variables_)
    if (variable->kind == FormuVariable::kParameter) paramValues_.push_back(variable->param.current);
  return paramValues_;
}

// Parameter values are passed in at each run instead of being compiled into the code, so trying
// other values needs no recompilation.
bool CFormuEngine::EvalStatements() { return run_.Evaluate(program_, GetParameterValues()); }

// ---- stored formulas --------------------------------------------------------

void CFormuEngine::FillFormuInfo(const Formuate::CFormu& formula) {
  // There is one summary for the engine, overwritten by each call. It holds pointers into the
  // stored formula, so it must not be used after that formula is changed or removed.
  summary_ = FormuSummary();
  summary_.name = formula.name.c_str();
  summary_.description = formula.description.c_str();
  summary_.type = formula.type;
  const size_t count = std::min<size_t>(formula.params.size(), FormuSummary::kMaxParams);
  summary_.paramCount = static_cast<int32_t>(count);
  for (size_t k = 0; k < count; ++k) {
    Formuate::CParam& param = *formula.params[k];
    // The address of the current value lets the caller set a parameter in place.
    summary_.params[k] = {param.name.c_str(), param.minimum, param.maximum, param.step, param.defaultValue,
                          &param.current};
  }
  if (formula.type == kFormuIndicator) summary_.display = &formula.display;
}

// An unknown type or an empty list gives the default position.
FormuPosition CFormuEngine::GetHeadPosition(int32_t type) const {
  const Formuate::CFormuManage::FormuList* list = manage_.GetList(type);
  if (!list || list->empty()) return {};
  return {type, 0};
}

// Moves the position on after filling the summary. At the last formula it is reset to the default,
// so the caller still gets that formula and sees from the position that nothing follows.
const FormuSummary* CFormuEngine::GetNextFormu(FormuPosition& position) {
  const Formuate::CFormuManage::FormuList* list = manage_.GetList(position.type);
  if (!list || position.index >= list->size()) {
    position = {};
    return nullptr;
  }
  FillFormuInfo(*(*list)[position.index]);
  if (++position.index >= list->size()) position = {};
  return &summary_;
}

const FormuSummary* CFormuEngine::FindFormuInfo(int32_t type, std::string_view name) {
  // An empty name returns null without a search.
  const Formuate::CFormu* formula = name.empty() ? nullptr : manage_.Find(type, name);
  if (!formula) return nullptr;
  FillFormuInfo(*formula);
  return &summary_;
}

Formuate::CFormu* CFormuEngine::FindFormu(int32_t type, std::string_view name) const {
  return manage_.Find(type, name);
}

const char* CFormuEngine::GetFormuHelpText(int32_t type, std::string_view name) const {
  const Formuate::CFormu* formula = manage_.Find(type, name);
  return formula ? formula->help.c_str() : nullptr;
}

bool CFormuEngine::EditFormu(int32_t type, std::string_view name) {
  Formuate::CFormu* formula = manage_.Find(type, name);
  // type + 4 is the dialog's modify mode, so a condition (2) opens in mode 6. Without a dialog
  // object or a matching formula the answer is false, the same as a dialog not closed with OK.
  return formula && dialogs_ && dialogs_->EditFormu(*this, type + 4, *formula);
}

bool CFormuEngine::EditFormuParams(int32_t type, std::string_view name) {
  return manage_.Find(type, name) && dialogs_ && dialogs_->EditFormuParams(*this, std::string(name));
}

// ---- execution --------------------------------------------------------------

namespace {

// The list a run mode reads: trading systems for their three modes.
int32_t ListOfRunType(int32_t type) {
  // Optimising and signal runs have no list of their own; 0 marks a mode that cannot run.
  switch (type) {
    case kFormuIndicator:
    case kFormuCondition:
    case kFormuColorKLine:
      return type;
    case kFormuTradingSystem:
    case kFormuOptimise:
    case kFormuSignals:
      return kFormuTradingSystem;
  }
  return 0;
}

// The scans of a trading system's signals, shared with the parameter
// search spread over threads.
using formu::ValueAt;
using formu::ScoreCloseToClose;
using formu::ScoreOpenToOpen;

}  // namespace

// The result's buffer is kept for the next run.
void CFormuEngine::FreeResult() {
  result_.type = FormuValue::kNone;
  result_.elements.clear();
}

bool CFormuEngine::Prepare(int32_t type, std::string_view name) {
  const int32_t listType = ListOfRunType(type);
  if (listType == 0) return Fail(kErrUnsupportedType, 0);
  Formuate::CFormu* formula = manage_.Find(listType, name);
  if (!formula) return Fail(kErrFormulaNotFound, 0);

  // The mode belongs to the key because the same text compiles differently by mode, for example in
  // line styles and the colour K-line look-back.
  if (compiledName_ == name && compiledMode_ == type && compiledRevision_ == manage_.GetRevision()) {
    // Same formula again (another stock): only the parameter values change.
    if (type == kFormuIndicator || type == kFormuCondition || type == kFormuTradingSystem) {
      // The parameters were entered in the formula's order, so walking both lists together pairs
      // them up.
      size_t k = 0;
      for (auto& variable : variables_) {
        if (variable->kind != FormuVariable::kParameter) continue;
        if (k >= formula->params.size()) break;
        variable->param.current = formula->params[k++]->current;
      }
    }
  } else {
    compileMode_ = type;
    if (!Compile(*formula)) return false;
  }
  return true;
}

bool CFormuEngine::Execute(int32_t type, std::string_view name, const FormuValue*& result) {
  FreeResult();
  if (!Prepare(type, name)) return false;
  // An indicator runs even on fewer bars than its longest window; the other modes refuse.
  if (type != kFormuIndicator && barCount_ < lookBack_) return Fail(kErrTooFewBars, 0);
  // Optimising evaluates the program itself, once for each combination, so a run here would be
  // wasted.
  if (type != kFormuOptimise && !EvalStatements()) return Fail(kErrEvaluation, 0);
  if (!BuildResult(type)) return false;
  // The caller gets a pointer to the engine's own result, which the next Execute overwrites. On
  // failure the caller's pointer is left unchanged.
  result = &result_;
  return true;
}

bool CFormuEngine::BuildResult(int32_t type) {
  const std::vector<int32_t>& finals = program_.finals;
  const int32_t bars = barCount_;
  switch (type) {
    case kFormuIndicator:
    case kFormuColorKLine:
    case kFormuSignals: {
      // Each final statement fills one block of `bars` elements.
      const size_t outputs = finals.size();
      double* blocks = result_.SetSeries(outputs * bars);
      for (size_t t = 0; t < outputs; ++t) {
        const FormuValue& statement = run_.Value(finals[t]);
        // With 100 bars, the second final's value for bar i is element 100 + i.
        double* block = blocks + t * bars;
        for (int32_t i = 0; i < bars; ++i) block[i] = ValueAt(statement, i);
      }
      return true;
    }
    case kFormuCondition: {
      if (finals.empty()) return Fail(kErrNoConditionFinal, 0);
      const FormuValue& condition = run_.Value(finals.front());
      if (condition.elements.empty()) return Fail(kErrNoHistory, 0);
      // Only the last bar decides; anything other than 0 counts as met.
      result_.SetScalar(condition.elements.back() != 0 ? 1.0 : 0.0);
      result_.type = FormuValue::kWhole;
      return true;
    }
    case kFormuTradingSystem: {
      if (finals.size() < 2) return Fail(kErrFinalCount, 0);
      const FormuValue& buy = run_.Value(finals.front());
      const FormuValue& sell = run_.Value(finals.back());
      double factor = 1, trades = 0;
      ScoreOpenToOpen(buy, sell, run_.Value(kOpen).elements, run_.Value(kClose).elements, bars, false, factor,
                      trades);
      double* profit = result_.SetSeries(2);
      // The factor starts at 1, so 1.25 is reported as a profit of 0.25.
      profit[0] = factor - 1;
      profit[1] = trades;
      return true;
    }
    case kFormuOptimise:
      return Optimise();
  }
  return Fail(kErrUnsupportedType, 0);
}

// Steps the parameters through their ranges like an odometer (the first
// parameter fastest) and keeps the combination with the highest factor.
bool CFormuEngine::Optimise() {
  const std::vector<int32_t>& finals = program_.finals;
  if (finals.size() < 2) return Fail(kErrFinalCount, 0);
  std::vector<FormuParamBlock*> params;
  for (auto& variable : variables_)
    if (variable->kind == FormuVariable::kParameter) params.push_back(&variable->param);
  if (params.empty()) return Fail(kErrNoParameters, 0);

  const int32_t bars = barCount_;
  // Element 0 is the profit, element 1 the number of trades, and parameter k is at element k + 2.
  FormuValue best = FormuValue::Series(params.size() + 2);
  for (size_t k = 0; k < params.size(); ++k) {
    // The search changes the engine's own copies of the parameters; the stored formula's values
    // are untouched.
    params[k]->current = params[k]->minimum;
    best.elements[k + 2] = params[k]->current;
  }
  if (!EvalStatements()) return false;
  // The run's values stay where they are from here on.
  const std::vector<double>& open = run_.Value(kOpen).elements;
  const std::vector<double>& close = run_.Value(kClose).elements;
  const FormuValue& buy = run_.Value(finals.front());
  const FormuValue& sell = run_.Value(finals.back());
  double bestFactor = 1, bestTrades = 0;
  ScoreOpenToOpen(buy, sell, open, close, bars, true, bestFactor, bestTrades);

  for (;;) {
    // The next combination; a step that is not above 0 keeps a parameter
    // at its minimum, so the search always ends.
    size_t k = 0;
    // With A from 1 to 3 by 1 and B from 5 to 10 by 5, the order is (1,5), (2,5), (3,5), (1,10)
    // and so on: A passes 3, returns to 1 and the loop carries on to B.
    for (; k < params.size(); ++k) {
      FormuParamBlock& param = *params[k];
      param.current += param.step;
      if (param.step > 0 && param.current <= param.maximum) break;
      param.current = param.minimum;
    }
    // Every parameter has wrapped back to its minimum, so all combinations have been tried.
    if (k == params.size()) break;
    if (!EvalStatements()) return false;
    double factor = 1, trades = 0;
    ScoreCloseToClose(buy, sell, close, bars, factor, trades);
    // Strictly greater, so of equal combinations the one tried first is kept.
    if (factor > bestFactor) {
      bestFactor = factor;
      bestTrades = trades;
      for (size_t p = 0; p < params.size(); ++p) best.elements[p + 2] = params[p]->current;
    }
  }
  best.elements[0] = bestFactor - 1;
  best.elements[1] = bestTrades;
  result_ = std::move(best);
  return true;
}

// Joins the conditions strictly from left to right, without AND binding tighter than OR: "A or B
// and C" is (A or B) and C, so values 1, 0, 0 give 0. Each entry's join links it to the next one,
// and the last entry's join is not read.
bool CFormuEngine::EvaluateConditions(const FormuCondition* conditions, int32_t count, const FormuValue*& result) {
  if (!conditions || count < 1) return false;
  bool acc = false;
  for (int32_t k = 0; k < count; ++k) {
    const FormuCondition& condition = conditions[k];
    // strnlen stops at the field's end, so a name that fills it needs no NUL.
    const std::string_view name(condition.name, strnlen(condition.name, sizeof condition.name));
    const FormuValue* run = nullptr;
    // Every condition is run even when the outcome is already settled, and one failure fails the
    // whole. Each run overwrites result_, so its value is taken out before the next.
    if (!Execute(kFormuCondition, name, run)) return false;
    const bool value = run->elements[0] != 0;
    if (k == 0) {
      acc = value;
    } else if (conditions[k - 1].join == 0) {
      acc = acc && value;
    } else if (conditions[k - 1].join == 1) {
      acc = acc || value;
    }
  }
  // The last run left result_ as a single value, which now receives the joined answer.
  result_.elements[0] = acc ? 1 : 0;
  result = &result_;
  return true;
}
