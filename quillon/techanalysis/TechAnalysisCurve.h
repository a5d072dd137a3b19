// The curve that computes its lines: the bars themselves for "KLINE" (with
// the signals of its trading-system and colour K-line formulas), the bar
// times for "date", and any other name run as an indicator formula through
// the formula engine.
#pragma once

#include "quillon/techanalysis/TechAnalysisObj.h"

class CTechAnalysisCurve : public CTechAnalysisObj {
 public:
  using CTechAnalysisObj::CTechAnalysisObj;

  // volumeMode 2 shows amounts: "VOL" runs over bars whose volume is the
  // amount / 10000, and its first line is each bar's amount / 10000. The
  // range is not used: every bar is computed.
  void Calculate(int first, int end, int volumeMode) override;

 private:
  void FillKLine();
  void CalcLine(int firstLine, const IndicatorRecord234& record, int volumeMode);
  void CalcTradeSignals();
  void CalcColorKLine();
};
