// Typed settings of config/config.ini: the user's display choices that are
// not part of a colour scheme. Each getter reads the file again, supplies
// the default of a missing or empty key and keeps the value in its range;
// each setter writes at once and returns whether the write succeeded.
// Build one on the stack around a few calls.
#pragma once

#include "quillon/market/settings/IniFile.h"
#include "quillon/market/records/MarketRecords.h"

#include <string>
#include <vector>

class MarketDirectory;

// <program folder>/config/config.ini, of the running program or of the
// folder given.
std::string GetConfigIniPath();
std::string GetConfigIniPath(const std::string& programFolder);

class CConfigIni {
 public:
  // The config.ini of the running program, or of the program folder given.
  CConfigIni();
  explicit CConfigIni(const std::string& programFolder);
  virtual ~CConfigIni() = default;

  // Intraday chart (分时图).
  int GetTrendAxisType() const;
  [[nodiscard]] bool SetTrendAxisType(int value);
  int GetTrendPercent() const;  // 1 to 99, else 10
  [[nodiscard]] bool SetTrendPercent(int value);
  int GetAvgLineWidth() const;  // at least 1
  [[nodiscard]] bool SetAvgLineWidth(int value);
  int GetPriceDistLineWidth() const;  // 1 to 2, else 1
  [[nodiscard]] bool SetPriceDistLineWidth(int value);
  int GetVolRatioLineWidth() const;  // 1 to 2, else 1
  [[nodiscard]] bool SetVolRatioLineWidth(int value);
  int GetVolumeLineWidth() const;  // 1 to 3, else 2
  [[nodiscard]] bool SetVolumeLineWidth(int value);
  int GetTrendPageDownCount() const;  // negative gives 0
  [[nodiscard]] bool SetTrendPageDownCount(int value);
  int GetDrawScale() const;
  [[nodiscard]] bool SetDrawScale(int value);

  // History (K-line) layout (历史分析布局).
  int GetShowYAxis() const;
  [[nodiscard]] bool SetShowYAxis(int value);
  int GetYAxisPosition() const;
  [[nodiscard]] bool SetYAxisPosition(int value);
  int GetShowYAxisScale() const;
  [[nodiscard]] bool SetShowYAxisScale(int value);
  int GetYAxisType() const;  // 1 or 2, anything else 0
  [[nodiscard]] bool SetYAxisType(int value);
  int GetShowDateCursor() const;
  int GetShowStockName() const;
  [[nodiscard]] bool SetShowStockName(int value);

  int GetTechPageDownCount() const;  // negative gives 0
  [[nodiscard]] bool SetTechPageDownCount(int value);
  int GetDrawSubTechAnaObj() const;
  [[nodiscard]] bool SetDrawSubTechAnaObj(int value);
  // The K-line charts' ex-rights adjustment: 0 none, 1 forward, 2 backward.
  int GetExRightsMode() const;
  [[nodiscard]] bool SetExRightsMode(int value);
  int GetQuotePageDownCount() const;  // negative gives 0
  [[nodiscard]] bool SetQuotePageDownCount(int value);
  int GetQuoteShowStatRow() const;
  [[nodiscard]] bool SetQuoteShowStatRow(int value);
  int GetSortItemCount() const;
  int GetTabObjExStyle() const;
  [[nodiscard]] bool SetTabObjExStyle(int value);  // written with "%i"
  double GetStatusBarSpeed() const;
  [[nodiscard]] bool SetStatusBarSpeed(double value);
  int GetShowStatusBar() const;
  [[nodiscard]] bool SetShowStatusBar(int value);
  int GetShowQuoteBoard() const;
  [[nodiscard]] bool SetShowQuoteBoard(int value);
  int GetUserStockCodeSort() const;
  [[nodiscard]] bool SetUserStockCodeSort(int value);

  // Chip distribution (CYQ).
  double GetCyqDefaultHsl() const;
  [[nodiscard]] bool SetCyqDefaultHsl(double value);
  int GetCyqCalcType() const;
  [[nodiscard]] bool SetCyqCalcType(int value);
  // Written as "%f" and read back as the same double.
  double GetCyqAttenuationRate() const;
  [[nodiscard]] bool SetCyqAttenuationRate(double value);
  // which 2: CYQ_Option_TYPE1, which 1: CYQ_Option_TYPE2; any other which
  // is refused (false). The list is stored as "%d," a number.
  bool GetCyqPeriods(std::vector<int>& periods, int which) const;
  [[nodiscard]] bool SetCyqPeriods(const std::vector<int>& periods, int which);

  // The start page: view kind and sub-kind and the stock. False when a
  // value is missing or the stock is not in its market (main and sub are
  // filled all the same).
  bool GetHomePage(const MarketDirectory& directory, int& main, int& sub, StockEntry31& stock) const;
  [[nodiscard]] bool SetHomePage(int main, int sub, const StockEntry31& stock);

 private:
  CIniFile m_IniFile;
};
