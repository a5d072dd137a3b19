// A curve of the technical panes: named after a formula (or "KLINE" for the
// bars themselves, "date" for the date axis), it keeps one float series per
// output line, the bar times and a rise/fall sign per bar, and packs them
// with its indicator records into the output buffer the panes draw.
#pragma once

#include "quillon/formula/IndicatorRecord234.h"
#include "quillon/market/records/DataFiles.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CFormuEngine;

class CTechAnalysisObj {
 public:
  explicit CTechAnalysisObj(CFormuEngine& engine) : engine_(engine) {}
  virtual ~CTechAnalysisObj() = default;
  CTechAnalysisObj(const CTechAnalysisObj&) = delete;
  CTechAnalysisObj& operator=(const CTechAnalysisObj&) = delete;

  // Packs the output buffer; nothing is written while there are no bars.
  virtual void BuildOutputBuffer();
  // Takes the bars (not copied: the caller's series owns them) and their
  // times and signs; `bytes` is the size of the bar array.
  virtual void SetBarData(const KLineBar* bars, int32_t bytes);
  virtual void Calculate(int first, int end, int volumeMode) = 0;

  // Starts over with the name and copies of the records. A record with
  // parameters gets them in parentheses after its name, "MACD(12,26,9)",
  // when the whole stays under 31 characters.
  void SetFormula(std::string_view name, int count, const IndicatorRecord234* records);
  // n <= 0 frees the lines, times and signs; otherwise they are resized to
  // n, the first values kept and new ones zero.
  void SetBarCount(int n);
  // Frees lines, times, signs, records and the output; the expert formula
  // names and the signal lists stay.
  void Clear();

  // The output buffer, null while there is none or no bars.
  uint8_t* GetOutput();

  const std::string& GetName() const { return name_; }
  int GetMainChart() const { return mainChart_; }
  int GetBarCount() const { return barCount_; }
  int GetLineCount() const { return lineCount_; }
  const std::vector<IndicatorRecord234>& GetRecords() const { return records_; }
  const std::vector<float>& GetLine(int i) const { return lines_[i]; }
  const std::vector<uint32_t>& GetDates() const { return dates_; }
  const std::vector<int8_t>& GetSigns() const { return signs_; }

  // The trading-system and colour K-line formulas of the K-line curve;
  // empty when none.
  void SetTradeFormula(std::string_view name) { tradeFormula_ = name; }
  void SetColorFormula(std::string_view name) { colorFormula_ = name; }
  const std::string& GetTradeFormula() const { return tradeFormula_; }
  const std::string& GetColorFormula() const { return colorFormula_; }
  std::vector<int32_t> GetBuyBars() const { return buyBars_; }
  std::vector<int32_t> GetSellBars() const { return sellBars_; }
  std::vector<int32_t> GetColorBars() const { return colorBars_; }

 protected:
  CFormuEngine& engine_;
  // Any length: the curve is named after whatever formula the user chose.
  std::string name_;
  const KLineBar* bars_ = nullptr;
  std::vector<IndicatorRecord234> records_;
  int mainChart_ = 0;
  int barCount_ = 0;
  int lineCount_ = 0;
  std::vector<std::vector<float>> lines_;
  std::vector<uint32_t> dates_;
  std::vector<int8_t> signs_;
  std::vector<uint8_t> output_;
  std::string tradeFormula_;
  std::string colorFormula_;
  std::vector<int32_t> buyBars_;
  std::vector<int32_t> sellBars_;
  std::vector<int32_t> colorBars_;
};
