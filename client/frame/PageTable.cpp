/*
 * Holds the client's pages as one constant table, with the lookups made in it by type, function
 * key, preset, start function and answer code. A row's maker hands the page's constructor the
 * frame's roles and, where one class serves several pages, the row's mode. The trees are built
 * afresh from the rows and a second table of groups, filtered by what the login allows. Nothing
 * here changes at run time, so results depend on the arguments alone, and two compile-time checks
 * hold rules that the users of the table lean on.
 */
#include "client/frame/PageTable.h"

#include <algorithm>

#include "client/frame/StartPage.h"
#include "client/funds/FoundAccount.h"
#include "client/funds/FoundBuy.h"
#include "client/funds/FoundCompany.h"
#include "client/funds/FoundDealList.h"
#include "client/funds/FoundDtWh.h"
#include "client/funds/FoundEContract.h"
#include "client/funds/FoundEntrustList.h"
#include "client/funds/FoundInfo.h"
#include "client/funds/FoundKH.h"
#include "client/funds/FoundList.h"
#include "client/funds/FoundWithdraw.h"
#include "client/funds/FundRiskGrade.h"
#include "client/orders/FundTransaction.h"
#include "client/orders/ENtrust.h"
#include "client/orders/ETF_LOF.h"
#include "client/orders/EntrustThirdMarket.h"
#include "client/orders/Entrust_MC.h"
#include "client/orders/Entrust_MC_Sjwt.h"
#include "client/orders/IntentionQuotes.h"
#include "client/orders/SjENtrust.h"
#include "client/orders/WarrantExercisePage.h"
#include "client/queries/Account.h"
#include "client/queries/BailChanged.h"
#include "client/queries/ChangePsw.h"
#include "client/queries/DZD.h"
#include "client/queries/Deal.h"
#include "client/queries/EntrustList.h"
#include "client/queries/GDList.h"
#include "client/queries/Hbcx.h"
#include "client/queries/Withdraw.h"
#include "client/queries/Xgph.h"
#include "client/services/BankDlg.h"
#include "client/services/ModifyContact.h"
#include "client/services/RiskTest.h"
#include "client/services/WebInfo.h"
#include "client/widgets/RequestWaitDlg.h"
#include "common/trade/TradeCodes.h"

namespace frame {
namespace {

using PagePtr = std::unique_ptr<CFramePage>;
using G = TreeGroup;
// How long an order waits for its answer before its outcome is unknown.
constexpr int kWaitMs = session::kRequestTimeoutMs;

// The makers of the pages' kinds of constructor.
template <typename Form>  // Form(owner, links, parent, wait)
PagePtr Order(PageOwners& owners, const PageEntry&, QWidget* parent) {
  // The row parameter is unnamed because it only makes the signature match PageMaker. The result
  // converts to PagePtr, so a Form must derive from CFramePage and its header must be included
  // above.
  return std::make_unique<Form>(owners.pages, owners.links, parent, kWaitMs);
}
// For a class that serves several rows, told apart by the row's mode: CFundTransaction gets 1 for
// type 21 and 2 for type 22, CETF_LOF gets 2, 0 and 1 for types 23, 24 and 25.
template <typename Form>  // Form(owner, links, mode, parent, wait)
PagePtr OrderOfMode(PageOwners& owners, const PageEntry& entry, QWidget* parent) {
  return std::make_unique<Form>(owners.pages, owners.links, entry.mode, parent, kWaitMs);
}
template <typename Page>  // Page(owner, parent)
PagePtr Query(PageOwners& owners, const PageEntry&, QWidget* parent) {
  return std::make_unique<Page>(owners.pages, parent);
}
template <typename Page>  // Page(owner, parent, wait)
PagePtr WaitingQuery(PageOwners& owners, const PageEntry&, QWidget* parent) {
  return std::make_unique<Page>(owners.pages, parent, CRequestWaitDlg::kTimeoutMs);
}

// Has a maker of its own because the page kind goes in as a fifth argument, which Order<Form> does
// not pass.
PagePtr BuyPage(PageOwners& owners, const PageEntry&, QWidget* parent) {
  return std::make_unique<CENtrust>(owners.pages, owners.links, parent, kWaitMs, kBuyPageKind);
}
// The third-board form gets the page services but not the order links. Its rows pass modes 1 to 8,
// such as 1 to buy and 2 to sell.
PagePtr ThirdBoardPage(PageOwners& owners, const PageEntry& entry, QWidget* parent) {
  return std::make_unique<CEntrustThirdMarket>(owners.pages, entry.mode, parent, kWaitMs);
}
PagePtr FundBusinessPage(PageOwners& owners, const PageEntry& entry, QWidget* parent) {
  // The rows use modes 0 to 4 for subscription, purchase, redemption, conversion and dividend
  // setting, in that order; FundPageKindOf turns the number into the page's kind.
  return std::make_unique<funds::CFoundBuy>(owners.pages, funds::FundPageKindOf(entry.mode), parent,
                                            CRequestWaitDlg::kTimeoutMs);
}
PagePtr WebInfoPage(PageOwners& owners, const PageEntry& entry, QWidget* parent) {
  return std::make_unique<services::CWebInfo>(owners.pages, shell::FirmPage(entry.mode), parent);
}
PagePtr WelcomePage(PageOwners& owners, const PageEntry&, QWidget* parent) {
  // The start page gets the frame's start role and the skinned flag in place of the page services
  // that the other makers pass.
  return std::make_unique<CStartPage>(owners.start, owners.skinned, parent);
}

// Needed because a row without .asks gets the default {Ask::Page}. The empty braces set all four
// slots to Ask::None, so such a page triggers no request.
constexpr Asks kNothing = {};
// The fund business pages: the customer's grade and the funds first, then
// the cash this page shows (buying) or the fund shares (selling); the
// page's own refresh reads its order-password option.
constexpr Asks kFundBuying = {Ask::RiskGrade, Ask::FundInfo, Ask::Page};
constexpr Asks kFundSelling = {Ask::RiskGrade, Ask::FundInfo, Ask::FundShares, Ask::Page};

// The answers of a result list: shown once complete and, emptied, when
// the server had none.
constexpr uint8_t kResultOrNone = kLastPart | kNoResult;
// Told defaults to kLastPart (2), so these five post their message once an answer is complete but
// not on kNoResult (4), as 2 & 4 is 0.
constexpr AnswerUse kFundsReady = Told(kTradeFundSupplement, WM_FUNDINFO_READY);
// The fund shares page pairs this with a Shows for kNoResult, so that an empty answer reaches it
// too. The funds page has its own Told with kResultOrNone, 2 | 4 = 6, which covers both events.
constexpr AnswerUse kSharesReady = Told(kTradeFundShares, WM_FUNDSHARES_READY);
constexpr AnswerUse kCustomerReady = Told(kTradeCustomerInfo1, WM_CUSTINFO_READY);
constexpr AnswerUse kIdTypesReady = Told(kTradeCustomerInfo2, WM_IDTYPES_READY);
constexpr AnswerUse kFundAccountsReady = Told(kTradeFundAccounts, WM_FUNDACCOUNTS_READY);

// Designated initialisers must follow the member order of PageEntry, and a member left out takes
// its default there. Asks and answers hold four entries at most. A slot names a single view, so
// the funds row lists kTradePositions twice. The lookups below take the first match, so a type,
// function key or preset shared by two rows would hide the later row; the build checks only the
// start-function numbers for that.
constexpr PageEntry kPages[] = {
    {.type = shell::kFundsPage, .className = "CAccount", .make = Query<CAccount>, .tree = {G::StockQueries, 0, "资金证券[F4]"},
     .functionKey = 4, .asks = {Ask::Funds}, .refreshName = "账号查询",
     .answers = {Shows(kTradeFunds, shell::PageShow::Funds, kEachPart), Shows(kTradePositions, shell::PageShow::Positions, kResultOrNone),
                 Shows(kTradePositions, shell::PageShow::Funds, kResultOrNone), Told(kTradeFundShares, WM_FUNDSHARES_READY, kResultOrNone)},
     .startFunction = 2},
    {.type = shell::kBuyPage, .className = "CENtrust", .make = BuyPage, .tree = {G::StockOrders, 0, "买入[F1]"}, .functionKey = 1,
     .codeBox = true, .hearsQuoteSite = true, .preset = Preset::Code, .startFunction = 0},
    {.type = shell::kCancelPage, .className = "CWithdraw", .make = WaitingQuery<CWithdraw>, .tree = {G::StockOrders, 1, "撤单[F3]"},
     .functionKey = 3, .asks = {Ask::Page, Ask::ServerDate}, .refreshName = "撤单"},
    {.type = shell::kDealsPage, .className = "CDeal", .make = Query<CDeal>, .tree = {G::StockQueries, 2, "成交查询[F6]"},
     .functionKey = 6, .refreshName = "成交查询",
     .answers = {Shows(kTradeDeals, shell::PageShow::Detail, kResultOrNone), Shows(kTradeDeals, shell::PageShow::Summary, kResultOrNone)},
     .startFunction = 4},
    {.type = shell::kTodayOrdersPage, .className = "CEntrustList", .make = WaitingQuery<CEntrustList>,
     .tree = {G::StockQueries, 1, "委托查询[F5]"}, .functionKey = 5, .asks = {Ask::Page, Ask::ServerDate}, .refreshName = "委托查询",
     .startFunction = 3},
    {.type = shell::kFundFlowPage, .className = "CBailChanged", .make = Query<CBailChanged>, .tree = {G::StockQueries, 3, "资金流水[F7]"},
     .functionKey = 7, .refreshName = "资金流水", .answers = {Shows(kTradeFundFlow, shell::PageShow::Result, kResultOrNone)},
     .startFunction = 5},
    {.type = shell::kBankPage, .className = "CBankDlg", .make = WaitingQuery<services::CBankDlg>, .tree = {G::Bank, 0, "银证转账[F9]"}, .functionKey = 9,
     .asks = {Ask::BankList, Ask::Page}, .refreshName = "银证转账",
     .answers = {Shows(kTradeBankList, shell::PageShow::BankList), Shows(kTradeBankList, shell::PageShow::NoBankList, kNoResult)}},
    {.type = shell::kChangePasswordPage, .className = "CChangePsw", .make = WaitingQuery<CChangePsw>, .tree = {G::Other, 3, "修改密码"},
     .asks = kNothing, .refreshName = "改密码", .answers = {kCustomerReady, kIdTypesReady}},
    {.type = shell::kAllotmentNumbersPage, .className = "CXgph", .make = Query<CXgph>, .tree = {G::StockQueries, 4, "新股配号[F8]"},
     .functionKey = 8, .refreshName = "配号查询",
     .answers = {Shows(kTradeAllotmentNumbers, shell::PageShow::Result, kResultOrNone)}},
    {.type = shell::kSellPage, .className = "CEntrust_MC", .make = Order<CEntrust_MC>, .tree = {G::StockOrders, 2, "卖出[F2]"},
     .functionKey = 2, .codeBox = true, .hearsQuoteSite = true, .preset = Preset::Position, .startFunction = 1},
    {.type = shell::kStartPage, .className = "CStartPage", .make = WelcomePage, .asks = kNothing,
     .answers = {Told(kTradeNotice, WM_STARTPAGE_NOTICE)}, .startFunction = 6},
    {.type = 15, .className = "CQQ_XQ", .make = Order<CWarrantExercisePage>, .tree = {G::Other, 2, "权证行权"},
     .codeBox = true},
    {.type = 16, .className = "CSjENtrust", .make = Order<CSjENtrust>, .tree = {G::Other, 0, "市价买入"},
     .codeBox = true},
    {.type = 17, .className = "CEntrust_MC_Sjwt", .make = Order<CEntrust_MC_Sjwt>, .tree = {G::Other, 1, "市价卖出"},
     .codeBox = true},
    {.type = shell::kTransferRecordsPage, .className = "CHbcx", .make = Query<CHbcx>, .tree = {G::Bank, 1, "转账查询[F10]"}, .functionKey = 10, .refreshName = "银证转帐查询",
     .answers = {Shows(kTradeTransferRecords, shell::PageShow::Result, kResultOrNone)}},
    {.type = shell::kShareholdersPage, .className = "CGDList", .make = Query<CGDList>, .tree = {G::Other, 4, "股东列表"}, .asks = kNothing},
    {.type = 20, .className = "CETF_LOF", .make = OrderOfMode<CETF_LOF>},
    {.type = 21, .className = "CFundTransaction", .mode = 1, .make = OrderOfMode<orders::CFundTransaction>,
     .tree = {G::ExchangeFunds, 3, "场内基金合并"}, .codeBox = true},
    {.type = 22, .className = "CFundTransaction", .mode = 2, .make = OrderOfMode<orders::CFundTransaction>,
     .tree = {G::ExchangeFunds, 4, "场内基金分拆"}, .codeBox = true},
    {.type = 23, .className = "CETF_LOF", .mode = 2, .make = OrderOfMode<CETF_LOF>,
     .tree = {G::ExchangeFunds, 0, "场内基金认购"}},
    {.type = 24, .className = "CETF_LOF", .mode = 0, .make = OrderOfMode<CETF_LOF>,
     .tree = {G::ExchangeFunds, 1, "场内基金申购"}},
    {.type = 25, .className = "CETF_LOF", .mode = 1, .make = OrderOfMode<CETF_LOF>,
     .tree = {G::ExchangeFunds, 2, "场内基金赎回"}},
    {.type = shell::kFundCodesPage, .className = "CFoundInfo", .make = Query<funds::CFoundInfo>, .tree = {G::FundQueries, 1, "基金代码"},
     .asks = {Ask::FundInfo, Ask::RiskGrade, Ask::RiskQuestions}, .answers = {Shows(kTradeFundSupplement, shell::PageShow::Result)}},
    {.type = shell::kFundAccountsPage, .className = "CFoundAccount", .make = Query<funds::CFoundAccount>, .tree = {G::FundQueries, 3, "基金帐号"},
     .asks = {Ask::FundAccounts}, .answers = {kFundAccountsReady}},
    {.type = shell::kFundSharesPage, .className = "CFoundList", .make = Query<funds::CFoundList>, .tree = {G::FundQueries, 0, "基金份额"},
     .asks = {Ask::FundInfo, Ask::FundShares, Ask::Page},
     .answers = {kSharesReady, Shows(kTradeFundShares, shell::PageShow::Result, kNoResult)}},
    {.type = shell::kFundCompaniesPage, .className = "CFoundCompany", .make = Query<funds::CFoundCompany>, .tree = {G::FundQueries, 2, "基金公司"},
     .asks = {Ask::FundCompanies}, .answers = {Shows(kTradeFundCompanies, shell::PageShow::Result)}},
    {.type = shell::kFundOrdersPage, .className = "CFoundEntrustList", .make = WaitingQuery<funds::CFoundEntrustList>,
     .tree = {G::FundQueries, 5, "基金委托查询"}, .answers = {Shows(kTradeFundOrders, shell::PageShow::Result, kResultOrNone)}},
    {.type = shell::kFundDealsPage, .className = "CFoundDealList", .make = Query<funds::CFoundDealList>,
     .tree = {G::FundQueries, 4, "基金成交查询"}, .answers = {Shows(kTradeFundDeals, shell::PageShow::Result, kResultOrNone)}},
    {.type = shell::kFundPurchasePage, .className = "CFoundBuy", .mode = 1, .make = FundBusinessPage, .tree = {G::FundOrders, 1, "基金申购"},
     .asks = kFundBuying, .answers = {kFundsReady}},
    {.type = shell::kFundSubscriptionPage, .className = "CFoundBuy", .mode = 0, .make = FundBusinessPage, .tree = {G::FundOrders, 0, "基金认购"},
     .asks = kFundBuying, .answers = {kFundsReady}},
    {.type = shell::kFundRedemptionPage, .className = "CFoundBuy", .mode = 2, .make = FundBusinessPage, .tree = {G::FundOrders, 2, "基金赎回"},
     .preset = Preset::FundShare, .asks = kFundSelling, .answers = {kFundsReady, kSharesReady}},
    {.type = 35, .className = "CFoundWithdraw", .make = WaitingQuery<funds::CFoundWithdraw>,
     .tree = {G::FundOrders, 3, "基金撤单"}},
    {.type = shell::kFundConversionPage, .className = "CFoundBuy", .mode = 3, .make = FundBusinessPage, .tree = {G::FundOrders, 4, "基金转换"},
     .asks = kFundSelling, .answers = {kFundsReady, kSharesReady}},
    {.type = shell::kFundDividendPage, .className = "CFoundBuy", .mode = 4, .make = FundBusinessPage, .tree = {G::FundOrders, 5, "基金分红设置"},
     .asks = kFundSelling, .answers = {kFundsReady, kSharesReady}},
    {.type = shell::kInvestmentPlansPage, .className = "CFoundDtWh", .make = Query<funds::CFoundDtWh>, .tree = {G::FundOrders, 6, "定期定额协议"},
     .asks = {Ask::Page, Ask::FundInfo},
     .answers = {Shows(kTradeInvestmentPlans, shell::PageShow::Result, kResultOrNone), kFundsReady}},
    {.type = shell::kFundAccountOpeningPage, .className = "CFoundKH", .make = WaitingQuery<funds::CFoundKH>, .tree = {G::FundAccounts, 0, "基金开户"},
     .asks = {Ask::QueryRiskGrade, Ask::RiskQuestions, Ask::AccountOpening},
     .answers = {kFundAccountsReady, Told(kTradeFundCompanies, WM_FUNDCOMPANIES_READY), kCustomerReady, kIdTypesReady}},
    {.type = shell::kModifyContactPage, .className = "CModifyContact", .make = Query<services::CModifyContact>,
     .tree = {G::Other, 9, "修改联系方式"}, .asks = {Ask::CustomerInfo, Ask::IdTypes},
     .answers = {kCustomerReady}},
    {.type = shell::kRiskGradePage, .className = "CFundRiskGrade", .make = Query<funds::CFundRiskGrade>, .tree = {G::Other, 7, "风险级别查询"},
     .asks = {Ask::QueryRiskGrade}},
    {.type = shell::kDeliverySlipsPage, .className = "CDZD", .make = Query<CDZD>, .tree = {G::StockQueries, 5, "交割单"},
     .answers = {Shows(kTradeDeliverySlips, shell::PageShow::Result, kResultOrNone)}},
    {.type = shell::kRiskTestPage, .className = "CRiskTest", .make = WaitingQuery<services::CRiskTest>, .tree = {G::Other, 8, "风险级别评估"}, .asks = kNothing},
    {.type = shell::kNewsPage, .className = "CWebInfo", .mode = int(shell::FirmPage::kBranchNews), .make = WebInfoPage, .tree = {G::Other, 5, "岚曜资讯[F11]"}, .functionKey = 11,
     .asks = kNothing},
    {.type = shell::kServicePage, .className = "CWebInfo", .mode = int(shell::FirmPage::kExpert), .make = WebInfoPage, .tree = {G::Other, 6, "在线服务[F12]"}, .functionKey = 12,
     .asks = kNothing},
    {.type = shell::kEContractPage, .className = "CFoundEContract", .make = Query<funds::CFoundEContract>,
     .tree = {G::FundOrders, 7, "电子合同"},
     .asks = {Ask::IdTypes, Ask::FundInfo, Ask::RiskGrade, Ask::Page}, .answers = {kFundsReady, kIdTypesReady}},
    {.type = shell::kIntentionQuotesPage, .className = "CIntentionQuotes", .make = Query<CIntentionQuotes>,
     .tree = {G::ThirdBoard, 8, "意向行情查询"}},
    {.type = 49, .className = "CEntrustThirdMarket", .mode = 1, .make = ThirdBoardPage,
     .tree = {G::ThirdBoard, 0, "买入委托"}},
    {.type = shell::kThirdBoardSellPage, .className = "CEntrustThirdMarket", .mode = 2, .make = ThirdBoardPage,
     .tree = {G::ThirdBoard, 1, "卖出委托"}, .preset = Preset::ThirdBoardPosition},
    {.type = 51, .className = "CEntrustThirdMarket", .mode = 3, .make = ThirdBoardPage,
     .tree = {G::ThirdBoard, 2, "意向买入委托"}},
    {.type = 52, .className = "CEntrustThirdMarket", .mode = 4, .make = ThirdBoardPage,
     .tree = {G::ThirdBoard, 3, "意向卖出委托"}},
    {.type = 53, .className = "CEntrustThirdMarket", .mode = 5, .make = ThirdBoardPage,
     .tree = {G::ThirdBoard, 4, "定价买入委托"}},
    {.type = 54, .className = "CEntrustThirdMarket", .mode = 6, .make = ThirdBoardPage,
     .tree = {G::ThirdBoard, 5, "定价卖出委托"}},
    {.type = shell::kThirdBoardConfirmBuyPage, .className = "CEntrustThirdMarket", .mode = 7, .make = ThirdBoardPage,
     .tree = {G::ThirdBoard, 6, "成交确认买入委托"}},
    {.type = 56, .className = "CEntrustThirdMarket", .mode = 8, .make = ThirdBoardPage,
     .tree = {G::ThirdBoard, 7, "成交确认卖出委托"}},
};
// Every row makes its page: the frame has nothing to show for a row without
// a maker.
static_assert(std::ranges::all_of(kPages, [](const PageEntry& entry) { return entry.make != nullptr; }));

// The settings' start-function list: rows 0 to 6, each opening one page;
// the welcome page's row stands for any other.
constexpr int kStartFunctionRows = 7;
constexpr int kWelcomeRow = 6;
// Stops the build when a number from 0 to 6 is missing from the table or used twice.
// StartFunctionPageType relies on this: it reads the row it finds without testing for the end of
// the table.
static_assert([] {
  for (int row = 0; row < kStartFunctionRows; ++row) {
    if (std::ranges::count(kPages, row, &PageEntry::startFunction) != 1) return false;
  }
  return true;
}());

// The groups of the trees in tree order: the tab, the text and the page
// the group itself stands for.
struct GroupDef {
  // Matched against a row's tree.group. No definition below uses TreeGroup::None, so pages without
  // a tree slot, such as type 20, land in no group.
  TreeGroup group;
  TreeTab tab;
  const char* text;
  int pageType;
};
// BuildTreeItems keeps this order within a tab, not that of the enumerators: ThirdBoard stands
// before Other here, though it is the last enumerator. A group missing from this list would appear
// in no tree, even if rows name it.
constexpr GroupDef kGroups[] = {
    {G::StockOrders, TreeTab::Stocks, "委托", shell::kStartPage},
    {G::StockQueries, TreeTab::Stocks, "查询", 0},
    {G::Bank, TreeTab::Stocks, "银证", 0},
    {G::ExchangeFunds, TreeTab::Stocks, "场内开放式基金", 0},
    {G::ThirdBoard, TreeTab::Stocks, "三板", 0},
    {G::Other, TreeTab::Stocks, "其他", 0},
    {G::FundOrders, TreeTab::Funds, "委托", shell::kStartPage},
    {G::FundQueries, TreeTab::Funds, "查询", 0},
    {G::FundAccounts, TreeTab::Funds, "基金帐户管理", 0},
};


}  // namespace

std::span<const PageEntry> PageTable() { return kPages; }

// The pointer leads into the constant table and stays valid for the whole run. Callers must test
// for null, as IsOfferedByTree does.
const PageEntry* FindPage(int type) {
  const auto found =
      std::find_if(std::begin(kPages), std::end(kPages), [type](const PageEntry& e) { return e.type == type; });
  return found == std::end(kPages) ? nullptr : &*found;
}

const PageEntry* PresetPage(Preset preset) {
  const auto found = std::find_if(std::begin(kPages), std::end(kPages),
                                  [preset](const PageEntry& e) { return e.preset == preset; });
  // None has to be ruled out explicitly: it is the default preset, so the search for it succeeds
  // at the first row, the funds page.
  return preset == Preset::None || found == std::end(kPages) ? nullptr : &*found;
}

int FunctionKeyPage(int key) {
  for (const PageEntry& entry : kPages) {
    // Rows without a function key hold 0, so without the test for 0 a key of 0 would give the
    // first of them, the change-password page. With it, key 4 gives the funds page and key 0 gives
    // 0.
    if (key != 0 && entry.functionKey == key) return entry.type;
  }
  return 0;
}

// The result is two levels deep: groups at the root and their pages below, which have no children.
// A tab without groups, such as TreeTab::None, gives an empty list.
std::vector<TreeItemDef> BuildTreeItems(TreeTab tab, const TreeOptions& options) {
  std::vector<TreeItemDef> groups;
  for (const GroupDef& def : kGroups) {
    // A group is dropped whole, pages included, when it belongs to another tab or the login lacks
    // what it needs. Just these two groups depend on the options.
    if (def.tab != tab || (def.group == G::FundAccounts && !options.fundAccountOpening) ||
        (def.group == G::ThirdBoard && !options.thirdBoard)) {
      continue;
    }
    std::vector<const PageEntry*> members;
    for (const PageEntry& entry : kPages) {
      if (entry.tree.group == def.group) members.push_back(&entry);
    }
    // Table order is not tree order: in the group Other the table has the change-password page
    // (place 3), then types 15 (2), 16 (0) and 17 (1), and sorting gives 16, 17, 15, change
    // password. Equal places would keep their table order.
    std::stable_sort(members.begin(), members.end(),
                     [](const PageEntry* a, const PageEntry* b) { return a->tree.place < b->tree.place; });
    TreeItemDef group{def.text, def.pageType, {}};
    // The label becomes a std::string, which must not be made from a null pointer, so a row that
    // names a tree group must also give a label.
    for (const PageEntry* entry : members) group.children.push_back({entry->tree.label, entry->type, {}});
    groups.push_back(std::move(group));
  }
  return groups;
}

bool IsOfferedByTree(int pageType, const TreeOptions& options) {
  // The start page's row has no tree slot, so the test below would refuse it, yet the two order
  // groups in kGroups carry its type.
  if (pageType == shell::kStartPage) return true;
  const PageEntry* entry = FindPage(pageType);
  // An unknown type yields false before the entry is read. Without a third-board account, type 49
  // is not offered. The fund account group is not tested against its option, so the account
  // opening page counts as offered even when BuildTreeItems leaves its group out.
  return entry && entry->tree.group != TreeGroup::None && (entry->tree.group != G::ThirdBoard || options.thirdBoard);
}

// Consults the table, not the pages that exist, so an answer counts as taken even while its page
// has not been made.
bool IsAnswerTaken(uint8_t code, uint8_t events) {
  return std::ranges::any_of(kPages, [&](const PageEntry& entry) {
    // Code and event must match in the same slot. For kEachPart (1), the funds row's kTradeFunds
    // slot holds 1 and matches, while its kTradePositions slots hold 6, and 6 & 1 is 0. An unused
    // slot has 0 in `on` and matches no event.
    return std::ranges::any_of(entry.answers, [&](const AnswerUse& use) { return use.code == code && (use.on & events) != 0; });
  });
}

int StartFunctionPageType(int startFunction) {
  // The range test also keeps -1 out of the search: pages without a number hold -1, so looking for
  // it would give the first of them, the cancel page, instead of the welcome page.
  const bool inTable = startFunction >= 0 && startFunction < kStartFunctionRows;
  const int row = inTable ? startFunction : kWelcomeRow;
  // No end test is needed, since row lies between 0 and 6 and the static_assert above guarantees a
  // match. For example, 4 gives the deals page, and 7 becomes row 6, the start page.
  return std::ranges::find(kPages, row, &PageEntry::startFunction)->type;
}

}  // namespace frame
