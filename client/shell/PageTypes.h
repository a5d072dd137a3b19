// The types of the trading client's business pages that code names: the
// frame and its answer routes choose and tell pages by them, and a page
// that serves more than one type tells its own apart. The page table's
// rows use these names; a page no code names keeps its number in its row
// alone. They sit below the pages, so that no page includes the frame.
#pragma once

namespace shell {

inline constexpr int kFundsPage = 1;
inline constexpr int kBuyPage = 2;
inline constexpr int kCancelPage = 5;
inline constexpr int kDealsPage = 6;
inline constexpr int kTodayOrdersPage = 7;
inline constexpr int kFundFlowPage = 8;
inline constexpr int kBankPage = 9;
inline constexpr int kChangePasswordPage = 10;
inline constexpr int kAllotmentNumbersPage = 11;
inline constexpr int kSellPage = 12;
inline constexpr int kStartPage = 14;
// An older number of the start page; selecting it selects the start page.
inline constexpr int kStartPageAlias = 13;
inline constexpr int kTransferRecordsPage = 18;
inline constexpr int kShareholdersPage = 19;
inline constexpr int kFundCodesPage = 26;
inline constexpr int kFundAccountsPage = 27;
inline constexpr int kFundSharesPage = 28;
inline constexpr int kFundCompaniesPage = 29;
inline constexpr int kFundOrdersPage = 30;
inline constexpr int kFundDealsPage = 31;
inline constexpr int kFundPurchasePage = 32;
inline constexpr int kFundSubscriptionPage = 33;
inline constexpr int kFundRedemptionPage = 34;
inline constexpr int kFundConversionPage = 36;
inline constexpr int kFundDividendPage = 37;
inline constexpr int kInvestmentPlansPage = 38;
inline constexpr int kFundAccountOpeningPage = 39;
inline constexpr int kModifyContactPage = 40;
inline constexpr int kRiskGradePage = 41;
inline constexpr int kDeliverySlipsPage = 42;
inline constexpr int kRiskTestPage = 44;
inline constexpr int kNewsPage = 45;
inline constexpr int kServicePage = 46;
inline constexpr int kEContractPage = 47;
inline constexpr int kIntentionQuotesPage = 48;
// The third-board order page that sells a third-board position.
inline constexpr int kThirdBoardSellPage = 50;
// The third-board trade confirmation of a buy.
inline constexpr int kThirdBoardConfirmBuyPage = 55;
inline constexpr int kNoPage = 57;  // the frame's client view, before any page

}  // namespace shell
