#include "client/frame/PageTable.h"

#include <algorithm>
#include <array>

namespace frame {
namespace {

constexpr std::array<PageEntry, 52> kPages{{
    {1, "CAccount", -1},           {2, "CENtrust", -1},         {5, "CWithdraw", -1},
    {6, "CDeal", -1},              {7, "CEntrustList", -1},     {8, "CBailChanged", -1},
    {9, "CBankDlg", -1},           {10, "CChangePsw", -1},      {11, "CXgph", -1},
    {12, "CEntrust_MC", -1},       {14, "CStartPage", -1},      {15, "CQQ_XQ", -1},
    {16, "CSjENtrust", -1},        {17, "CEntrust_MC_Sjwt", -1}, {18, "CHbcx", -1},
    {19, "CGDList", -1},           {20, "CETF_LOF", -1},        {21, "CFundTransaction", 1},
    {22, "CFundTransaction", 2},   {23, "CETF_LOF", 2},         {24, "CETF_LOF", 0},
    {25, "CETF_LOF", 1},           {26, "CFoundInfo", -1},      {27, "CFoundAccount", -1},
    {28, "CFoundList", -1},        {29, "CFoundCompany", -1},   {30, "CFoundEntrustList", -1},
    {31, "CFoundDealList", -1},    {32, "CFoundBuy", 1},        {33, "CFoundBuy", 0},
    {34, "CFoundBuy", 2},          {35, "CFoundWithdraw", -1},  {36, "CFoundBuy", 3},
    {37, "CFoundBuy", 4},          {38, "CFoundDtWh", -1},      {39, "CFoundKH", -1},
    {40, "CModifyContact", -1},    {41, "CFundRiskGrade", -1},  {42, "CDZD", -1},
    {44, "CRiskTest", -1},         {45, "CWebInfo", -1},        {46, "CWebInfo", -1},
    {47, "CFoundEContract", -1},   {48, "CIntentionQuotes", -1}, {49, "CEntrustThirdMarket", 1},
    {50, "CEntrustThirdMarket", 2}, {51, "CEntrustThirdMarket", 3}, {52, "CEntrustThirdMarket", 4},
    {53, "CEntrustThirdMarket", 5}, {54, "CEntrustThirdMarket", 6}, {55, "CEntrustThirdMarket", 7},
    {56, "CEntrustThirdMarket", 8},
}};

// The page types of the start-function rows 0..6.
constexpr std::array<int, 7> kStartFunctions{2, 12, 1, 7, 6, 8, 14};
constexpr int kWelcomeRow = 6;

TreeItemDef Group(const char* text, int pageType, std::vector<TreeItemDef> children) {
  return {text, pageType, std::move(children)};
}

}  // namespace

std::span<const PageEntry> PageTable() { return kPages; }

const PageEntry* FindPage(int type) {
  const auto found = std::find_if(kPages.begin(), kPages.end(), [type](const PageEntry& e) { return e.type == type; });
  return found == kPages.end() ? nullptr : &*found;
}

std::vector<TreeItemDef> BuildTreeItems(TreeTab tab, bool fundAccountOpening) {
  if (tab == TreeTab::Stocks) {
    return {
        Group("委托", kStartPage, {{"买入[F1]", 2, {}}, {"撤单[F3]", 5, {}}, {"卖出[F2]", 12, {}}}),
        Group("查询", 0,
              {{"资金证券[F4]", 1, {}}, {"委托查询[F5]", 7, {}}, {"成交查询[F6]", 6, {}},
               {"资金流水[F7]", 8, {}}, {"新股配号[F8]", 11, {}}, {"交割单", 42, {}}}),
        Group("银证", 0, {{"银证转账[F9]", 9, {}}, {"转账查询[F10]", 18, {}}}),
        Group("场内开放式基金", 0,
              {{"场内基金认购", 23, {}}, {"场内基金申购", 24, {}}, {"场内基金赎回", 25, {}},
               {"场内基金合并", 21, {}}, {"场内基金分拆", 22, {}}}),
        Group("其他", 0,
              {{"市价买入", 16, {}}, {"市价卖出", 17, {}}, {"权证行权", 15, {}}, {"修改密码", 10, {}},
               {"股东列表", 19, {}}, {"岚曜资讯[F11]", 45, {}}, {"在线服务[F12]", 46, {}},
               {"风险级别查询", 41, {}}, {"风险级别评估", 44, {}}}),
    };
  }
  if (tab != TreeTab::Funds) return {};
  std::vector<TreeItemDef> groups{
      Group("委托", kStartPage,
            {{"基金认购", 33, {}}, {"基金申购", 32, {}}, {"基金赎回", 34, {}}, {"基金撤单", 35, {}},
             {"基金转换", 36, {}}, {"基金分红设置", 37, {}}, {"定期定额协议", 38, {}}}),
      Group("查询", 0,
            {{"基金份额", 28, {}}, {"基金代码", 26, {}}, {"基金公司", 29, {}}, {"基金帐号", 27, {}},
             {"基金成交查询", 31, {}}, {"基金委托查询", 30, {}}}),
  };
  if (fundAccountOpening) groups.push_back(Group("基金帐户管理", 0, {{"基金开户", 39, {}}}));
  return groups;
}

bool IsOfferedByTree(int pageType) {
  for (TreeTab tab : {TreeTab::Stocks, TreeTab::Funds}) {
    for (const TreeItemDef& group : BuildTreeItems(tab, true)) {
      if (group.pageType == pageType) return true;
      for (const TreeItemDef& item : group.children) {
        if (item.pageType == pageType) return true;
      }
    }
  }
  return false;
}

int StartFunctionPageType(int startFunction) {
  const bool inTable = startFunction >= 0 && startFunction < int(kStartFunctions.size());
  return kStartFunctions[size_t(inTable ? startFunction : kWelcomeRow)];
}

}  // namespace frame
