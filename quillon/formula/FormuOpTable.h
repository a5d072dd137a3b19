// The formula language's operator and function table and its line-style
// keywords: constant data shared by the compiler and the evaluator.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

// One row: a name of up to 7 characters (NUL-padded to 8), an identifier,
// a priority group (a higher group binds tighter) and an argument count.
struct FormuOpRecord {
  char name[8];
  int32_t id;
  int32_t group;
  int32_t arity;
};

// Identifiers of the rows; each is its row number plus one.
enum FormuOpId : int32_t {
  kOpNone = 0,  // the bottom marker of the operator stack and the end token
  kOpComma = 1,
  kOpSemicolon,
  kOpOr,
  kOpAnd,
  kOpNot,
  kOpLess,
  kOpLessEqual,
  kOpGreater,
  kOpGreaterEqual,
  kOpEqual,
  kOpNotEqual,
  kOpPlus,
  kOpMinus,
  kOpMultiply,
  kOpDivide,
  kOpRemainder,
  kFnDay,
  kFnWeek,
  kFnMonth,
  kFnYear,
  kFnMax,
  kFnMin,
  kFnReverse,
  kFnAbs,
  kFnLog,
  kFnSgn,
  kFnLn,
  kFnPower,
  kFnExp,
  kFnSqrt,
  kFnSum,
  kFnRef,
  kFnHhv,
  kFnLlv,
  kFnMa,
  kFnSma,
  kFnEma,
  kFnIsUp,
  kFnIsDown,
  kFnIsEqual,
  kFnCross,
  kFnCount,
  kFnIf,
  kFnStd,
  kFnStdp,
  kFnVar,
  kFnVarp,
  kFnAvedev,
  kFnDevsq,
  kFnSar,
  kFnSub1,
};

// Rows 0-15 are punctuation and operators, matched character by character;
// rows 16-50 are the function names.
inline constexpr int kFormuOpCount = 51;
inline constexpr int kFormuFirstFunctionRow = 16;

inline constexpr FormuOpRecord FormuOpTable[kFormuOpCount] = {
    {",", kOpComma, 1, 0},          {";", kOpSemicolon, 2, 0},
    {"||", kOpOr, 3, 2},            {"&&", kOpAnd, 4, 2},
    {"!", kOpNot, 5, 1},            {"<", kOpLess, 6, 2},
    {"<=", kOpLessEqual, 6, 2},     {">", kOpGreater, 6, 2},
    {">=", kOpGreaterEqual, 6, 2},  {"==", kOpEqual, 6, 2},
    {"!=", kOpNotEqual, 6, 2},      {"+", kOpPlus, 12, 2},
    {"-", kOpMinus, 12, 2},         {"*", kOpMultiply, 14, 2},
    {"/", kOpDivide, 14, 2},        {"%", kOpRemainder, 14, 2},
    {"DAY", kFnDay, 17, 0},         {"WEEK", kFnWeek, 17, 0},
    {"MONTH", kFnMonth, 17, 0},     {"YEAR", kFnYear, 17, 0},
    {"MAX", kFnMax, 21, 2},         {"MIN", kFnMin, 21, 2},
    {"REVERSE", kFnReverse, 21, 1}, {"ABS", kFnAbs, 21, 1},
    {"LOG", kFnLog, 21, 1},         {"SGN", kFnSgn, 21, 1},
    {"LN", kFnLn, 21, 1},           {"POWER", kFnPower, 21, 2},
    {"EXP", kFnExp, 21, 1},         {"SQRT", kFnSqrt, 21, 1},
    {"SUM", kFnSum, 21, 2},         {"REF", kFnRef, 21, 2},
    {"HHV", kFnHhv, 21, 2},         {"LLV", kFnLlv, 21, 2},
    {"MA", kFnMa, 21, 2},           {"SMA", kFnSma, 36, 3},
    {"EMA", kFnEma, 21, 2},         {"ISUP", kFnIsUp, 21, 0},
    {"ISDOWN", kFnIsDown, 21, 0},   {"ISEQUAL", kFnIsEqual, 21, 0},
    {"CROSS", kFnCross, 21, 2},     {"COUNT", kFnCount, 21, 2},
    {"IF", kFnIf, 21, 3},           {"STD", kFnStd, 21, 2},
    {"STDP", kFnStdp, 21, 2},       {"VAR", kFnVar, 21, 2},
    {"VARP", kFnVarp, 21, 2},       {"AVEDEV", kFnAvedev, 21, 2},
    {"DEVSQ", kFnDevsq, 21, 2},     {"SAR", kFnSar, 21, 3},
    {"SUB1", kFnSub1, 21, 2},
};

namespace formu_detail {
constexpr bool IdsFollowRows() {
  for (int row = 0; row < kFormuOpCount; ++row)
    if (FormuOpTable[row].id != row + 1) return false;
  return true;
}
}  // namespace formu_detail
static_assert(formu_detail::IdsFollowRows(), "identifiers run 1..51 in row order");
static_assert(sizeof(FormuOpRecord) == 20);

// Line styles of an indicator's final output: a keyword (NUL-padded to 16)
// and its style value.
struct LineStyleRecord {
  char keyword[16];
  int32_t style;
};

enum FormuLineStyle : int32_t {
  kLineStick = 0,   // a line
  kVolStick = 1,    // volume bars
  kColorStick = 2,  // bars coloured by sign
};

inline constexpr LineStyleRecord LineStyleTable[] = {
    {"LINESTICK", kLineStick},
    {"VOLSTICK", kVolStick},
    {"COLORSTICK", kColorStick},
};

// The row of the function named exactly `name` (rows 16-50), or -1.
int FindFormuFunction(std::string_view name);

// True for the functions whose second argument is a window length in bars:
// SUM, REF, HHV, LLV, MA, EMA, COUNT, STD, STDP, VAR, VARP, AVEDEV, DEVSQ.
bool IsFormuWindowFunction(int32_t id);

// The style of the line-style keyword `name`, or -1.
int32_t FindLineStyle(std::string_view name);
