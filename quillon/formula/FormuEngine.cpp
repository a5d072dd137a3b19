#include "quillon/formula/FormuEngine.h"

#include "quillon/formula/FormuFunctions.h"
#include "quillon/formula/FormuOpTable.h"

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

// The operator-stack token with an empty name, identifier 0 and priority
// 0: the bottom marker, and the token the end of the text produces.
std::unique_ptr<FormuNode> MakeBottomToken() { return std::make_unique<FormuNode>(); }

int32_t WholeBars(double window) {
  constexpr double kMax = 2147483647.0;
  return window >= kMax ? static_cast<int32_t>(kMax) : static_cast<int32_t>(window);
}

}  // namespace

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

// A value during evaluation: a variable's own value, borrowed so that a
// reference to a series costs no copy, or a value computed here.
class CFormuEngine::Operand {
 public:
  const FormuValue& Get() const { return borrowed_ ? *borrowed_ : owned_; }
  void Borrow(const FormuValue& value) { borrowed_ = &value; }
  FormuValue& Own() {
    borrowed_ = nullptr;
    return owned_;
  }
  FormuValue Take() && { return borrowed_ ? *borrowed_ : std::move(owned_); }

 private:
  const FormuValue* borrowed_ = nullptr;
  FormuValue owned_;
};

CFormuEngine::CFormuEngine() { AddBaseSeries(); }

CFormuEngine::~CFormuEngine() = default;

void CFormuEngine::AddBaseSeries() {
  static constexpr const char* kNames[kBaseSeriesCount] = {"OPEN", "HIGH", "LOW", "CLOSE", "VOLUME", "TIME"};
  for (const char* name : kNames) AppendVariable(name, FormuVariable::kBaseSeries).value = FormuValue::Series(0);
}

FormuVariable& CFormuEngine::AppendVariable(std::string_view name, int32_t kind) {
  auto variable = std::make_unique<FormuVariable>();
  variable->name = name;
  variable->index = GetVariableCount();
  variable->kind = kind;
  variables_.push_back(std::move(variable));
  return *variables_.back();
}

int32_t CFormuEngine::SetBarData(const FormuBar* bars, int32_t count) {
  if (!bars || count < 0) count = 0;
  const size_t n = static_cast<size_t>(count);
  double* series[kBaseSeriesCount];
  for (int32_t k = 0; k < kBaseSeriesCount; ++k) {
    FormuValue& value = variables_[k]->value;
    value.type = FormuValue::kReal;
    value.series = true;
    value.elements.resize(n);
    series[k] = value.elements.data();
  }
  for (size_t i = 0; i < n; ++i) {
    const FormuBar& bar = bars[i];
    series[kOpen][i] = bar.open;
    series[kHigh][i] = bar.high;
    series[kLow][i] = bar.low;
    series[kClose][i] = bar.close;
    series[kVolume][i] = bar.volume;
    series[kTime][i] = bar.time;
  }
  barCount_ = count;
  return count;
}

void CFormuEngine::ClearCompiled() {
  variables_.resize(kBaseSeriesCount);
  operators_.clear();
  operands_.clear();
}

void CFormuEngine::GetError(std::string& text, int32_t& position) const {
  text = errorText_;
  position = errorPosition_;
}

bool CFormuEngine::Fail(int32_t number, int32_t position, std::string_view prefix) {
  errorText_.assign(prefix);
  errorText_ += FormuErrorText(number);
  errorPosition_ = position;
  return false;
}

// ---- compilation ------------------------------------------------------------

bool CFormuEngine::TestCompile(int32_t mode, Formuate::CFormu& formula) {
  compileMode_ = mode;
  const bool ok = Compile(formula);
  compiledName_.clear();  // the edit dialog's formula is a temporary copy
  return ok;
}

bool CFormuEngine::Compile(Formuate::CFormu& formula) {
  ClearCompiled();
  compiledName_.clear();
  compiledMode_ = 0;
  errorText_.clear();
  errorPosition_ = 0;
  lookBack_ = 1;
  depth_ = 0;
  statementOpen_ = false;
  expectOperand_ = false;
  operators_.push_back(MakeBottomToken());
  for (const auto& param : formula.params)
    AppendVariable(param->name, FormuVariable::kParameter).param = {
        param->current, param->defaultValue, param->minimum, param->maximum, param->step};

  source_ = formula.source;
  scanner_ = FormuScanner(source_);
  const bool parsed = Parse();
  operators_.clear();
  operands_.clear();
  if (!parsed) return false;

  const std::vector<int32_t> finalIndices = FinalStatements();
  const int finals = static_cast<int>(finalIndices.size());
  if (formula.type == kFormuIndicator && finals >= 1) {
    formula.display.outputs.assign(finals, FormuOutput{});
    for (int k = 0; k < finals; ++k) {
      const FormuVariable& variable = *variables_[finalIndices[k]];
      FormuOutput& output = formula.display.outputs[k];
      variable.name.copy(output.name, sizeof output.name - 1);
      output.lineStyle = variable.lineStyle;
    }
  }
  bool countOk = false;
  switch (formula.type) {
    case kFormuIndicator: countOk = finals >= 1; break;
    case kFormuCondition:
    case kFormuColorKLine: countOk = finals == 1; break;
    case kFormuTradingSystem: countOk = finals == 2; break;
  }
  if (!countOk) return Fail(kErrFinalCount);

  compiledName_ = formula.name;
  compiledMode_ = compileMode_;
  compiledRevision_ = manage_.GetRevision();
  return true;
}

std::unique_ptr<FormuNode> CFormuEngine::MakeOperator(int row) {
  auto node = std::make_unique<FormuNode>();
  node->token.kind = FormuToken::kOperator;
  node->token.op = FormuOpTable[row];
  node->token.op.group += kDepthPriority * depth_;
  node->arity = node->token.op.arity;
  return node;
}

// One unit at a time: operands go on the operand stack; an operator first
// reduces every operator on the stack that binds at least as tightly.
bool CFormuEngine::Parse() {
  for (;;) {
    scanner_.SkipBlanks();
    std::unique_ptr<FormuNode> token;
    if (scanner_.AtDigit()) {
      auto node = std::make_unique<FormuNode>();
      node->token.kind = FormuToken::kConstant;
      node->token.constant = scanner_.ReadNumber();
      operands_.push_back(std::move(node));
      expectOperand_ = false;
      continue;
    }
    if (scanner_.AtEnd()) {
      token = MakeBottomToken();
    } else if (scanner_.Current() == '(') {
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
      if (!ParseName(token)) return false;
      if (!token) continue;  // a statement's start, an operand or a line style
    } else {
      const int row = scanner_.ReadOperator();
      if (row < 0) return Fail(kErrUnknownName);
      token = MakeOperator(row);
      const int32_t id = token->token.op.id;
      if ((id == kOpPlus || id == kOpMinus) && expectOperand_) token->arity = token->token.op.arity = 1;
      expectOperand_ = id == kOpComma;
    }

    bool finished = false;
    if (!Reduce(*token, finished)) return false;
    if (finished) return true;
    switch (token->token.op.id) {
      case kOpSemicolon:
        if (!CloseStatement()) return false;
        scanner_.SkipBlanks();
        if (scanner_.AtEnd()) return true;
        break;
      case kOpComma:
        break;
      default:
        operators_.push_back(std::move(token));
    }
  }
}

// A name starts a statement (before ":=" or "="), sets a line style, calls
// a function or refers to a variable. `token` receives a function's
// operator token and stays empty otherwise.
bool CFormuEngine::ParseName(std::unique_ptr<FormuNode>& token) {
  const std::string_view name = scanner_.ReadName();
  if (name.size() > kMaxNameLength) return Fail(kErrNameTooLong);

  int32_t mark = 0;
  const FormuScanner::StatementMark statement = scanner_.PeekStatementMark(&mark);
  if (statement != FormuScanner::StatementMark::kNone) {
    const bool intermediate = statement == FormuScanner::StatementMark::kIntermediate;
    if (statementOpen_) return Fail(intermediate ? kErrIntermediate : kErrFinal, mark);
    AppendVariable(name, intermediate ? FormuVariable::kIntermediate : FormuVariable::kFinal);
    scanner_.MoveTo(mark + (intermediate ? 2 : 1));
    expectOperand_ = true;
    statementOpen_ = true;
    return true;
  }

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

  const int row = FindFormuFunction(name);
  if (row >= 0) {
    token = MakeOperator(row);
    expectOperand_ = false;
    return true;
  }

  // The statement being defined is the last entry and cannot refer to
  // itself; the first match wins.
  for (size_t k = 0; k + 1 < variables_.size(); ++k) {
    if (variables_[k]->name != name) continue;
    if (compileMode_ == kFormuTradingSystem && variables_.size() <= kBaseSeriesCount)
      return Fail(kErrNoStatement);
    auto node = std::make_unique<FormuNode>();
    node->token.kind = FormuToken::kVariable;
    node->token.variable = static_cast<int32_t>(k);
    operands_.push_back(std::move(node));
    expectOperand_ = false;
    return true;
  }
  return Fail(kErrUnknownName);
}

bool CFormuEngine::Reduce(const FormuNode& token, bool& finished) {
  while (token.token.Priority() <= operators_.back()->token.Priority()) {
    if (operators_.back()->token.op.id == kOpNone) {
      // Only the end of the text reaches the bottom marker.
      if (depth_ != 0 || operands_.size() != 1) return Fail(kErrParenthesisOrOperand);
      if (!statementOpen_) return Fail(kErrNoStatement);
      variables_.back()->root = std::move(operands_.back());
      operands_.clear();
      finished = true;
      return true;
    }
    std::unique_ptr<FormuNode> op = std::move(operators_.back());
    operators_.pop_back();
    if (operands_.size() < static_cast<size_t>(op->arity)) return Fail(kErrOperandCount);
    if (!CheckWindow(*op)) return false;
    for (int32_t k = op->arity - 1; k >= 0; --k) {
      op->args[k] = std::move(operands_.back());
      operands_.pop_back();
    }
    operands_.push_back(std::move(op));
  }
  return true;
}

// The window argument of a window function (the topmost operand) must be a
// constant or a parameter of at least 1 (SUM also takes the constant 0: it
// sums from the first bar); a constant or parameter window raises the
// look-back.
bool CFormuEngine::CheckWindow(const FormuNode& function) {
  const int32_t id = function.token.op.id;
  if (!IsFormuWindowFunction(id)) return true;
  const std::string_view name = function.token.op.name;
  const FormuToken& window = operands_.back()->token;
  double bars = 0;
  if (window.kind == FormuToken::kConstant) {
    if (window.constant < 1 && !(id == kFnSum && window.constant == 0))
      return Fail(kErrWindowConstant, scanner_.Position(), name);
    bars = window.constant;
  } else if (window.kind == FormuToken::kVariable) {
    const FormuVariable& variable = *variables_[window.variable];
    if (variable.kind != FormuVariable::kParameter) return true;
    if (variable.param.current < 1) return Fail(kErrWindowParameter, scanner_.Position(), name);
    bars = compileMode_ == kFormuColorKLine ? variable.param.maximum : variable.param.current;
  } else {
    return Fail(kErrWindowParameter, scanner_.Position(), name);
  }
  if (bars > lookBack_) lookBack_ = WholeBars(bars);
  return true;
}

bool CFormuEngine::CloseStatement() {
  if (operators_.size() != 1 || depth_ != 0 || operands_.size() != 1 || !statementOpen_)
    return Fail(kErrFinal);
  variables_.back()->root = std::move(operands_.back());
  operands_.pop_back();
  statementOpen_ = false;
  return true;
}

// ---- evaluation -------------------------------------------------------------

bool CFormuEngine::EvalStatements() {
  for (size_t k = kBaseSeriesCount; k < variables_.size(); ++k) {
    FormuVariable& variable = *variables_[k];
    if (variable.kind == FormuVariable::kIntermediate || variable.kind == FormuVariable::kFinal)
      variable.value = FormuValue();
  }
  for (size_t k = kBaseSeriesCount; k < variables_.size(); ++k) {
    FormuVariable& variable = *variables_[k];
    if (variable.kind != FormuVariable::kIntermediate && variable.kind != FormuVariable::kFinal) continue;
    Operand result;
    if (!variable.root || !Evaluate(*variable.root, result)) return false;
    variable.value = std::move(result).Take();
  }
  return true;
}

bool CFormuEngine::EvalNode(const FormuNode& node, FormuValue& out) {
  Operand result;
  if (!Evaluate(node, result)) return false;
  out = std::move(result).Take();
  return out.HasValue();
}

bool CFormuEngine::Evaluate(const FormuNode& node, Operand& out) {
  const FormuToken& token = node.token;
  if (token.kind == FormuToken::kConstant) {
    out.Own() = FormuValue::Scalar(token.constant);
    return true;
  }
  if (token.kind == FormuToken::kVariable) {
    const FormuVariable& variable = *variables_[token.variable];
    if (variable.kind == FormuVariable::kParameter) {
      out.Own() = FormuValue::Scalar(variable.param.current);
      return true;
    }
    out.Borrow(variable.value);
    return variable.value.HasValue();
  }

  Operand args[3];
  for (int32_t k = node.arity - 1; k >= 0; --k)
    if (!node.args[k] || !Evaluate(*node.args[k], args[k])) return false;
  FormuValue& result = out.Own();
  const int32_t id = token.op.id;
  switch (node.arity) {
    case 0: return EvalNullary(id, result);
    case 1: return EvalUnary(args[0].Get(), id, result);
    case 2: return EvalBinary(args[0].Get(), args[1].Get(), id, result);
    case 3: return EvalTernary(args[0].Get(), args[1].Get(), args[2].Get(), id, result);
  }
  return false;
}

formu::BaseSeries CFormuEngine::Base() const {
  return {variables_[kOpen]->value, variables_[kHigh]->value, variables_[kLow]->value,
          variables_[kClose]->value, variables_[kTime]->value};
}

bool CFormuEngine::EvalNullary(int32_t id, FormuValue& out) {
  return formu::Nullary(id, Base(), out) && out.HasValue();
}

bool CFormuEngine::EvalUnary(const FormuValue& arg, int32_t id, FormuValue& out) {
  return formu::Unary(id, arg, out) && out.HasValue();
}

bool CFormuEngine::EvalBinary(const FormuValue& arg1, const FormuValue& arg2, int32_t id, FormuValue& out) {
  return formu::Binary(id, arg1, arg2, out) && out.HasValue();
}

bool CFormuEngine::EvalTernary(const FormuValue& arg1, const FormuValue& arg2, const FormuValue& arg3,
                               int32_t id, FormuValue& out) {
  return formu::Ternary(id, arg1, arg2, arg3, Base(), out) && out.HasValue();
}

// ---- stored formulas --------------------------------------------------------

void CFormuEngine::FillFormuInfo(const Formuate::CFormu& formula) {
  summary_ = FormuSummary();
  summary_.name = formula.name.c_str();
  summary_.description = formula.description.c_str();
  summary_.type = formula.type;
  const size_t count = std::min<size_t>(formula.params.size(), FormuSummary::kMaxParams);
  summary_.paramCount = static_cast<int32_t>(count);
  for (size_t k = 0; k < count; ++k) {
    Formuate::CParam& param = *formula.params[k];
    summary_.params[k] = {param.name.c_str(), param.minimum, param.maximum, param.step, param.defaultValue,
                          &param.current};
  }
  if (formula.type == kFormuIndicator) summary_.display = &formula.display;
}

FormuPosition CFormuEngine::GetHeadPosition(int32_t type) const {
  const Formuate::CFormuManage::FormuList* list = manage_.GetList(type);
  if (!list || list->empty()) return {};
  return {type, 0};
}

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

// ---- execution --------------------------------------------------------------

namespace {

// The list a run mode reads: trading systems for their three modes.
int32_t ListOfRunType(int32_t type) {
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

// Element i of a statement's value; a single value counts on every bar.
inline double At(const FormuValue& value, int32_t i) { return value.series ? value.elements[i] : value.elements[0]; }

// The profit scan of a trading system. A completed trade buys at the open
// after the buy bar and sells at the open after the sell bar, or at the
// close when the sell falls on the last bar; a buy left open is valued at
// the last close without counting as a trade. `firstRun` scores the first
// combination of an optimisation, which values a sell before the last bar
// against the close after the buy bar.
void ScoreOpenToOpen(const FormuValue& buy, const FormuValue& sell, const std::vector<double>& open,
                     const std::vector<double>& close, int32_t bars, bool firstRun, double& factor,
                     double& trades) {
  const int32_t last = bars - 1;
  for (int32_t i = 0; i < bars; ++i) {
    if (At(buy, i) == 0) continue;
    int32_t j = i + 1;
    while (j < bars && At(sell, j) == 0) ++j;
    if (j >= bars) {
      if (i != last) factor *= close[last] / open[i + 1];
      return;
    }
    if (j < last)
      factor *= open[j + 1] / (firstRun ? close[i + 1] : open[i + 1]);
    else
      factor *= close[j] / open[i + 1];
    trades += 1;
    i = j;  // the scan goes on after the sell bar
  }
}

// The close-to-close scan of the later combinations of an optimisation:
// only completed trades count.
void ScoreCloseToClose(const FormuValue& buy, const FormuValue& sell, const std::vector<double>& close,
                       int32_t bars, double& factor, double& trades) {
  for (int32_t i = 0; i < bars; ++i) {
    if (At(buy, i) == 0) continue;
    int32_t j = i + 1;
    while (j < bars && At(sell, j) == 0) ++j;
    if (j >= bars) return;
    factor *= close[j] / close[i];
    trades += 1;
    i = j;
  }
}

}  // namespace

void CFormuEngine::FreeResult() { result_ = FormuValue(); }

std::vector<int32_t> CFormuEngine::FinalStatements() const {
  std::vector<int32_t> finals;
  for (const auto& variable : variables_)
    if (variable->kind == FormuVariable::kFinal) finals.push_back(variable->index);
  return finals;
}

int32_t CFormuEngine::ParameterCount() const {
  int32_t count = 0;
  for (const auto& variable : variables_) count += variable->kind == FormuVariable::kParameter;
  return count;
}

// Finds the formula and makes its compiled state current for the type.
bool CFormuEngine::PrepareRun(int32_t type, std::string_view name) {
  const int32_t listType = ListOfRunType(type);
  if (listType == 0) return Fail(kErrUnsupportedType, 0);
  Formuate::CFormu* formula = manage_.Find(listType, name);
  if (!formula) return Fail(kErrFormulaNotFound, 0);

  if (compiledName_ == name && compiledMode_ == type && compiledRevision_ == manage_.GetRevision()) {
    // Same formula again (another stock): only the parameter values change.
    if (type == kFormuIndicator || type == kFormuCondition || type == kFormuTradingSystem) {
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
  if (type != kFormuIndicator && barCount_ < lookBack_) return Fail(kErrTooFewBars, 0);
  return true;
}

bool CFormuEngine::Execute(int32_t type, std::string_view name, const FormuValue*& result) {
  FreeResult();
  if (!PrepareRun(type, name)) return false;
  if (type != kFormuOptimise && !EvalStatements()) return Fail(kErrEvaluation, 0);
  if (!BuildResult(type)) return false;
  result = &result_;
  return true;
}

bool CFormuEngine::BuildResult(int32_t type) {
  const std::vector<int32_t> finals = FinalStatements();
  const int32_t bars = barCount_;
  switch (type) {
    case kFormuIndicator:
    case kFormuColorKLine:
    case kFormuSignals: {
      // Each final statement fills one block of `bars` elements.
      const size_t outputs = finals.size();
      FormuValue value = FormuValue::Series(outputs * bars);
      for (size_t t = 0; t < outputs; ++t) {
        const FormuValue& statement = variables_[finals[t]]->value;
        double* block = value.elements.data() + t * bars;
        for (int32_t i = 0; i < bars; ++i) block[i] = At(statement, i);
      }
      result_ = std::move(value);
      return true;
    }
    case kFormuCondition: {
      if (finals.empty()) return Fail(kErrNoConditionFinal, 0);
      const FormuValue& condition = variables_[finals.front()]->value;
      if (condition.elements.empty()) return Fail(kErrNoHistory, 0);
      result_ = {FormuValue::kWhole, false, {condition.elements.back() != 0 ? 1.0 : 0.0}};
      return true;
    }
    case kFormuTradingSystem: {
      if (finals.size() < 2) return Fail(kErrFinalCount, 0);
      const FormuValue& buy = variables_[finals.front()]->value;
      const FormuValue& sell = variables_[finals.back()]->value;
      double factor = 1, trades = 0;
      ScoreOpenToOpen(buy, sell, variables_[kOpen]->value.elements, variables_[kClose]->value.elements, bars,
                      false, factor, trades);
      result_ = FormuValue::Series(2);
      result_.elements = {factor - 1, trades};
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
  const std::vector<int32_t> finals = FinalStatements();
  if (finals.size() < 2) return Fail(kErrFinalCount, 0);
  std::vector<FormuParamBlock*> params;
  for (auto& variable : variables_)
    if (variable->kind == FormuVariable::kParameter) params.push_back(&variable->param);
  if (params.empty()) return Fail(kErrNoParameters, 0);

  const int32_t bars = barCount_;
  const std::vector<double>& open = variables_[kOpen]->value.elements;
  const std::vector<double>& close = variables_[kClose]->value.elements;
  const FormuValue& buy = variables_[finals.front()]->value;
  const FormuValue& sell = variables_[finals.back()]->value;

  FormuValue best = FormuValue::Series(params.size() + 2);
  for (size_t k = 0; k < params.size(); ++k) {
    params[k]->current = params[k]->minimum;
    best.elements[k + 2] = params[k]->current;
  }
  if (!EvalStatements()) return false;
  double bestFactor = 1, bestTrades = 0;
  ScoreOpenToOpen(buy, sell, open, close, bars, true, bestFactor, bestTrades);

  for (;;) {
    // The next combination; a step that is not above 0 keeps a parameter
    // at its minimum, so the search always ends.
    size_t k = 0;
    for (; k < params.size(); ++k) {
      FormuParamBlock& param = *params[k];
      param.current += param.step;
      if (param.step > 0 && param.current <= param.maximum) break;
      param.current = param.minimum;
    }
    if (k == params.size()) break;
    if (!EvalStatements()) return false;
    double factor = 1, trades = 0;
    ScoreCloseToClose(buy, sell, close, bars, factor, trades);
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

bool CFormuEngine::EvaluateConditions(const FormuCondition* conditions, int32_t count, const FormuValue*& result) {
  if (!conditions || count < 1) return false;
  bool acc = false;
  for (int32_t k = 0; k < count; ++k) {
    const FormuCondition& condition = conditions[k];
    const std::string_view name(condition.name, strnlen(condition.name, sizeof condition.name));
    const FormuValue* run = nullptr;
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
  result_.elements[0] = acc ? 1 : 0;
  result = &result_;
  return true;
}
