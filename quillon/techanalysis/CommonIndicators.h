// The indicator name lists of config/tech.ini [ZHIBIAO]: USE, the indicator
// of each pane, and COMMON, the common indicators the tab row offers. Both
// are names separated by ","; reading drops empty pieces, writing puts a
// "," after every name. COMMON falls back on a default that the program
// keeps for its whole run and the common-indicator dialog changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr char kTechIniSection[] = "ZHIBIAO";
inline constexpr char kUsedKey[] = "USE";
inline constexpr char kCommonKey[] = "COMMON";
inline constexpr char kDefaultUsed[] = "MA,VOL,MACD,";
inline constexpr char kBuiltinCommon[] = "MA,MACD,RSI,DMA,EXPMA,TRIX,BRAR,CR,VR,OBV,ASI,EMV,WVAD,WR,SAR,KDJ,CCI,ROC,";

// <program folder>/config/tech.ini.
std::string TechIniPath(const std::string& programFolder);

std::vector<std::string> SplitNameList(std::string_view text);
std::string JoinNameList(const std::vector<std::string>& names);

// The default of COMMON for this run of the program: the built-in list
// until the dialog restores or empties it.
std::string& CommonDefault();

// Said when the common indicators cannot be written.
inline constexpr const char* kCommonSaveFailedText = "常用指标保存失败!";

std::vector<std::string> LoadCommonIndicators(const std::string& programFolder);
[[nodiscard]] bool SaveCommonIndicators(const std::string& programFolder, const std::vector<std::string>& names);
std::vector<std::string> LoadUsedIndicators(const std::string& programFolder);
[[nodiscard]] bool SaveUsedIndicators(const std::string& programFolder, const std::vector<std::string>& names);
