/*
 * Runs CConfigIni against a real config.ini in the program folder, which the fixture empties
 * before each test. Values are planted and inspected through a separate CIniFile, so a wrong key
 * or format in a setter cannot be hidden by the same mistake in its getter. One table drives the
 * default and range checks of the single-value settings; the remaining tests cover written
 * formats, period lists and the home page, the last with a directory built from demo market data.
 */
#include "quillon/market/settings/ConfigIni.h"

#include "testing/DemoMarket.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/settings/SharedHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <functional>
#include <memory>
#include <iterator>

namespace {

class ConfigIniTest : public ::testing::Test {
 protected:
  // The folder is made again because setters fail without it; the file itself stays absent, so the
  // first reads see defaults.
  void SetUp() override {
    std::filesystem::remove_all(GetProgramFolder() + "/config");
    ASSERT_TRUE(MakeFolderPath("\\config\\"));
  }
  // A failed ASSERT_TRUE leaves only this helper: the test is marked as failed but goes on with
  // its next line.
  static void Store(const char* section, const char* key, const char* text) {
    ASSERT_TRUE(CIniFile(GetConfigIniPath()).WriteString(text, key, section));
  }
  // The marker is returned when the key is absent, which lets a test show that a setter left a key
  // alone.
  static std::string Stored(const char* section, const char* key) {
    return CIniFile(GetConfigIniPath()).ReadString(key, section, "<missing>");
  }
};

using Getter = std::function<double(const CConfigIni&)>;

// One row of the table. The getter's result is held as a double, which is exact for every 32-bit
// int, so int and double settings share one check.
struct Setting {
  const char* section;
  const char* key;
  Getter get;
  double missing;                                    // value with no file
  std::vector<std::pair<const char*, double>> kept;  // stored text, value read
};

// Every setting: its default and the range its getter keeps.
const std::vector<Setting>& Settings() {
  // Ranges are probed at their ends and just outside: percent keeps 1 and 99 but turns 0 and 100
  // into 10. Each row has at least one text that reads as something other than the default, so a
  // getter looking under a different key would fail. A new setting needs its own row here.
  static const std::vector<Setting> settings = {
      {"分时图", "分时图坐标类型", &CConfigIni::GetTrendAxisType, 0, {{"7", 7}}},
      {"分时图", "percent", &CConfigIni::GetTrendPercent, 10, {{"0", 10}, {"100", 10}, {"99", 99}, {"1", 1}}},
      {"分时图", "均价线宽", &CConfigIni::GetAvgLineWidth, 1, {{"3", 3}, {"2", 2}, {"0", 1}, {"-4", 1}}},
      {"分时图", "分价线宽", &CConfigIni::GetPriceDistLineWidth, 1, {{"3", 1}, {"2", 2}, {"0", 1}}},
      {"分时图", "量比线宽", &CConfigIni::GetVolRatioLineWidth, 2, {{"3", 1}, {"1", 1}, {"0", 1}}},
      {"分时图", "成交线宽", &CConfigIni::GetVolumeLineWidth, 2, {{"4", 2}, {"3", 3}, {"0", 2}}},
      {"分时图", "TrendPageDownCount", &CConfigIni::GetTrendPageDownCount, 0, {{"-5", 0}, {"6", 6}}},
      {"分时图", "DrawScale", &CConfigIni::GetDrawScale, 0, {{"1", 1}}},
      {"历史分析布局", "显示纵坐标", &CConfigIni::GetShowYAxis, 1, {{"0", 0}}},
      {"历史分析布局", "纵坐标位置", &CConfigIni::GetYAxisPosition, 1, {{"0", 0}}},
      {"历史分析布局", "显示纵坐标的刻度值", &CConfigIni::GetShowYAxisScale, 1, {{"0", 0}}},
      {"历史分析布局", "纵坐标类型", &CConfigIni::GetYAxisType, 0, {{"3", 0}, {"2", 2}, {"1", 1}, {"-1", 0}}},
      {"历史分析布局", "显示日期游标", &CConfigIni::GetShowDateCursor, 1, {{"0", 0}}},
      {"历史分析布局", "显示股票名称", &CConfigIni::GetShowStockName, 1, {{"0", 0}}},
      {"TechOption", "TechPageDownCount", &CConfigIni::GetTechPageDownCount, 0, {{"-1", 0}, {"3", 3}}},
      {"TechOption", "DrawSubTechAnaObj", &CConfigIni::GetDrawSubTechAnaObj, 1, {{"0", 0}}},
      {"QuoteOption", "QuotePageDownCount", &CConfigIni::GetQuotePageDownCount, 0, {{"-2", 0}, {"20", 20}}},
      {"QuoteOption", "QuoteShowStatRow", &CConfigIni::GetQuoteShowStatRow, 0, {{"1", 1}}},
      {"综合排名", "SortItemCount", &CConfigIni::GetSortItemCount, 10, {{"6", 6}}},
      {"TabObjEx", "Style", &CConfigIni::GetTabObjExStyle, 2, {{"1", 1}}},
      {"状态栏", "速度", &CConfigIni::GetStatusBarSpeed, 3.0, {{"1.500000", 1.5}}},
      {"状态栏", "显示", &CConfigIni::GetShowStatusBar, 1, {{"0", 0}}},
      {"显示报价牌", "显示", &CConfigIni::GetShowQuoteBoard, 1, {{"0", 0}}},
      {"自选股", "代码排序", &CConfigIni::GetUserStockCodeSort, 0, {{"1", 1}}},
      {"CYQ", "CYQ_Option_Default_Hsl", &CConfigIni::GetCyqDefaultHsl, 0.01, {{"0.200000", 0.2}}},
      {"CYQ", "KEY_CYQ_CalcType", &CConfigIni::GetCyqCalcType, 1, {{"2", 2}}},
      {"CYQ", "KEY_CYQ_AttenuationRate", &CConfigIni::GetCyqAttenuationRate, 1, {{"1.500000", 1.5}}},
  };
  return settings;
}

}  // namespace

TEST_F(ConfigIniTest, EverySettingHasItsDefaultAndRange) {
  const CConfigIni config;
  // This pass over the whole table must come before the first Store, while there is still no file.
  for (const Setting& s : Settings()) EXPECT_DOUBLE_EQ(s.get(config), s.missing) << s.key;
  for (const Setting& s : Settings()) {
    Store(s.section, s.key, "");  // an empty value reads as missing
    EXPECT_DOUBLE_EQ(s.get(config), s.missing) << s.key;
    for (const auto& [text, value] : s.kept) {
      // The same config object sees each new text because its getters read the file again on every
      // call.
      Store(s.section, s.key, text);
      EXPECT_DOUBLE_EQ(s.get(config), value) << s.key << " = " << text;
    }
  }
}

TEST_F(ConfigIniTest, SettersWriteTheirFormats) {
  CConfigIni config;
  EXPECT_TRUE(config.SetTabObjExStyle(3));
  EXPECT_TRUE(config.SetStatusBarSpeed(2.25));
  EXPECT_TRUE(config.SetCyqAttenuationRate(1.5));
  // Accepted although out of range: the setter stores 0, and the getter below turns it into 10.
  EXPECT_TRUE(config.SetTrendPercent(0));
  EXPECT_EQ(Stored("TabObjEx", "Style"), "3");
  EXPECT_EQ(Stored("状态栏", "速度"), "2.250000");
  EXPECT_EQ(Stored("CYQ", "KEY_CYQ_AttenuationRate"), "1.500000");
  EXPECT_DOUBLE_EQ(config.GetCyqAttenuationRate(), 1.5);  // a double reads back as one
  EXPECT_EQ(config.GetTrendPercent(), 10);

  std::filesystem::remove_all(GetProgramFolder() + "/config");
  EXPECT_FALSE(config.SetShowStatusBar(0));  // no config folder: the write fails
}

TEST_F(ConfigIniTest, PeriodListsByWhich) {
  CConfigIni config;
  std::vector<int> periods;
  // With nothing stored, the default text is parsed. It has no trailing comma, so this also covers
  // a last number that ends with the text.
  EXPECT_TRUE(config.GetCyqPeriods(periods, 2));
  EXPECT_EQ(periods, (std::vector<int>{5, 10, 20, 30, 60}));

  EXPECT_TRUE(config.SetCyqPeriods({5, 10, 20, 30, 60}, 1));
  EXPECT_EQ(Stored("CYQ", "CYQ_Option_TYPE2"), "5,10,20,30,60,");
  // Writing list 1 must not touch the key of list 2.
  EXPECT_EQ(Stored("CYQ", "CYQ_Option_TYPE1"), "<missing>");
  periods.clear();
  EXPECT_TRUE(config.GetCyqPeriods(periods, 1));
  EXPECT_EQ(periods, (std::vector<int>{5, 10, 20, 30, 60}));

  Store("CYQ", "CYQ_Option_TYPE1", "3x,,7");
  // The 1 already in the vector shows that reading appends and does not replace.
  periods.assign({1});
  EXPECT_TRUE(config.GetCyqPeriods(periods, 2));
  EXPECT_EQ(periods, (std::vector<int>{1, 3, 7}));  // appended, leading integers

  periods.clear();
  // An unknown which is refused before the vector is touched.
  EXPECT_FALSE(config.GetCyqPeriods(periods, 3));
  EXPECT_TRUE(periods.empty());
  EXPECT_FALSE(config.SetCyqPeriods({1}, 0));
}

TEST_F(ConfigIniTest, HomePageNeedsEveryValueAndAKnownStock) {
  const DemoMarket demo;
  const std::vector<uint8_t>& image = demo.GetMarketInit(0);
  auto market = std::make_unique<MarketTable>();
  ASSERT_TRUE(market->LoadFromReply(image.data(), image.size(), GetProgramFolder()));
  MarketDirectory directory;
  // The directory takes the table over, so market must not be used after this.
  directory.AddMarket(std::move(market));
  StockEntry31 known;
  // The directory's own entry, kept to compare with what GetHomePage finds later.
  ASSERT_TRUE(directory.FindStockByCode(known, "000001", 0));

  CConfigIni config;
  int main = 0, sub = 0;
  StockEntry31 found;
  EXPECT_FALSE(config.GetHomePage(directory, main, sub, found));
  // main is read first and overwritten even on failure, here with the mark of a missing key.
  EXPECT_EQ(main, -1);

  ASSERT_TRUE(config.SetHomePage(5, 2, known));
  EXPECT_EQ(Stored("HomePage", "StockCode"), "000001");
  EXPECT_EQ(Stored("HomePage", "stockMarketID"), "0");
  EXPECT_TRUE(config.GetHomePage(directory, main, sub, found));
  EXPECT_EQ(main, 5);
  EXPECT_EQ(sub, 2);
  // Compares the whole entry, not just the code and market that the file holds.
  EXPECT_EQ(std::memcmp(&found, &known, sizeof(known)), 0);

  // Only the code changes. The lookup is the last step, so sub has already been read as 2 when it
  // fails.
  Store("HomePage", "StockCode", "999999");  // not in the market
  EXPECT_FALSE(config.GetHomePage(directory, main, sub, found));
  EXPECT_EQ(sub, 2);
  Store("HomePage", "StockCode", "000001");
  // The key is present, but its value equals the mark for a missing one and is refused. The valid
  // code is put back first so that sub alone causes the failure.
  Store("HomePage", "sub", "-111");
  EXPECT_FALSE(config.GetHomePage(directory, main, sub, found));
}
