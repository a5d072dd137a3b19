#include "quillon/formula/FormuEngine.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

Formuate::CParam Param(const char* name, float current, float maximum = 100) {
  return {name, 1, maximum, 1, current, current};
}

Formuate::CFormu Formula(std::string source, int32_t type = kFormuIndicator, std::vector<Formuate::CParam> params = {}) {
  Formuate::CFormu formula;
  formula.name = "T";
  formula.type = type;
  formula.source = std::move(source);
  for (const Formuate::CParam& param : params) formula.params.push_back(std::make_unique<Formuate::CParam>(param));
  return formula;
}

bool TestCompile(CFormuEngine& engine, int32_t mode, Formuate::CFormu formula) {
  return engine.TestCompile(mode, formula);
}

bool Compile(CFormuEngine& engine, Formuate::CFormu formula) { return engine.Compile(formula); }

const FormuVariable* FindStatement(const CFormuEngine& engine, const std::string& name) {
  for (int32_t k = CFormuEngine::kBaseSeriesCount; k < engine.GetVariableCount(); ++k) {
    const FormuVariable& variable = engine.GetVariable(k);
    if (variable.name == name && variable.kind != FormuVariable::kParameter) return &variable;
  }
  return nullptr;
}

struct CompileCase {
  const char* source;
  int32_t error;     // 0: compiles
  int32_t position;  // of the error
  const char* prefix = "";  // function name in front of a window error
  int32_t mode = kFormuIndicator;
  bool withParams = true;  // N = 14 and Z = 0
};

// Compile errors and their positions (bytes from the start of the text).
TEST(FormuCompile, TextsAgainstErrorAndPosition) {
  const CompileCase cases[] = {
      {"VOLUME0=VOLUME,VOLSTICK;", 0, 0},
      {"WR = -100*(HHV(HIGH,N)-CLOSE)/(HHV(HIGH,N)-LLV(LOW,N))", 0, 0},
      {"LC:=REF(CLOSE,1);\r\n X = LC+1;  \n", 0, 0},
      {"MA = CROSS(MA(CLOSE,5),MA(CLOSE,10));", 0, 0},
      {"X=IF(HIGH>0 && HIGH>LOW,HIGH,0)+CROSS(-100,CLOSE)+IF(ISDOWN,-VOLUME,0);", 0, 0},
      {"X=(CLOSE==OPEN) && (HIGH != LOW);", 0, 0},
      {"X=CLOSE%2+POWER(CLOSE,2);", 0, 0},
      {"X=SUM(CLOSE,0);", 0, 0},
      {"X=MA(CLOSE,Y);", 127, 12},  // Y is nothing yet
      {"A1234567890123456789=1;", 120, 20},
      {"A123456789012345678=1;", 0, 0},
      {"A=A+1;", 127, 3},  // a statement cannot refer to itself
      {"X=CLOSE=OPEN;", 122, 7},
      {"X:=CLOSE := OPEN;", 121, 9},
      {"X=1;Y:=X=3;", 122, 8},
      {"1;", 122, 2},
      {"", 124, 0},
      {"  \n", 124, 3},
      {"X=1 2", 124, 5},
      {"X=MA(CLOSE,5", 124, 12},
      {"X=1);", 123, 4},
      {"X=2*-3;", 126, 5},
      {"X=MA(CLOSE);", 126, 12},
      {"X=CLOSE&1;", 127, 7},
      {"X=CLOSE|1;", 127, 7},
      {"X=收盘;", 127, 2},
      {"X=1e5;", 127, 5},
      {"X=[1];", 127, 2},
      {"X=.5;", 127, 2},
      {"X=MA(CLOSE,0);", 148, 14, "MA"},
      {"X=MA(CLOSE,0.5);", 148, 16, "MA"},
      {"X=COUNT(CLOSE,-1);", 149, 18, "COUNT"},
      {"X=HHV(CLOSE,5-1);", 149, 17, "HHV"},
      {"X=MA(CLOSE,Z);", 149, 14, "MA"},  // Z is 0
      {"X=CLOSE,VOLSTICK;", 127, 16, "", kFormuCondition},  // styles only in indicators
      {"X:=CLOSE,VOLSTICK;", 122, 17},  // only a final statement is drawn
      // A trading system refers to nothing before its first statement or
      // parameter.
      {"CLOSE+1;X=1;", 125, 5, "", kFormuTradingSystem, false},
      {"CLOSE+1;X=1;", 122, 8, "", kFormuTradingSystem, true},
      {"X=CLOSE;", 0, 0, "", kFormuTradingSystem, false},
  };
  for (const CompileCase& c : cases) {
    SCOPED_TRACE(c.source);
    CFormuEngine engine;
    const int32_t type = c.mode == kFormuTradingSystem ? kFormuCondition : c.mode;
    std::vector<Formuate::CParam> params;
    if (c.withParams) params = {Param("N", 14), Param("Z", 0)};
    const bool ok = TestCompile(engine, c.mode, Formula(c.source, type, params));
    EXPECT_EQ(ok, c.error == 0);
    if (c.error == 0) continue;
    std::string text;
    int32_t position = -1;
    engine.GetError(text, position);
    EXPECT_EQ(text, std::string(c.prefix) + std::string(FormuErrorText(c.error)));
    EXPECT_EQ(position, c.position);
  }
}

TEST(FormuCompile, FinalStatementCountByType) {
  struct Case {
    const char* source;
    int32_t type;
    bool ok;
  } const cases[] = {
      {"A:=1;B:=2;", kFormuIndicator, false},   {"A:=1;B:=2;", kFormuCondition, false},
      {"A:=1;B:=2;", kFormuTradingSystem, false}, {"A:=1;B:=2;", kFormuColorKLine, false},
      {"A=1;B=2;C=3;", kFormuIndicator, true},  {"A=1;B=2;C=3;", kFormuTradingSystem, false},
      {"A=1;B=2;", kFormuTradingSystem, true},  {"A=1;B=2;", kFormuCondition, false},
      {"A=1;", kFormuColorKLine, true},          {"A=1;", 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " type " + std::to_string(c.type));
    CFormuEngine engine;
    engine.SetCompileMode(c.type);
    EXPECT_EQ(Compile(engine, Formula(c.source, c.type)), c.ok);
    if (!c.ok) {
      EXPECT_EQ(engine.GetErrorText(), FormuErrorText(kErrFinalCount));
    }
    EXPECT_EQ(engine.GetCompiledName(), c.ok ? "T" : "");
  }
}

TEST(FormuCompile, VariablesStylesAndLookBack) {
  CFormuEngine engine;
  ASSERT_TRUE(TestCompile(engine, 
      kFormuIndicator, Formula("LC:=REF(CLOSE,1); DIFF = MA(CLOSE,26)-MA(LC,60); MACD = DIFF, COLORSTICK; "
                               "V=HHV(HIGH,N);",
                               kFormuIndicator, {Param("N", 14)})));
  // 6 built-in series, N, then the statements in text order.
  ASSERT_EQ(engine.GetVariableCount(), 11);
  EXPECT_EQ(engine.GetVariable(6).kind, FormuVariable::kParameter);
  EXPECT_EQ(engine.GetVariable(7).kind, FormuVariable::kIntermediate);
  EXPECT_EQ(engine.GetVariable(8).kind, FormuVariable::kFinal);
  EXPECT_EQ(engine.GetVariable(9).lineStyle, kColorStick);
  EXPECT_EQ(engine.GetVariable(8).lineStyle, kLineStick);
  EXPECT_EQ(engine.GetLookBack(), 60);
  EXPECT_TRUE(engine.GetCompiledName().empty());  // a test compilation is not remembered

  // A parameter window counts with its current value, or with its maximum
  // when compiling a colour K-line pattern.
  const auto withN = [](int32_t type) { return Formula("V=HHV(HIGH,N)+MA(CLOSE,5);", type, {Param("N", 30, 80)}); };
  engine.SetCompileMode(kFormuIndicator);
  ASSERT_TRUE(Compile(engine, withN(kFormuIndicator)));
  EXPECT_EQ(engine.GetLookBack(), 30);
  EXPECT_EQ(engine.GetCompiledName(), "T");
  engine.SetCompileMode(kFormuColorKLine);
  ASSERT_TRUE(Compile(engine, withN(kFormuColorKLine)));
  EXPECT_EQ(engine.GetLookBack(), 80);

  ASSERT_TRUE(TestCompile(engine, kFormuIndicator, Formula("X=SUM(CLOSE,0);")));
  EXPECT_EQ(engine.GetLookBack(), 1);

  // A failed compilation leaves the engine usable and nothing remembered.
  engine.SetCompileMode(kFormuIndicator);
  EXPECT_FALSE(Compile(engine, Formula("X=(1;")));
  EXPECT_TRUE(engine.GetCompiledName().empty());
  EXPECT_TRUE(TestCompile(engine, kFormuIndicator, Formula("X=1;")));
  EXPECT_EQ(engine.GetVariableCount(), 7);  // nothing left of the failed one
}

// The value of the formula's last final statement, evaluated without bars.
struct ScalarCase {
  const char* source;
  double value;
};

TEST(FormuEvaluate, OperatorsPrioritiesAndScalars) {
  const ScalarCase cases[] = {
      {"X=2+3*4", 14},
      {"X=(2+3)*4", 20},
      {"X=10-4-3", 3},
      {"X=8/2/2", 2},
      {"X=-2*3+1", -5},  // a leading minus negates the whole product
      {"X=-(2+3)", -5},
      {"X=+4", 4},
      {"X=!1>2", 1},  // "!" negates the whole comparison
      {"X=!0", 1},
      {"X=1>2 || 3>2", 1},
      {"X=1 && 0 || 1", 1},
      {"X=0 && 1 || 0", 0},
      {"X=1 || 0 && 0", 1},
      {"X=2 == 2", 1},
      {"X=2 != 2", 0},
      {"X=2<=2 && 2>=3", 0},
      {"X=5/0", 0},
      {"X=5%2", 0},
      {"X=POWER(2,3)", 0},
      {"X=CROSS(1,2)", 0},
      {"X=SUB1(1,2)", 0},
      {"X=IF(1,2,3)+IF(0,20,30)", 32},
      {"X=MAX(2,3)*MIN(2,3)", 6},
      {"X=ABS(-2)+REVERSE(3)+SGN(-7)+SGN(0)", -2},
      {"X=LOG(0)+LN(-1)+SQRT(-1)", 0},
      {"X=LOG(1000)+SQRT(16)", 7},
      {"X=0x10", 16},
      {"X=12.5", 12.5},
      {"X=20240131", 20240131},
      {"A:=2; B=A*A+A", 6},
      {"A:=1; A:=2; X=A", 1},  // the first statement of a name wins
      {"CLOSE:=2; X=CLOSE", 0},  // the built-in series wins: no bars, no value
  };
  for (const ScalarCase& c : cases) {
    SCOPED_TRACE(c.source);
    CFormuEngine engine;
    ASSERT_TRUE(TestCompile(engine, kFormuIndicator, Formula(c.source)));
    ASSERT_TRUE(engine.EvalStatements());
    const FormuValue& value = engine.GetValue(engine.GetVariableCount() - 1);
    if (std::string(c.source).find("CLOSE") != std::string::npos) {
      EXPECT_TRUE(value.series);
      EXPECT_EQ(value.Count(), 0);
      continue;
    }
    ASSERT_TRUE(value.IsScalar());
    EXPECT_DOUBLE_EQ(value.elements[0], c.value);
  }
}

TEST(FormuEvaluate, ParameterValues) {
  CFormuEngine engine;
  ASSERT_TRUE(TestCompile(engine, kFormuIndicator, Formula("X=N*2;", kFormuIndicator, {Param("N", 3)})));
  ASSERT_TRUE(engine.EvalStatements());
  const FormuValue& value = engine.GetValue(FindStatement(engine, "X")->index);
  EXPECT_TRUE(value.IsScalar());
  EXPECT_EQ(value.elements[0], 6);
  // A caller changes a parameter's current value between runs.
  engine.GetVariable(6).param.current = 5;
  ASSERT_TRUE(engine.EvalStatements());
  EXPECT_EQ(engine.GetValue(FindStatement(engine, "X")->index).elements[0], 10);
}

// Runs `body` on a thread of its own with a 1 MB stack.
void OnSmallStack(const std::function<void()>& body) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 1 << 20), 0);
  const auto start = [](void* function) -> void* {
    (*static_cast<const std::function<void()>*>(function))();
    return nullptr;
  };
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, start, const_cast<std::function<void()>*>(&body)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

std::string Repeat(std::string_view text, int times) {
  std::string repeated;
  for (int k = 0; k < times; ++k) repeated += text;
  return repeated;
}

// A statement for each term, each adding 1 to the one before.
std::string ChainedStatements(int terms) {
  std::string text = "A0:=CLOSE;";
  for (int k = 1; k < terms; ++k) text += "A" + std::to_string(k) + ":=A" + std::to_string(k - 1) + "+1;";
  return text + "X=A" + std::to_string(terms - 1) + ";";
}

// Formulas of 100,000 terms, nested, in a row or in as many statements,
// compile and run on a small stack: neither the compiler nor the
// evaluation recurses.
TEST(FormuEvaluate, HundredThousandTermsOnASmallStack) {
  constexpr int kTerms = 100000;
  const struct {
    std::string source;
    double value;  // of the last bar
  } cases[] = {
      {"X=1" + Repeat("+1", kTerms - 1), kTerms},
      {"X=" + Repeat("1+(", kTerms - 1) + "1" + Repeat(")", kTerms - 1), kTerms},
      {"X=" + Repeat("(", kTerms) + "1" + Repeat(")", kTerms), 1},
      {"X=" + Repeat("-(", kTerms) + "7" + Repeat(")", kTerms), 7},
      {"X=" + Repeat("MA(", kTerms) + "CLOSE" + Repeat(",1)", kTerms), 12},
      {"X=CLOSE" + Repeat("-CLOSE", kTerms - 1), 12 - 12.0 * (kTerms - 1)},
      {ChainedStatements(kTerms), 12 + kTerms - 1},
  };
  std::vector<FormuBar> bars(3);
  for (FormuBar& bar : bars) bar.close = 12;
  OnSmallStack([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.source.substr(0, 12));
      CFormuEngine engine;
      engine.SetBarData(bars.data(), static_cast<int32_t>(bars.size()));
      ASSERT_TRUE(TestCompile(engine, kFormuIndicator, Formula(c.source)));
      ASSERT_TRUE(engine.EvalStatements());
      EXPECT_EQ(engine.GetValue(engine.GetVariableCount() - 1).elements.back(), c.value);
    }
    // Unclosed, the same depth is a compile error.
    CFormuEngine engine;
    EXPECT_FALSE(TestCompile(engine, kFormuIndicator, Formula("X=" + Repeat("(", kTerms) + "1")));
    EXPECT_EQ(engine.GetErrorText(), FormuErrorText(kErrParenthesisOrOperand));
  });
}

// A number beyond the range of a double is infinite, as a C conversion
// reads it; one below it is 0.
TEST(FormuEvaluate, NumbersBeyondTheRangeOfADouble) {
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {Repeat("9", 400), HUGE_VAL},
      {"1" + Repeat("0", 308), 1e308},
      {"0x" + Repeat("1", 300), HUGE_VAL},
      {"0." + Repeat("0", 400) + "1", 0},
      {Repeat("0", 400) + "5", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 12));
    CFormuEngine engine;
    ASSERT_TRUE(TestCompile(engine, kFormuIndicator, Formula("X=" + c.text + ";")));
    ASSERT_TRUE(engine.EvalStatements());
    EXPECT_EQ(engine.GetValue(engine.GetVariableCount() - 1).elements[0], c.value);
  }
}

}  // namespace
