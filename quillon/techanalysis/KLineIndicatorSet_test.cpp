#include "quillon/techanalysis/KLineIndicatorSet.h"

#include "quillon/formula/FormuEngine.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/techanalysis/CommonIndicators.h"
#include "quillon/techanalysis/KLineModel.h"
#include "testing/TechFormulas.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A chart of `panes` panes (with the date row) over a folder of its own,
// whose tech.ini holds `used` as USE when it is not null.
class IndicatorSetTest : public ::testing::Test {
 protected:
  IndicatorSetTest() : folder(hollis::test::MakeTempDir("set")), model(engine, StockEntry31{}) {
    std::filesystem::create_directories(folder + "/config");
    EXPECT_TRUE(techtest::LoadDefaultFormulas(engine));
  }

  CKLineIndicatorSet& Open(int panes, const char* used) {
    if (used) {
      EXPECT_TRUE(CIniFile(TechIniPath(folder)).WriteString(used, std::string_view(kUsedKey), kTechIniSection));
    }
    model.CreateCurves(panes, true);
    set = std::make_unique<CKLineIndicatorSet>(model, engine, folder);
    set->Init();
    return *set;
  }

  std::string folder;
  CFormuEngine engine;
  CKLineModel model;
  std::unique_ptr<CKLineIndicatorSet> set;
};

// USE gives each pane its indicator; the K-line pane draws its indicator
// over the bars and no other pane does, whatever the formula says.
TEST_F(IndicatorSetTest, InitReadsTheUsedList) {
  struct Case {
    int panes;
    const char* used;
    std::vector<std::string> names;
    std::vector<int> lineCounts;
  } cases[] = {
      {3, nullptr, {"MA", "VOL", "MACD"}, {4, 5, 3}},   // the default list
      {3, "MA,", {"MA", "", ""}, {4, 0, 0}},            // a short list leaves panes empty
      {3, "MA,NOSUCH,MA,", {"MA", "NOSUCH", "MA"}, {4, 0, 4}},
      {1, "KDJ,VOL,MACD,", {"KDJ", "VOL", "MACD"}, {3}},  // names of panes the chart lacks are kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.used ? c.used : "default");
    CKLineIndicatorSet& indicators = Open(c.panes, c.used);
    EXPECT_EQ(indicators.GetUsedNames(), c.names);
    for (int pane = 0; pane < c.panes; ++pane) {
      EXPECT_EQ(model.GetRecord(pane + 1).lineCount, c.lineCounts[pane]) << pane;
      EXPECT_EQ(int32_t{model.GetRecord(pane + 1).mainChart}, pane == 0 ? 1 : 0) << pane;
      EXPECT_EQ(model.GetCurve(pane + 1)->GetName(), c.names[pane]) << pane;
    }
    EXPECT_EQ(indicators.GetName(c.panes), "");
    EXPECT_EQ(indicators.GetName(-1), "");
    EXPECT_EQ(model.GetCurve(0)->GetName(), "KLINE");
  }
}

// An indicator drawn over the K-line goes there unless the switch pane is
// asked for; any other goes to the switch pane. What is refused changes
// nothing; what is taken is stored.
TEST_F(IndicatorSetTest, ShowPlacesTheIndicatorAndStoresTheList) {
  struct Case {
    int panes;
    const char* name;
    bool toSwitchPane;
    int pane;
    std::vector<std::string> stored;
  } cases[] = {
      {3, "EXPMA", false, 0, {"EXPMA", "VOL", "MACD"}},
      {3, "EXPMA", true, 2, {"MA", "VOL", "EXPMA"}},
      {3, "KDJ", false, 2, {"MA", "VOL", "KDJ"}},
      {3, "NOSUCH", false, -1, {"MA", "VOL", "MACD"}},
      {1, "KDJ", false, -1, {"MA", "VOL", "MACD"}},  // no switch pane
      {1, "EXPMA", false, 0, {"EXPMA", "VOL", "MACD"}},  // the other panes' names survive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.toSwitchPane ? " to the switch pane" : ""));
    CKLineIndicatorSet& indicators = Open(c.panes, "MA,VOL,MACD,");
    EXPECT_EQ(indicators.Show(c.name, c.toSwitchPane), c.pane);
    EXPECT_EQ(LoadUsedIndicators(folder), c.stored);
    if (c.pane < 0) continue;
    EXPECT_EQ(indicators.GetName(c.pane), c.name);
    EXPECT_EQ(model.GetCurve(c.pane + 1)->GetName(), c.name);
    EXPECT_EQ(int32_t{model.GetRecord(c.pane + 1).mainChart}, c.pane == 0 ? 1 : 0);
  }
}

// The common list: steps wrap, a choice fills the switch pane (and the
// K-line pane for an indicator drawn there), the toggle stores the list.
TEST_F(IndicatorSetTest, CommonIndicatorsRotateThroughTheSwitchPane) {
  ASSERT_TRUE(SaveCommonIndicators(folder, {"EXPMA", "KDJ"}));
  CKLineIndicatorSet& indicators = Open(3, nullptr);
  ASSERT_EQ(indicators.GetCommonNames(), (std::vector<std::string>{"EXPMA", "KDJ"}));
  EXPECT_EQ(indicators.GetCommonIndex(), 0);  // MACD is not on the list
  EXPECT_EQ(indicators.ShowCurrentCommon(), (std::vector<int>{0, 2}));
  EXPECT_EQ(indicators.GetUsedNames(), (std::vector<std::string>{"EXPMA", "VOL", "EXPMA"}));
  ASSERT_TRUE(indicators.StepCommon(1));
  EXPECT_EQ(indicators.ShowCurrentCommon(), std::vector<int>{2});
  EXPECT_EQ(indicators.GetUsedNames(), (std::vector<std::string>{"EXPMA", "VOL", "KDJ"}));
  indicators.StepCommon(1);
  EXPECT_EQ(indicators.GetCurrentCommon(), "EXPMA");
  indicators.StepCommon(-1);
  EXPECT_EQ(indicators.GetCurrentCommon(), "KDJ");

  EXPECT_EQ(indicators.CommonToggleCaption("KDJ"), "取消常用(&C)");
  EXPECT_EQ(indicators.ToggleCommon("KDJ"), CKLineIndicatorSet::ToggleResult::kToggled);
  EXPECT_EQ(indicators.CommonToggleCaption("KDJ"), "设为常用(&C)");
  EXPECT_EQ(indicators.ToggleCommon(""), CKLineIndicatorSet::ToggleResult::kNoName);
  EXPECT_EQ(LoadCommonIndicators(folder), std::vector<std::string>{"EXPMA"});
  // The index off the list chooses nothing.
  EXPECT_TRUE(indicators.ShowCurrentCommon().empty());

  // The list steps on from what the switch pane shows, however it got there.
  ASSERT_TRUE(SaveCommonIndicators(folder, {"MA", "MACD", "RSI", "KDJ"}));
  CKLineIndicatorSet& shown = Open(3, "MA,VOL,MACD,");
  EXPECT_EQ(shown.GetCommonIndex(), 1);
  shown.StepCommon(1);
  EXPECT_EQ(shown.GetCurrentCommon(), "RSI");
  shown.Show("KDJ", false);
  shown.StepCommon(-1);
  EXPECT_EQ(shown.GetCurrentCommon(), "RSI");

  // No switch pane: nothing to fill.
  CKLineIndicatorSet& small = Open(2, "MA,VOL,");
  small.SelectCommon(0);
  EXPECT_TRUE(small.ShowCurrentCommon().empty());
  EXPECT_EQ(small.GetUsedNames(), (std::vector<std::string>{"MA", "VOL"}));
}

// An edited formula is built again in every pane that shows it, each keeping
// its place: over the K-line in pane 0, on its own scale elsewhere.
TEST_F(IndicatorSetTest, ReapplyRebuildsEveryPaneShowingTheIndicator) {
  ASSERT_TRUE(techtest::AddFormula(engine, kFormuIndicator, "ONE", "A=CLOSE;"));
  Formuate::CFormu* formula = engine.FindFormu(kFormuIndicator, "ONE");
  ASSERT_NE(formula, nullptr);
  formula->display.mainChart = 1;
  CKLineIndicatorSet& indicators = Open(3, "ONE,VOL,ONE,");
  ASSERT_EQ(model.GetRecord(1).lineCount, 1);
  formula->source = "A=CLOSE;B=OPEN;";
  ASSERT_TRUE(engine.Compile(*formula));
  EXPECT_EQ(indicators.Reapply("ONE"), (std::vector<int>{0, 2}));
  for (int pane : {0, 2}) {
    EXPECT_EQ(model.GetRecord(pane + 1).lineCount, 2) << pane;
    EXPECT_EQ(int32_t{model.GetRecord(pane + 1).mainChart}, pane == 0 ? 1 : 0) << pane;
  }
  EXPECT_EQ(model.GetRecord(2).lineCount, 5);  // VOL as it was
  EXPECT_TRUE(indicators.Reapply("KDJ").empty());
}

// The overlay choice is the program's setting; the expert formulas sit on
// the K-line curve once the chart has curves.
TEST_F(IndicatorSetTest, OverlayChoiceAndExpertFormulas) {
  ASSERT_TRUE(CConfigIni(folder).SetDrawSubTechAnaObj(0));
  CKLineModel empty(engine, StockEntry31{});
  CKLineIndicatorSet none(empty, engine, folder);
  EXPECT_FALSE(none.SetTradeSystemFormula("MACD"));
  EXPECT_FALSE(none.ClearExpertFormulas());

  CKLineIndicatorSet& indicators = Open(3, nullptr);
  indicators.LoadDrawOverlay();
  EXPECT_FALSE(indicators.GetDrawOverlay());
  indicators.SetDrawOverlay(true);
  EXPECT_EQ(CConfigIni(folder).GetDrawSubTechAnaObj(), 1);

  EXPECT_TRUE(indicators.SetTradeSystemFormula("MACD"));
  EXPECT_TRUE(indicators.SetColorKLineFormula("KDJ"));
  EXPECT_EQ(model.GetCurve(0)->GetTradeFormula(), "MACD");
  EXPECT_EQ(model.GetCurve(0)->GetColorFormula(), "KDJ");
  EXPECT_TRUE(indicators.ClearExpertFormulas());
  EXPECT_EQ(model.GetCurve(0)->GetTradeFormula(), "");
  EXPECT_EQ(model.GetCurve(0)->GetColorFormula(), "");
}

}  // namespace
