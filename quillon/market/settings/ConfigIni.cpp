/*
 * Ties each display choice to a section and key of config.ini, through the one CIniFile member
 * that holds the path. Defaults and ranges are applied on reading only: setters store what they
 * are given, and an unsuitable number is replaced when the getter next reads it. Two settings are
 * more than one number: a period list is kept as comma-separated text, and the home page is spread
 * over four keys that are written together but read one by one, stopping at the first that is
 * missing.
 */
#include "quillon/market/settings/ConfigIni.h"

#include "platform/FolderNames.h"
#include "platform/Profile.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/settings/SharedHelpers.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Section names as they stand in the file. Changing one leaves the values stored under the old
// name unread, so the defaults come back.
constexpr char kTrend[] = "分时图";
constexpr char kHistory[] = "历史分析布局";
constexpr char kCyq[] = "CYQ";
constexpr char kHomePage[] = "HomePage";

// The key of a chip-distribution period list, null for an unknown which.
const char* CyqPeriodKey(int which) {
  // The numbers cross over: 2 goes with TYPE1 and 1 with TYPE2. Putting them in order would swap
  // the two lists in files already written.
  if (which == 2) return "CYQ_Option_TYPE1";
  if (which == 1) return "CYQ_Option_TYPE2";
  return nullptr;
}

// A value out of range is replaced, not moved to the nearer bound: a percent of 100 gives 10, not
// 99.
int InRange(int value, int low, int high, int otherwise) {
  return value >= low && value <= high ? value : otherwise;
}

}  // namespace

std::string GetConfigIniPath() { return GetConfigIniPath(GetProgramFolder()); }
// Only builds the text. The folder must exist before a setter is called, or the write fails.
std::string GetConfigIniPath(const std::string& programFolder) {
  return programFolder + "/" + platform::kConfigFolderName + "/config.ini";
}

CConfigIni::CConfigIni() : CConfigIni(GetProgramFolder()) {}
CConfigIni::CConfigIni(const std::string& programFolder) : m_IniFile(GetConfigIniPath(programFolder)) {}

// No range is kept here: a stored 7 comes back as 7, so the caller must cope with any integer.
int CConfigIni::GetTrendAxisType() const { return m_IniFile.ReadInt("分时图坐标类型", kTrend, 0); }
bool CConfigIni::SetTrendAxisType(int v) { return m_IniFile.WriteInt(v, "分时图坐标类型", kTrend); }

int CConfigIni::GetTrendPercent() const {
  return InRange(m_IniFile.ReadInt("percent", kTrend, 10), 1, 99, 10);
}
// Not checked on the way in: 0 is stored and reported as written, yet GetTrendPercent then returns
// 10.
bool CConfigIni::SetTrendPercent(int v) { return m_IniFile.WriteInt(v, "percent", kTrend); }

// There is a lower bound only; 0 and negative widths give 1, and a large width is returned as
// stored.
int CConfigIni::GetAvgLineWidth() const {
  const int width = m_IniFile.ReadInt("均价线宽", kTrend, 1);
  return width <= 1 ? 1 : width;
}
bool CConfigIni::SetAvgLineWidth(int v) { return m_IniFile.WriteInt(v, "均价线宽", kTrend); }

int CConfigIni::GetPriceDistLineWidth() const {
  return InRange(m_IniFile.ReadInt("分价线宽", kTrend, 1), 1, 2, 1);
}
bool CConfigIni::SetPriceDistLineWidth(int v) { return m_IniFile.WriteInt(v, "分价线宽", kTrend); }

// The two fallbacks differ: a missing key gives 2, but a stored value outside 1 to 2, such as 3,
// gives 1.
int CConfigIni::GetVolRatioLineWidth() const {
  return InRange(m_IniFile.ReadInt("量比线宽", kTrend, 2), 1, 2, 1);
}
bool CConfigIni::SetVolRatioLineWidth(int v) { return m_IniFile.WriteInt(v, "量比线宽", kTrend); }

int CConfigIni::GetVolumeLineWidth() const {
  return InRange(m_IniFile.ReadInt("成交线宽", kTrend, 2), 1, 3, 2);
}
bool CConfigIni::SetVolumeLineWidth(int v) { return m_IniFile.WriteInt(v, "成交线宽", kTrend); }

int CConfigIni::GetTrendPageDownCount() const {
  return std::max(0, m_IniFile.ReadInt("TrendPageDownCount", kTrend, 0));
}
bool CConfigIni::SetTrendPageDownCount(int v) { return m_IniFile.WriteInt(v, "TrendPageDownCount", kTrend); }

int CConfigIni::GetDrawScale() const { return m_IniFile.ReadInt("DrawScale", kTrend, 0); }
bool CConfigIni::SetDrawScale(int v) { return m_IniFile.WriteInt(v, "DrawScale", kTrend); }

int CConfigIni::GetShowYAxis() const { return m_IniFile.ReadInt("显示纵坐标", kHistory, 1); }
bool CConfigIni::SetShowYAxis(int v) { return m_IniFile.WriteInt(v, "显示纵坐标", kHistory); }

int CConfigIni::GetYAxisPosition() const { return m_IniFile.ReadInt("纵坐标位置", kHistory, 1); }
bool CConfigIni::SetYAxisPosition(int v) { return m_IniFile.WriteInt(v, "纵坐标位置", kHistory); }

int CConfigIni::GetShowYAxisScale() const { return m_IniFile.ReadInt("显示纵坐标的刻度值", kHistory, 1); }
bool CConfigIni::SetShowYAxisScale(int v) { return m_IniFile.WriteInt(v, "显示纵坐标的刻度值", kHistory); }

int CConfigIni::GetYAxisType() const {
  const int type = m_IniFile.ReadInt("纵坐标类型", kHistory, 0);
  return type == 1 || type == 2 ? type : 0;
}
bool CConfigIni::SetYAxisType(int v) { return m_IniFile.WriteInt(v, "纵坐标类型", kHistory); }

int CConfigIni::GetShowDateCursor() const { return m_IniFile.ReadInt("显示日期游标", kHistory, 1); }

int CConfigIni::GetShowStockName() const { return m_IniFile.ReadInt("显示股票名称", kHistory, 1); }
bool CConfigIni::SetShowStockName(int v) { return m_IniFile.WriteInt(v, "显示股票名称", kHistory); }

int CConfigIni::GetTechPageDownCount() const {
  return std::max(0, m_IniFile.ReadInt("TechPageDownCount", "TechOption", 0));
}
bool CConfigIni::SetTechPageDownCount(int v) { return m_IniFile.WriteInt(v, "TechPageDownCount", "TechOption"); }

int CConfigIni::GetDrawSubTechAnaObj() const { return m_IniFile.ReadInt("DrawSubTechAnaObj", "TechOption", 1); }
bool CConfigIni::SetDrawSubTechAnaObj(int v) { return m_IniFile.WriteInt(v, "DrawSubTechAnaObj", "TechOption"); }

int CConfigIni::GetExRightsMode() const { return m_IniFile.ReadInt("CQTYPE", "除权", 0); }
bool CConfigIni::SetExRightsMode(int v) { return m_IniFile.WriteInt(v, "CQTYPE", "除权"); }

// The same rule as the other two page counts, but each has its own section and key, so they change
// independently.
int CConfigIni::GetQuotePageDownCount() const {
  return std::max(0, m_IniFile.ReadInt("QuotePageDownCount", "QuoteOption", 0));
}
bool CConfigIni::SetQuotePageDownCount(int v) { return m_IniFile.WriteInt(v, "QuotePageDownCount", "QuoteOption"); }

int CConfigIni::GetQuoteShowStatRow() const { return m_IniFile.ReadInt("QuoteShowStatRow", "QuoteOption", 0); }
bool CConfigIni::SetQuoteShowStatRow(int v) { return m_IniFile.WriteInt(v, "QuoteShowStatRow", "QuoteOption"); }

// Without a setter in this class, and without a range: a stored zero or negative count is returned
// as it is.
int CConfigIni::GetSortItemCount() const { return m_IniFile.ReadInt("SortItemCount", "综合排名", 10); }

int CConfigIni::GetTabObjExStyle() const { return m_IniFile.ReadInt("Style", "TabObjEx", 2); }
bool CConfigIni::SetTabObjExStyle(int v) { return m_IniFile.WriteIntI(v, "Style", "TabObjEx"); }

double CConfigIni::GetStatusBarSpeed() const { return m_IniFile.ReadDouble("速度", "状态栏", 3.0); }
bool CConfigIni::SetStatusBarSpeed(double v) { return m_IniFile.WriteDouble(v, "速度", "状态栏"); }

int CConfigIni::GetShowStatusBar() const { return m_IniFile.ReadInt("显示", "状态栏", 1); }
bool CConfigIni::SetShowStatusBar(int v) { return m_IniFile.WriteInt(v, "显示", "状态栏"); }

// The key is the same as the status bar's; only the section tells the two settings apart.
int CConfigIni::GetShowQuoteBoard() const { return m_IniFile.ReadInt("显示", "显示报价牌", 1); }
bool CConfigIni::SetShowQuoteBoard(int v) { return m_IniFile.WriteInt(v, "显示", "显示报价牌"); }

int CConfigIni::GetUserStockCodeSort() const { return m_IniFile.ReadInt("代码排序", "自选股", 0); }
bool CConfigIni::SetUserStockCodeSort(int v) { return m_IniFile.WriteInt(v, "代码排序", "自选股"); }

double CConfigIni::GetCyqDefaultHsl() const { return m_IniFile.ReadDouble("CYQ_Option_Default_Hsl", kCyq, 0.01); }
bool CConfigIni::SetCyqDefaultHsl(double v) { return m_IniFile.WriteDouble(v, "CYQ_Option_Default_Hsl", kCyq); }

int CConfigIni::GetCyqCalcType() const { return m_IniFile.ReadInt("KEY_CYQ_CalcType", kCyq, 1); }
bool CConfigIni::SetCyqCalcType(int v) { return m_IniFile.WriteInt(v, "KEY_CYQ_CalcType", kCyq); }

double CConfigIni::GetCyqAttenuationRate() const {
  return m_IniFile.ReadDouble("KEY_CYQ_AttenuationRate", kCyq, 1.0);
}
bool CConfigIni::SetCyqAttenuationRate(double v) {
  return m_IniFile.WriteDouble(v, "KEY_CYQ_AttenuationRate", kCyq);
}

// Appends to periods without clearing it, so a caller who wants the stored list alone passes an
// empty vector. A missing or empty key gives the five default periods.
bool CConfigIni::GetCyqPeriods(std::vector<int>& periods, int which) const {
  const char* key = CyqPeriodKey(which);
  if (!key) return false;
  const std::string text = m_IniFile.ReadString(key, kCyq, "5,10,20,30,60");
  std::size_t start = 0;
  // For "3x,,7" the pieces are "3x", an empty one and "7", which add 3 and 7. atoi reads the
  // leading integer, so a piece with no number at its start adds 0.
  while (start < text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    // Empty pieces (the trailing comma of a written list) are passed over.
    if (end > start) periods.push_back(std::atoi(text.substr(start, end - start).c_str()));
    // Steps over the comma. After the last piece this is one past the end of the text, which ends
    // the loop.
    start = end + 1;
  }
  return true;
}

bool CConfigIni::SetCyqPeriods(const std::vector<int>& periods, int which) {
  const char* key = CyqPeriodKey(which);
  if (!key) return false;
  std::string text;
  // Every number gets a comma, the last one too: {5, 10} becomes "5,10,". An empty vector is
  // stored as an empty value, which GetCyqPeriods reads back as the defaults.
  for (int period : periods) text += std::to_string(period) + ",";
  return m_IniFile.WriteString(text, key, kCyq);
}

bool CConfigIni::GetHomePage(const MarketDirectory& directory, int& main, int& sub,
                             StockEntry31& stock) const {
  // The default doubles as the mark of a missing key, so a stored -1 here, or -111 for sub, also
  // counts as missing. main is overwritten in every case; sub keeps the caller's value when main
  // is missing.
  main = m_IniFile.ReadInt("main", kHomePage, -1);
  if (main == -1) return false;
  sub = m_IniFile.ReadInt("sub", kHomePage, -111);
  if (sub == -111) return false;
  const std::string code = m_IniFile.ReadString("StockCode", kHomePage, "");
  if (code.empty()) return false;
  // 0 is a usable market number, so a missing key has to be told by -1.
  const int market = m_IniFile.ReadInt("stockMarketID", kHomePage, -1);
  if (market == -1) return false;
  // The file holds only code and market; the full entry comes from the directory. The returns
  // above leave stock untouched, and a stock no longer listed makes the whole home page fail.
  return directory.FindStockByCode(stock, code, market);
}

bool CConfigIni::SetHomePage(int main, int sub, const StockEntry31& stock) {
  // Room for six characters of the code and a closing NUL, as it is passed on as text below.
  char code[7];
  CopyFixedString(code, stock.key.code, 6);
  // The four keys are one home page: they reach the file in one rewrite.
  platform::ProfileChanges changes(m_IniFile.GetPath());
  // Written one by one through m_IniFile, a failure midway could leave the new view beside the old
  // stock.
  changes.WriteString(kHomePage, "main", std::to_string(main));
  changes.WriteString(kHomePage, "sub", std::to_string(sub));
  changes.WriteString(kHomePage, "StockCode", code);
  changes.WriteString(kHomePage, "stockMarketID", std::to_string(stock.key.market));
  return changes.Commit();
}
