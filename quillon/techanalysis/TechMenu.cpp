/*
 * Builds the chart's context menu as nested values, with no window involved. Check marks are
 * settled while the menu is built: each checkable item asks the caller's callback once with its
 * command id. The result is therefore a snapshot and must be built again when a setting changes.
 * Small helpers make the submenus, and BuildTechMenu joins them in display order.
 */
#include "quillon/techanalysis/TechMenu.h"

#include "quillon/objects/FrameIds.h"

namespace {

// The callback itself is tested first, since calling an empty std::function throws; without one
// the item is simply unchecked.
MenuItem Check(std::string text, unsigned id, const CommandChecked& checked) {
  return MenuCheck(std::move(text), id, checked && checked(id));
}

// Plain commands: the current period gets no mark here.
MenuItem PeriodPopup() {
  return MenuPopup("分析周期", {MenuCommand("日", ID_PERIOD_DAY), MenuCommand("周", ID_PERIOD_WEEK),
                                MenuCommand("月", ID_PERIOD_MONTH), MenuSeparator(),
                                MenuCommand("1分钟", ID_PERIOD_MIN1), MenuCommand("5分钟", ID_PERIOD_MIN5),
                                MenuCommand("15分钟", ID_PERIOD_MIN15), MenuCommand("30分钟", ID_PERIOD_MIN30),
                                MenuCommand("60分钟", ID_PERIOD_MIN60), MenuCommand("120分钟", ID_PERIOD_MIN120)});
}

// Each mode is asked for separately and nothing here makes them exclusive, so the callback must
// answer true for one of them only.
MenuItem ExRightsPopup(const CommandChecked& checked) {
  return MenuPopup("除权", {Check("向前复权\tCtrl+Alt+F", ID_EXRIGHTS_FORWARD, checked),
                            Check("向后复权\tCtrl+Alt+B", ID_EXRIGHTS_BACKWARD, checked),
                            Check("还原\tCtrl+Alt+R", ID_EXRIGHTS_NONE, checked)});
}

MenuItem ExpertPopup() {
  return MenuPopup("专家指示", {MenuCommand("K线模式指示  (&K)", ID_COLOR_KLINE_FORMULA),
                                MenuCommand("智能买卖指示(&B)", ID_TRADE_SYSTEM_FORMULA),
                                MenuCommand("取消专家指示(&C)", ID_CLEAR_EXPERT_FORMULAS)});
}

}  // namespace

// One id serves both adding and removing, so the caller has to pass the caption that fits the
// selected indicator.
MenuItem IndicatorPopup(const std::string& commonToggle, const CommandChecked& checked) {
  return MenuPopup("指标", {MenuCommand(commonToggle, ID_TOGGLE_COMMON),
                            MenuCommand("设置参数(&P)", ID_FORMULA_PARAMS),
                            MenuCommand("用法注释(&H)", ID_FORMULA_HELP), MenuCommand("公式修改(&M)", ID_FORMULA_EDIT),
                            MenuSeparator(), MenuCommand("设置常用指标(&O)", ID_COMMON_INDICATORS),
                            Check("显示主图同绘指标(&S)", ID_DRAW_OVERLAY, checked)});
}

// The volume and information mark items are pairs of opposites, yet each is asked for by its own
// id; the callback has to keep the two answers of a pair consistent.
std::vector<MenuItem> BuildTechMenu(const std::string& commonToggle, const CommandChecked& checked) {
  return {MenuCommand("返回", ID_GO_BACK),
          MenuCommand("调入首页", ID_OPEN_HOME_PAGE),
          MenuSeparator(),
          PeriodPopup(),
          MenuCommand("分时/日线\tF5", ID_TREND_OR_KLINE),
          ExRightsPopup(checked),
          MenuSeparator(),
          Check("画线工具\tCtrl+X", ID_DRAW_TOOLBAR, checked),
          IndicatorPopup(commonToggle, checked),
          ExpertPopup(),
          MenuSeparator(),
          Check("以成交量绘图", ID_VOLUME_BY_SHARES, checked),
          Check("以成交金额绘图", ID_VOLUME_BY_AMOUNT, checked),
          Check("显示 信息地雷", ID_INFO_MINE_SHOW, checked),
          Check("隐藏 信息地雷", ID_INFO_MINE_HIDE, checked),
          MenuSeparator(),
          MenuCommand("个股资料\tF10", ID_F10_DATA),
          MenuCommand("所属板块(&B)", ID_BLOCK_PART_OF),
          MenuSeparator(),
          MenuCommand("属性(&R)", ID_PROPERTIES),
          MenuCommand("设为首页", ID_SET_HOME_PAGE)};
}
