/*
 * Tests drive a curve the way its callers must: set the formula and records, feed the bars, then
 * Calculate, and build the output buffer where its bytes are read. The fixture's engine supplies
 * both the indicator records and the expected values. Layout tests read raw offsets, so a changed
 * field size or order in the record or buffer fails here even if the code still compiles.
 */
#include "quillon/techanalysis/TechAnalysisCurve.h"

#include "quillon/techanalysis/IndicatorOutput.h"
#include "testing/TechChartFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using techtest::AddFormula;
using techtest::MakeBars;

class CurveTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without its formulas.
  void SetUp() override { ASSERT_TRUE(techtest::LoadDefaultFormulas(engine)); }

  // A curve of the indicator, fed and calculated over the bars.
  void Prepare(CTechAnalysisCurve& curve, const char* name, const std::vector<KLineBar>& bars, int volumeMode = 0) {
    // The record comes from the engine's formula library, so the name must be loaded before this
    // helper is called.
    IndicatorRecord234 record = EmptyIndicatorRecord();
    ASSERT_TRUE(BuildIndicatorRecord(engine, name, record));
    curve.SetFormula(name, 1, &record);
    // The size is passed in bytes, not in bars.
    curve.SetBarData(bars.data(), static_cast<int32_t>(bars.size() * sizeof(KLineBar)));
    curve.Calculate(0, static_cast<int>(bars.size()), volumeMode);
  }

  CFormuEngine engine;
};

// Copies instead of casting the pointer, because fields such as the one at offset 42 are not
// aligned for a 4-byte read.
int32_t IntAt(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t U16At(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

TEST_F(CurveTest, MacdRecordByteForByte) {
  IndicatorRecord234 record = EmptyIndicatorRecord();
  ASSERT_TRUE(BuildIndicatorRecord(engine, "MACD", record));
  uint8_t bytes[234];
  std::memcpy(bytes, &record, sizeof(bytes));
  EXPECT_EQ(U16At(bytes + 0), kLineKindCurve);        // DIFF
  EXPECT_EQ(U16At(bytes + 2), kLineKindCurve);        // DEA
  EXPECT_EQ(U16At(bytes + 4), kLineKindColorStick);   // MACD, COLORSTICK
  EXPECT_EQ(U16At(bytes + 6), 0);
  // Sixteen 2-byte line kinds fill offsets 0 to 31, which puts this field at 32.
  EXPECT_EQ(IntAt(bytes + 32), 0);                    // not over the K-line
  EXPECT_EQ(U16At(bytes + 36), 3);
  EXPECT_EQ(IntAt(bytes + 38), 3);
  EXPECT_EQ(IntAt(bytes + 42), 9);  // the library's order: M, SHORT, LONG
  EXPECT_EQ(IntAt(bytes + 46), 12);
  EXPECT_EQ(IntAt(bytes + 50), 26);
  // The names field spans 64 bytes, 106 to 169, and the formula name follows at 170 with 32 bytes
  // up to 202.
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 106), "DIFF:DEA:MACD:");
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 170), "MACD");
  EXPECT_EQ(IntAt(bytes + 202), 0);

  IndicatorRecord234 ma = EmptyIndicatorRecord();
  ASSERT_TRUE(BuildIndicatorRecord(engine, "MA", ma));
  EXPECT_EQ(ma.mainChart, 1);

  // An unknown name leaves the record as it was.
  IndicatorRecord234 kept = record;
  EXPECT_FALSE(BuildIndicatorRecord(engine, "NOSUCH", kept));
  EXPECT_EQ(std::memcmp(&kept, &record, sizeof(kept)), 0);
}

TEST_F(CurveTest, RecordFieldsStayInsideTheirSizes) {
  // 20 outputs of long names: 16 line kinds at most, names cut at a whole
  // name inside the 64-byte field, the terminator kept.
  std::string source;
  for (int i = 0; i < 20; ++i) source += "LONGOUTPUTNAME" + std::to_string(i) + "=CLOSE+" + std::to_string(i) + ";\n";
  ASSERT_TRUE(AddFormula(engine, kFormuIndicator, "WIDEFORMULANAMEWIDEFORMULANAMEWIDE", source));
  IndicatorRecord234 record = EmptyIndicatorRecord();
  ASSERT_TRUE(BuildIndicatorRecord(engine, "WIDEFORMULANAMEWIDEFORMULANAMEWIDE", record));
  EXPECT_EQ(record.lineCount, 16);
  // Each name with its colon takes 16 characters, so three take 48. A fourth would reach 64 and
  // leave no byte for the terminator.
  EXPECT_EQ(std::string(record.outputNames), "LONGOUTPUTNAME0:LONGOUTPUTNAME1:LONGOUTPUTNAME2:");
  // The 34-character name is cut to 31, leaving the last of 32 bytes for the terminator.
  EXPECT_EQ(strnlen(record.name, sizeof(record.name)), 31u);
  // Only the names that fitted are returned, fewer than the 16 lines, and the trailing colon adds
  // no empty entry.
  EXPECT_EQ(SplitOutputNames(record).size(), 3u);
}

TEST_F(CurveTest, ParametersJoinTheNameWhenTheyFit) {
  struct Case {
    const char* name;
    std::vector<int32_t> params;
    const char* expected;
  } cases[] = {
      {"MACD", {12, 26, 9}, "MACD(12,26,9)"},
      {"ABCDEFGHIJKLMNOPQRSTUVW", {12, 26}, "ABCDEFGHIJKLMNOPQRSTUVW(12,26)"},  // 30 characters
      {"ABCDEFGHIJKLMNOPQRSTUVWX", {12, 26}, "ABCDEFGHIJKLMNOPQRSTUVWX"},        // would be 31
      {"VOL", {}, "VOL"},
  };
  // The limit is 30 characters for name and parameters together: 23 letters plus the 7 of
  // "(12,26)" just fit, while 24 letters keep the bare name with no partial list. Without
  // parameters no parentheses are added.
  for (const Case& c : cases) {
    IndicatorRecord234 record = EmptyIndicatorRecord();
    std::strcpy(record.name, c.name);
    record.lineCount = 1;
    record.paramCount = static_cast<int32_t>(c.params.size());
    for (size_t i = 0; i < c.params.size(); ++i) record.params[i] = c.params[i];
    CTechAnalysisCurve curve(engine);
    curve.SetFormula(c.name, 1, &record);
    EXPECT_STREQ(curve.GetRecords()[0].name, c.expected) << c.name;
  }
}

TEST_F(CurveTest, OutputBufferByteForByte) {
  // The three bars close above, below and at their open, so each sign value appears once.
  const std::vector<KLineBar> bars = {{20240102, 10, 11, 9, 10.5f, 100, 1000},
                                      {20240103, 10.5f, 10.6f, 9.5f, 10, 200, 2000},
                                      {20240104, 10, 10.2f, 9.9f, 10, 300, 3000}};
  // Filled by hand, since the K-line path copies prices and has no indicator formula to build a
  // record from.
  IndicatorRecord234 record = EmptyIndicatorRecord();
  record.lineKinds[0] = kLineKindKLine;
  record.lineCount = 4;
  CTechAnalysisCurve curve(engine);
  curve.SetFormula("KLINE", 1, &record);
  EXPECT_EQ(curve.GetOutput(), nullptr);  // no bars yet
  curve.SetBarData(bars.data(), sizeof(KLineBar) * 3);
  curve.Calculate(0, 3, 0);
  curve.BuildOutputBuffer();
  const uint8_t* out = curve.GetOutput();
  ASSERT_NE(out, nullptr);
  // Four 4-byte integers come first, then the 234-byte record at 16, so the line values begin at
  // 250.
  EXPECT_EQ(IntAt(out + 0), 1);
  EXPECT_EQ(IntAt(out + 4), 4);
  EXPECT_EQ(IntAt(out + 8), 3);
  EXPECT_EQ(IntAt(out + 12), 1);
  EXPECT_EQ(std::memcmp(out + 16, &curve.GetRecords()[0], 234), 0);
  // Rows follow the order FillKLine writes: open, close, high, low.
  const float expected[4][3] = {{10, 10.5f, 10}, {10.5f, 10, 10}, {11, 10.6f, 10.2f}, {9, 9.5f, 9.9f}};
  for (int line = 0; line < 4; ++line) {
    for (int bar = 0; bar < 3; ++bar) {
      float value;
      std::memcpy(&value, out + 250 + 4 * (line * 3 + bar), 4);
      EXPECT_EQ(value, expected[line][bar]) << line << "," << bar;
    }
  }
  // Four lines of three floats take 48 bytes. The times follow in 12 more, and the one-byte signs
  // start at 60.
  EXPECT_EQ(IntAt(out + 250 + 48), 20240102);
  EXPECT_EQ(IntAt(out + 250 + 56), 20240104);
  EXPECT_EQ(static_cast<int8_t>(out[250 + 60]), 1);
  EXPECT_EQ(static_cast<int8_t>(out[250 + 61]), -1);
  EXPECT_EQ(static_cast<int8_t>(out[250 + 62]), 0);  // flat bar
  // The reader must find the same values through its accessors as the raw offsets gave.
  IndicatorOutput reader(curve.GetOutput());
  EXPECT_EQ(reader.Value(2, 1), 10.6f);
  EXPECT_EQ(reader.Time(2), 20240104u);
  EXPECT_EQ(reader.Sign(1), -1);
}

TEST_F(CurveTest, IndicatorLinesAreTheEngineValues) {
  const std::vector<KLineBar> bars = MakeBars(300);
  CTechAnalysisCurve curve(engine);
  Prepare(curve, "MACD", bars);
  const FormuValue* result = nullptr;
  // Loads the same bars again, so the direct run doesn't depend on what the curve left in the
  // engine.
  engine.SetBarData(bars.data(), 300);
  ASSERT_TRUE(engine.Execute(kFormuIndicator, "MACD", result));
  ASSERT_EQ(curve.GetLineCount(), 3);
  // Every seventh bar is compared in each line, using the engine's layout of one 300-value block
  // per output.
  for (int line = 0; line < 3; ++line)
    for (int i = 0; i < 300; i += 7)
      EXPECT_EQ(curve.GetLine(line)[i], static_cast<float>(result->elements[line * 300 + i]));
}

// In amount mode the volume pane draws amounts / 10000, and its averages
// are averages of those, also for a curve that was never calculated over
// volumes (the view's mode switch starts its curves anew).
TEST_F(CurveTest, AmountModeDrawsAmountsAndAveragesThem) {
  const std::vector<KLineBar> bars = MakeBars(100);
  CTechAnalysisCurve curve(engine);
  Prepare(curve, "VOL", bars, 2);
  ASSERT_GE(curve.GetLineCount(), 2);
  EXPECT_FLOAT_EQ(curve.GetLine(0)[10], bars[10].amount / 10000);
  // MA1 is the 5-bar average.
  float sum = 0;
  // The window ending at bar 10 covers bars 6 to 10.
  for (int i = 6; i <= 10; ++i) sum += bars[i].amount / 10000;
  // The tolerance is relative, one part in 100,000, because the formula and this float sum may
  // round differently.
  EXPECT_NEAR(curve.GetLine(1)[10], sum / 5, sum / 5 * 1e-5);
  // Back to volumes.
  curve.Calculate(0, 100, 1);
  EXPECT_EQ(curve.GetLine(0)[10], bars[10].volume);
  sum = 0;
  for (int i = 6; i <= 10; ++i) sum += bars[i].volume;
  EXPECT_NEAR(curve.GetLine(1)[10], sum / 5, sum / 5 * 1e-5);
}

TEST_F(CurveTest, SignalsMarkOnlyValuesStrictlyAroundOne) {
  // Rising bars give 1, falling 1.5 and flat 0.5: only rising bars count.
  ASSERT_TRUE(AddFormula(engine, kFormuColorKLine, "UPS", "X=IF(CLOSE>OPEN,1,IF(CLOSE<OPEN,1.5,0.5));"));
  // Bars that must not count give exactly 0.5 for BUY and 1.5 for SELL. Both are exact in binary,
  // so this fails if either bound in IsMark becomes inclusive.
  ASSERT_TRUE(AddFormula(engine, kFormuTradingSystem, "UPDOWN", "BUY=IF(CLOSE>OPEN,1,0.5);\nSELL=IF(CLOSE<OPEN,1,1.5);"));
  const std::vector<KLineBar> bars = MakeBars(30);
  IndicatorRecord234 record = EmptyIndicatorRecord();
  record.lineKinds[0] = kLineKindKLine;
  record.lineCount = 4;
  CTechAnalysisCurve curve(engine);
  curve.SetFormula("KLINE", 1, &record);
  // Both formulas are set before Calculate, which skips any that is empty.
  curve.SetColorFormula("UPS");
  curve.SetTradeFormula("UPDOWN");
  curve.SetBarData(bars.data(), sizeof(KLineBar) * 30);
  curve.Calculate(0, 30, 0);
  // The expected indexes come straight from the prices, in ascending order like the curve's own
  // lists.
  std::vector<int32_t> rising, falling;
  for (int i = 0; i < 30; ++i) {
    if (bars[i].close > bars[i].open) rising.push_back(i);
    if (bars[i].close < bars[i].open) falling.push_back(i);
  }
  EXPECT_EQ(curve.GetColorBars(), rising);
  EXPECT_EQ(curve.GetBuyBars(), rising);
  EXPECT_EQ(curve.GetSellBars(), falling);
  // Clear keeps the signals and the expert formulas.
  curve.Clear();
  EXPECT_EQ(curve.GetColorBars(), rising);
  EXPECT_EQ(curve.GetTradeFormula(), "UPDOWN");
}

TEST_F(CurveTest, BarCountKeepsOldValuesAndZeroesNewOnes) {
  const std::vector<KLineBar> bars = MakeBars(50);
  CTechAnalysisCurve curve(engine);
  Prepare(curve, "MA", bars);
  const float kept = curve.GetLine(0)[20];
  // Grows from 50 to 60 bars without calculating again: bar 20 keeps its average, and bar 55 is
  // new and reads zero.
  curve.SetBarCount(60);
  EXPECT_EQ(curve.GetLine(0)[20], kept);
  EXPECT_EQ(curve.GetLine(0)[55], 0.0f);
  // Dropping to zero bars also leaves no output to read.
  curve.SetBarCount(0);
  EXPECT_EQ(curve.GetBarCount(), 0);
  EXPECT_EQ(curve.GetOutput(), nullptr);
}

}  // namespace
