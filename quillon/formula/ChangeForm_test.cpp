/*
 * Tests ChangeForm without a window: the messages of Validate, the formula that BuildFormu makes,
 * and the fields and captions after LoadFrom. The first test is a table of single faults, each
 * compared with its exact message. The others store or load rows and look at the resulting values.
 */
#include "quillon/formula/ChangeForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

using Formuate::ChangeForm;

// A row that passes every check: range 1 to 100, step 1, default 10.
ChangeForm::Row Good(const char* name) { return {name, 1, 100, 1, 10}; }

TEST(ChangeForm, ChecksNameRowsFromTheLastAndTheManualAxis) {
  struct Case {
    const char* why;
    int mode;
    std::string name;
    ChangeForm::Page page;
    bool manual;
    std::string axis;
    std::string fault;
  };
  // Each of these rows is meant to trip one check. The reversed row also has its default outside
  // the range, but the range check comes first and decides the message.
  const ChangeForm::Row digit = {"1N", 1, 100, 1, 10};
  const ChangeForm::Row reversed = {"N", 100, 1, 1, 10};
  const ChangeForm::Row flatStep = {"N", 1, 100, 0, 10};
  const ChangeForm::Row outside = {"N", 1, 100, 1, 101};
  // This row breaks the range, step and default rules as well, so it passes only if the blank name
  // makes Validate skip it.
  const ChangeForm::Row blank = {"   ", 5, 1, 0, 9};
  // The fourth case has faults in rows 1 and 4 and expects the message for 4, which pins the
  // checking order. The long axis has 81 characters, one over the limit. Mode 5 in the
  // equal-values case shows that modifying an indicator checks the axis just as adding one does,
  // while mode 2 ignores the empty axis text.
  const Case cases[] = {
      {"sound", 1, "X", {Good("A"), Good("B")}, false, "", ""},
      {"blank name", 1, "  ", {Good("A")}, false, "", "添加公式必须提供公式名"},
      {"digit first, row 1", 2, "X", {digit}, false, "", "参数1的第一个字符必须为字母"},
      {"rows are checked from the fourth up", 1, "X", {digit, Good("B"), Good("C"), reversed}, false, "",
       "参数4的最小值应小于或等于最大值"},
      {"step", 1, "X", {Good("A"), flatStep}, false, "", "参数2的步长应大于零"},
      {"default outside", 1, "X", {Good("A"), Good("B"), outside}, false, "", "参数3的缺省值应在最小和最大值之间"},
      {"a blank row is not checked", 1, "X", {blank}, false, "", ""},
      {"manual axis", 1, "X", {}, true, "0;50;100", ""},
      {"empty axis", 1, "X", {}, true, "", "若坐标为手动，请重新输入参数"},
      {"long axis", 1, "X", {}, true, std::string(81, '1'), "若坐标为手动，请重新输入参数"},
      {"one value", 1, "X", {}, true, "5", "坐标值应至少有两个"},
      {"descending", 1, "X", {}, true, "50;20", "坐标值应从小到大"},
      {"equal values pass", 5, "X", {}, true, "20;20", ""},
      {"no axis outside indicators", 2, "X", {}, true, "", ""},
  };
  for (const Case& c : cases) {
    ChangeForm form(c.mode);
    form.name = c.name;
    form.manualAxis = c.manual;
    form.axisText = c.axis;
    EXPECT_EQ(form.Validate(c.page), c.fault) << c.why;
  }
}

TEST(ChangeForm, BuildsTheFormulaOfItsModeFromTheNamedRows) {
  ChangeForm form(5);
  form.name = "IND";
  form.source = "A=CLOSE;";
  form.manualAxis = true;
  form.axisText = "0;50;100";
  form.mainChart = true;
  // The unnamed row between N and M must leave no gap in the parameters.
  form.StorePage(0, {ChangeForm::Row{" N ", 1, 300, 1, 5}, ChangeForm::Row{}, Good("M")});
  // Page 1 is never stored, so its rows keep their empty names and add nothing; K lands in row 2 *
  // 4 + 1 = 9 and becomes parameter 2.
  form.StorePage(2, {ChangeForm::Row{}, Good("K")});
  const auto formula = form.BuildFormu();
  EXPECT_EQ(formula->type, 1);
  EXPECT_EQ(formula->flag, 1);
  EXPECT_EQ(formula->display.mainChart, 1);
  EXPECT_EQ(formula->display.axisCount, 3);
  EXPECT_EQ(formula->display.axisValues[2], 100);
  ASSERT_EQ(formula->params.size(), 3u);
  EXPECT_EQ(formula->params[0]->name, "N");  // trimmed
  EXPECT_EQ(formula->params[0]->current, 5);
  EXPECT_EQ(formula->params[1]->name, "M");
  EXPECT_EQ(formula->params[2]->name, "K");  // the second row of the third page

  // The text "1;2" would give an axis count of 2 for an indicator; the other types must drop it
  // and keep 0. The pairs cover adding modes and modifying modes, where the type is mode - 4.
  for (const auto& [mode, type] : std::initializer_list<std::pair<int, int>>{{2, 2}, {3, 3}, {8, 4}, {6, 2}}) {
    ChangeForm other(mode);
    other.manualAxis = true;
    other.axisText = "1;2";
    const auto built = other.BuildFormu();
    EXPECT_EQ(built->type, type) << mode;
    EXPECT_EQ(built->display.axisCount, 0) << mode;
  }
}

TEST(ChangeForm, LoadsAStoredFormulaAndNamesItsMode) {
  Formuate::CFormu stored;
  stored.name = "KD";
  stored.help = "usage";
  stored.display.axisCount = 5;
  // Five values are set and the last two of the seven stay 0; the expected text shows that the
  // count, not the array size, decides how many are joined.
  const int32_t axis[] = {0, 20, 50, 80, 100};
  std::copy(std::begin(axis), std::end(axis), stored.display.axisValues);
  auto param = std::make_unique<Formuate::CParam>();
  param->name = "N";
  param->maximum = 9;
  stored.params.push_back(std::move(param));
  ChangeForm form(5);
  form.LoadFrom(stored);
  EXPECT_TRUE(form.manualAxis);
  EXPECT_EQ(form.axisText, "0;20;50;80;100");
  EXPECT_EQ(form.help, "usage");
  EXPECT_EQ(form.rows[0].maximum, 9);
  EXPECT_EQ(form.Caption(), "修改指标公式----公式编辑");
  // Type 2 is worded differently when added (mode 2) and when modified (mode 6), so both captions
  // are checked.
  EXPECT_EQ(ChangeForm(2).Caption(), "添加条件选股----公式编辑");
  EXPECT_EQ(ChangeForm(6).Caption(), "修改指标选股----公式编辑");
  EXPECT_EQ(ChangeForm(8).Caption(), "修改K线模式----公式编辑");
}

}  // namespace
