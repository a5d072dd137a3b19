// The chip distribution's settings in the [CYQ] section of config.ini, as
// the distribution and its options dialog read and write them. Every value
// read back is checked against the range the options dialog accepts; one
// outside it reads as its default, so a hand-edited file cannot make the
// per-bar turnover negative or larger than the whole float.
#pragma once

#include "quillon/market/settings/ConfigIni.h"

#include <string>
#include <vector>

class CCyqSettings {
 public:
  // The two period lists, numbered as the display modes that draw them.
  // They are stored crossed: the "火焰山" list (mode 1, chips as they stood
  // N bars ago) under CYQ_Option_TYPE2, the "活跃度" list (mode 2, chips of
  // the last N bars) under CYQ_Option_TYPE1.
  enum PeriodList { kPastList = 1, kRecentList = 2 };
  // KEY_CYQ_CalcType: this value spreads a bar evenly, any other as a
  // triangle (the dialog writes 0 for the triangle).
  static constexpr int kUniform = 1;
  static constexpr int kTriangular = 0;
  static constexpr double kMinTurnover = 0, kMaxTurnover = 100, kDefaultTurnover = 0.01;
  static constexpr double kMinDecayRate = 0.1, kMaxDecayRate = 10, kDefaultDecayRate = 1;
  static constexpr int kMinPeriod = 1, kMaxPeriod = 100000;
  static const std::vector<int>& DefaultPeriods();

  explicit CCyqSettings(const std::string& programFolder);

  int GetCalcType() const { return config_.GetCyqCalcType(); }
  // Percent per bar while a stock's float shares are unknown.
  double GetDefaultTurnover() const;
  // The history turnover decay rate; shown and stored only.
  double GetDecayRate() const;
  // The list's periods in stored order, those outside 1 to 100000 left
  // out; the default list when the value holds no number at all.
  std::vector<int> GetPeriods(PeriodList list) const;

  [[nodiscard]] bool SetCalcType(int type) { return config_.SetCyqCalcType(type); }
  [[nodiscard]] bool SetDefaultTurnover(double percent) { return config_.SetCyqDefaultHsl(percent); }
  [[nodiscard]] bool SetDecayRate(double rate) { return config_.SetCyqAttenuationRate(rate); }
  [[nodiscard]] bool SetPeriods(const std::vector<int>& periods, PeriodList list) {
    return config_.SetCyqPeriods(periods, list);
  }

 private:
  CConfigIni config_;
};
