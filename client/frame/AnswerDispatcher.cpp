#include "client/frame/AnswerDispatcher.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "client/frame/PageTable.h"
#include "common/TradeRequest.h"
#include "common/trade/FieldText.h"
#include "common/trade/FundRows.h"
#include "common/trade/GatewayTexts.h"
#include "platform/CodePage.h"

namespace frame {
namespace {


// Where the complete rows of an answer go, once filed into the document's
// table of its code: the page that shows them, the pages told by a
// message and the frame's own messages. Codes with a flow of their own
// (funds, positions, deals, fund information, fund shares and the bank
// list) are handled beside the table.
struct Route {
  uint8_t code;
  int page = 0;                 // shown PageShow::Result
  bool emptyOnNoResult = false;  // an empty result empties the table and shows the page
  uint32_t message = 0;         // posted to the pages of `tell`
  std::array<int, 7> tell = {};
  std::array<uint32_t, 2> frameMessages = {};
};

constexpr Route kRoutes[] = {
    {.code = kTradeFundFlow, .page = kFundFlowPage, .emptyOnNoResult = true},
    {.code = kTradeAllotmentNumbers, .page = kAllotmentNumbersPage, .emptyOnNoResult = true},
    {.code = kTradeTransferRecords, .page = kTransferRecordsPage, .emptyOnNoResult = true},
    {.code = kTradeDeliverySlips, .page = kDeliverySlipsPage, .emptyOnNoResult = true},
    {.code = kTradeFundOrders, .page = kFundOrdersPage, .emptyOnNoResult = true},
    {.code = kTradeFundDeals, .page = kFundDealsPage, .emptyOnNoResult = true},
    {.code = kTradeInvestmentPlans, .page = kInvestmentPlansPage, .emptyOnNoResult = true},
    {.code = kTradeFundSupplement,
     .page = kFundCodesPage,
     .message = WM_FUNDINFO_READY,
     .tell = {kFundPurchasePage, kFundSubscriptionPage, kFundRedemptionPage, kFundDividendPage, kFundConversionPage,
              kInvestmentPlansPage, kEContractPage}},
    {.code = kTradeCustomerRisk, .frameMessages = {WM_RISK_GRADE_READY, WM_RISK_CHECK}},
    {.code = kTradeFundShares,
     .message = WM_FUNDSHARES_READY,
     .tell = {kFundSharesPage, kFundRedemptionPage, kFundDividendPage, kFundConversionPage, kFundsPage}},
    {.code = kTradeFundAccounts, .message = WM_FUNDACCOUNTS_READY, .tell = {kFundAccountsPage, kFundAccountOpeningPage}},
    {.code = kTradeFundCompanies,
     .page = kFundCompaniesPage,
     .message = WM_FUNDCOMPANIES_READY,
     .tell = {kFundAccountOpeningPage}},
    {.code = kTradeCustomerInfo1,
     .message = WM_CUSTINFO_READY,
     .tell = {kFundAccountOpeningPage, kChangePasswordPage, kModifyContactPage},
     .frameMessages = {WM_RISK_CHECK}},
    {.code = kTradeCustomerInfo2,
     .message = WM_IDTYPES_READY,
     .tell = {kFundAccountOpeningPage, kChangePasswordPage, kEContractPage}},
};

const Route* FindRoute(uint8_t code) {
  for (const Route& route : kRoutes) {
    if (route.code == code) return &route;
  }
  return nullptr;
}

}  // namespace

CAnswerDispatcher::CAnswerDispatcher(CClientDoc& document, CFrameRequests& requests, CAnswerHost& host)
    : document_(document), requests_(requests), host_(host) {}

void CAnswerDispatcher::OnUnmatchedAnswer(std::span<const uint8_t> answer) {
  if (answer.size() < kTradeAnswerMinSize || answer[0] != kTradeNotice) return;
  // The text at 40, never read past the answer's end.
  const auto* text = reinterpret_cast<const char*>(answer.data() + kTradeAnswerMessageOffset);
  const size_t held = answer.size() - kTradeAnswerMessageOffset;
  startPageNotice_.assign(text, strnlen(text, std::min(held, kStartPageNoticeBytes)));
  PostIfExists(std::array{kStartPage}, WM_STARTPAGE_NOTICE);
}

void CAnswerDispatcher::OnOwnAnswer(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (!head.IsValid()) return;
  const uint8_t code = head.FunctionCode();
  if (head.Status() != 0) {
    OnError(code, platform::AnsiToUtf8(head.Message()));
    return;
  }
  if (code != kTradeBankList && !document_.TableForCode(code)) return;
  if (code == kTradeTodayOrders) return;  // the orders page files its own answers
  OnRows(code, answer);
  if (head.HasMoreParts() && IsMultiPartCode(code)) return;
  OnLastPart(code);
}

void CAnswerDispatcher::OnError(uint8_t code, const std::string& message) {
  host_.EndFrameWait();
  if (trade::Says(message, trade::GatewayText::kNoResult)) {
    OnNoResult(code);
    return;
  }
  if (code == kTradeFundAccounts && trade::Says(message, trade::GatewayText::kNoRegistrarAccount)) {
    document_.m_FundAccounts.RemoveAll();
    PostIfExists(FindRoute(kTradeFundAccounts)->tell, WM_FUNDACCOUNTS_READY);
    return;
  }
  host_.TellRefusal(code, message);
  host_.ShowMessage(message, "业务处理结果");
}

void CAnswerDispatcher::OnNoResult(uint8_t code) {
  switch (code) {
    case kTradeDeals:
      document_.m_Deals.RemoveAll();
      document_.m_DealSummary.RemoveAll();
      ShowIfExists(kDealsPage, PageShow::Detail);
      ShowIfExists(kDealsPage, PageShow::Summary);
      return;
    case kTradeFundShares:
      document_.m_FundShares.RemoveAll();
      ShowIfExists(kFundSharesPage, PageShow::Result);
      PostIfExists(std::array{kFundsPage}, WM_FUNDSHARES_READY);
      return;
    case kTradePositions:
      document_.m_Positions.RemoveAll();
      AfterPositions();
      return;
    case kTradeBankList: ShowIfExists(kBankPage, PageShow::NoBankList); return;
    default: break;
  }
  const Route* route = FindRoute(code);
  if (!route || !route->emptyOnNoResult) return;  // '+' and the rest: nothing to show
  document_.TableForCode(code)->RemoveAll();
  ShowIfExists(route->page, PageShow::Result);
}

void CAnswerDispatcher::OnRows(uint8_t code, std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (code == kTradeBankList) {
    for (uint32_t i = 0; i < head.RowCount(trade::kBankEntrySize); ++i) {
      bankList_.Add(head.Row(i, trade::kBankEntrySize));
    }
    return;
  }
  document_.FillFromAnswer(code, answer);
  if (code == kTradeDeals) {
    constexpr size_t kRowSize = sizeof(trade::DealRow);
    for (uint32_t i = 0; i < head.RowCount(kRowSize); ++i) {
      AddDealToSummary(document_.m_DealSummary, *trade::RowAt<trade::DealRow>(head.Row(i, kRowSize), 0));
    }
  }
  if (code == kTradeFunds) ShowIfExists(kFundsPage, PageShow::Funds);
}

void CAnswerDispatcher::OnLastPart(uint8_t code) {
  switch (code) {
    case kTradeFunds: requests_.RequestPositions(requests_.Frame()); return;
    case kTradePositions: AfterPositions(); return;
    case kTradeDeals:
      ShowIfExists(kDealsPage, PageShow::Detail);
      ShowIfExists(kDealsPage, PageShow::Summary);
      return;
    case kTradeFundInfo: requests_.RequestFundInfoExtra(); return;
    case kTradeFundSupplement: MergeFundInfo(document_); break;
    case kTradeBankList:
      if (host_.EndFrameWait()) ShowIfExists(kBankPage, PageShow::BankList);
      return;
    default: break;
  }
  const Route* route = FindRoute(code);
  if (!route) return;  // the risk questions and third-board positions: nothing more
  if (route->page != 0) ShowIfExists(route->page, PageShow::Result);
  PostIfExists(route->tell, route->message);
  for (uint32_t message : route->frameMessages) {
    if (message != 0) host_.PostToFrame(message);
  }
}

void CAnswerDispatcher::AfterPositions() {
  if (!host_.PageExists(kFundsPage)) return;
  host_.ShowOnPage(kFundsPage, PageShow::Positions);
  host_.ShowOnPage(kFundsPage, PageShow::Funds);
  requests_.RequestFundShares();
}

void CAnswerDispatcher::ShowIfExists(int pageType, PageShow what) {
  if (host_.PageExists(pageType)) host_.ShowOnPage(pageType, what);
}

void CAnswerDispatcher::PostIfExists(std::span<const int> pageTypes, uint32_t message) {
  for (int type : pageTypes) {
    if (type != 0 && host_.PageExists(type)) host_.PostToPage(type, message);
  }
}

void AddDealToSummary(CResultTable& summary, const trade::DealRow& deal) {
  using trade::FieldView;
  trade::DealSummaryRow record{};
  record.market = deal.market;
  trade::PutFieldText(record.account, FieldView(deal.account));
  trade::PutFieldText(record.code, FieldView(deal.code));
  trade::PutFieldText(record.name, FieldView(deal.name));
  record.direction = deal.direction;
  if (record.direction == '1') {
    trade::PutFieldText(record.directionName, platform::Utf8ToAnsi("买入"));
  } else if (record.direction == '2') {
    trade::PutFieldText(record.directionName, platform::Utf8ToAnsi("卖出"));
  } else {
    trade::PutFieldText(record.directionName, FieldView(deal.directionText));
  }
  const int32_t quantity = deal.quantity;
  const double price = deal.price;
  record.dealt = quantity > 0 ? quantity : 0;
  record.cancelled = quantity > 0 ? 0 : quantity;
  record.averagePrice = price;
  record.count = 1;
  record.amount = deal.amount;

  for (size_t i = 0; i < summary.GetSize(); ++i) {
    trade::DealSummaryRow old = *summary.RowAt<trade::DealSummaryRow>(i);
    if (FieldView(old.account) != FieldView(record.account) || FieldView(old.code) != FieldView(record.code) ||
        FieldView(old.directionName) != FieldView(record.directionName)) {
      continue;
    }
    const int32_t oldDealt = old.dealt;
    old.dealt += record.dealt;
    old.cancelled += record.cancelled;
    if (old.dealt > 0) old.averagePrice = (oldDealt * old.averagePrice + record.dealt * price) / old.dealt;
    old.count += 1;
    old.amount += record.amount;
    summary.SetAt(i, old);
    return;
  }
  summary.Add({reinterpret_cast<const uint8_t*>(&record), sizeof record});
}

void MergeFundInfo(CClientDoc& document) {
  static_assert(sizeof(trade::FundSupplementRow::status) <= sizeof(trade::FundInfoRow::status));
  const auto supplements = document.m_FundSupplement.Rows<trade::FundSupplementRow>();
  CResultTable& info = document.m_FundInfo;
  for (size_t i = 0; i < info.GetSize(); ++i) {
    trade::FundInfoRow row = *info.RowAt<trade::FundInfoRow>(i);
    // Both ids and the code must agree.
    const auto extra = std::find_if(supplements.begin(), supplements.end(), [&](const trade::FundSupplementRow& s) {
      return s.productId == row.productId && s.registrarNo == row.registrarNo &&
             trade::FieldView(s.code) == trade::FieldView(row.code);
    });
    if (extra == supplements.end()) continue;
    std::memcpy(row.registrarName, extra->registrarName, sizeof row.registrarName);
    std::memcpy(row.status, extra->status, sizeof extra->status);
    info.SetAt(i, row);
  }
}

}  // namespace frame
