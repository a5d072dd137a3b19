#include "client/frame/AnswerDispatcher.h"

#include <algorithm>
#include <cstring>

#include "client/frame/PageTable.h"
#include "common/TradeRequest.h"
#include "platform/CodePage.h"

namespace frame {
namespace {

constexpr uint8_t kNotice = 0x0E;
constexpr uint8_t kBankList = 'G';
constexpr uint8_t kFundSupplement = 'q';
constexpr uint8_t kCustomerRisk = 0x07;
constexpr uint8_t kFundOrders = 0x0A;
constexpr uint8_t kFundDeals = 0x0B;
constexpr uint8_t kInvestmentPlans = 0x0F;

constexpr char kNoResultText[] = "没有查询结果";
constexpr char kNoFundAccountText[] = "客户未开通该基金登记公司";

// Pages told by the dispatcher (page types of the page table).
constexpr int kBankPage = 9;
constexpr int kChangePasswordPage = 10;
constexpr int kFlowPage = 8;
constexpr int kAllotmentPage = 11;
constexpr int kTransferRecordsPage = 18;
constexpr int kFundInfoPage = 26;
constexpr int kFundAccountsPage = 27;
constexpr int kFundSharesPage = 28;
constexpr int kFundCompaniesPage = 29;
constexpr int kFundOrdersPage = 30;
constexpr int kFundDealsPage = 31;
constexpr int kInvestmentPlanPage = 38;
constexpr int kContactPage = 40;
constexpr int kDeliverySlipPage = 42;
constexpr int kContractPage = 47;

// Deal row fields the summary reads.
constexpr size_t kDealRowSize = 216;
constexpr size_t kDealMarket = 0, kDealAccount = 1, kDealCode = 23, kDealName = 30, kDealDirection = 39,
                 kDealDirectionName = 40, kDealQuantity = 64, kDealPrice = 72, kDealAmount = 204;
constexpr size_t kDirectionNameBytes = 24;  // the row's name field, up to the quantity's block

// Fund information rows and their supplement.
constexpr size_t kFundInfoText = 8, kFundInfoFirstCopy = 268, kFundInfoSecondCopy = 285;
constexpr size_t kFundInfoCopyBytes = kFundInfoSecondCopy - kFundInfoFirstCopy;
constexpr size_t kSupplementEnd = 304;

// Customer rows.
constexpr size_t kCustomerKind = 272;
constexpr size_t kRiskLevel = 20;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

template <typename T>
T Load(std::span<const uint8_t> row, size_t offset) {
  T value{};
  std::memcpy(&value, row.data() + offset, sizeof value);
  return value;
}

// A text field of `width` bytes into a field of `size` bytes, terminated.
void CopyText(char* field, size_t size, std::span<const uint8_t> row, size_t offset, size_t width) {
  const auto* begin = reinterpret_cast<const char*>(row.data() + offset);
  const size_t length = std::min({strnlen(begin, width), size - 1});
  std::memcpy(field, begin, length);
  field[length] = 0;
}

void SetText(char* field, size_t size, const std::string& text) {
  const size_t length = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), length);
  field[length] = 0;
}

// The text of an equally sized, terminated or full field.
std::string_view FieldView(const char* field, size_t size) { return {field, strnlen(field, size)}; }

}  // namespace

CAnswerDispatcher::CAnswerDispatcher(CClientDoc& document, CFrameRequests& requests, CAnswerHost& host)
    : document_(document), requests_(requests), host_(host) {}

void CAnswerDispatcher::OnUnmatchedAnswer(std::span<const uint8_t> answer) {
  if (answer.size() < kTradeAnswerMinSize || answer[0] != kNotice) return;
  // The text at 40, never read past the answer's end.
  const auto* text = reinterpret_cast<const char*>(answer.data() + kTradeAnswerMessageOffset);
  const size_t held = answer.size() - kTradeAnswerMessageOffset;
  startPageNotice_.assign(text, strnlen(text, std::min(held, kStartPageNoticeBytes)));
  PostIfExists({kStartPage}, WM_STARTPAGE_NOTICE);
}

void CAnswerDispatcher::OnOwnAnswer(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (!head.IsValid()) return;
  const uint8_t code = head.FunctionCode();
  if (head.Status() != 0) {
    OnError(code, platform::AnsiToUtf8(head.Message()));
    return;
  }
  if (code != kBankList && !document_.TableForCode(code)) return;
  if (code == kTradeTodayOrders) return;  // the orders page files its own answers
  OnRows(code, answer);
  if (head.HasMoreParts() && IsMultiPartCode(code)) return;
  OnLastPart(code);
}

void CAnswerDispatcher::OnError(uint8_t code, const std::string& message) {
  host_.EndFrameWait();
  if (StartsWith(message, kNoResultText)) {
    OnNoResult(code);
    return;
  }
  if (code == kTradeFundAccounts && StartsWith(message, kNoFundAccountText)) {
    document_.m_FundAccounts.RemoveAll();
    PostIfExists({kFundAccountsPage, kFundAccountOpeningPage}, WM_FUNDACCOUNTS_READY);
    return;
  }
  host_.ShowMessage(message, "业务处理结果");
}

void CAnswerDispatcher::OnNoResult(uint8_t code) {
  auto empty = [this](CResultTable& table, int pageType) {
    table.RemoveAll();
    ShowIfExists(pageType, PageShow::Result);
  };
  switch (code) {
    case kTradeDeals:
      document_.m_Deals.RemoveAll();
      document_.m_DealSummary.RemoveAll();
      ShowIfExists(kDealsPage, PageShow::Detail);
      ShowIfExists(kDealsPage, PageShow::Summary);
      break;
    case kTradeFundFlow: empty(document_.m_FundFlow, kFlowPage); break;
    case kTradeAllotmentNumbers: empty(document_.m_AllotmentNumbers, kAllotmentPage); break;
    case kTradeTransferRecords: empty(document_.m_BankTransfers, kTransferRecordsPage); break;
    case kTradeFundShares:
      empty(document_.m_FundShares, kFundSharesPage);
      PostIfExists({kFundsPage}, WM_FUNDSHARES_READY);
      break;
    case kFundOrders: empty(document_.m_FundOrders, kFundOrdersPage); break;
    case kFundDeals: empty(document_.m_FundDeals, kFundDealsPage); break;
    case kTradeDeliverySlips: empty(document_.m_DeliverySlips, kDeliverySlipPage); break;
    case kInvestmentPlans: empty(document_.m_InvestmentPlans, kInvestmentPlanPage); break;
    case kTradePositions:
      document_.m_Positions.RemoveAll();
      AfterPositions();
      break;
    case kBankList: ShowIfExists(kBankPage, PageShow::NoBankList); break;
    default: break;  // '+' and the rest: nothing to show
  }
}

void CAnswerDispatcher::OnRows(uint8_t code, std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (code == kBankList) {
    for (uint32_t i = 0; i < head.RowCount(kBankEntrySize); ++i) bankList_.Add(head.Row(i, kBankEntrySize));
    return;
  }
  document_.FillFromAnswer(code, answer);
  if (code == kTradeDeals) {
    for (uint32_t i = 0; i < head.RowCount(kDealRowSize); ++i) {
      AddDealToSummary(document_.m_DealSummary, head.Row(i, kDealRowSize));
    }
  }
  if (code == kTradeFunds) ShowIfExists(kFundsPage, PageShow::Funds);
}

void CAnswerDispatcher::OnLastPart(uint8_t code) {
  switch (code) {
    case kTradeFunds: requests_.RequestPositions(requests_.Frame()); break;
    case kTradePositions: AfterPositions(); break;
    case kTradeDeals:
      ShowIfExists(kDealsPage, PageShow::Detail);
      ShowIfExists(kDealsPage, PageShow::Summary);
      break;
    case kTradeFundFlow: ShowIfExists(kFlowPage, PageShow::Result); break;
    case kTradeAllotmentNumbers: ShowIfExists(kAllotmentPage, PageShow::Result); break;
    case kTradeTransferRecords: ShowIfExists(kTransferRecordsPage, PageShow::Result); break;
    case kTradeDeliverySlips: ShowIfExists(kDeliverySlipPage, PageShow::Result); break;
    case kTradeFundInfo: requests_.RequestFundInfoExtra(); break;
    case kFundSupplement:
      MergeFundInfo(document_);
      ShowIfExists(kFundInfoPage, PageShow::Result);
      PostIfExists({32, 33, 34, 37, 36, 38, kContractPage}, WM_FUNDINFO_READY);
      break;
    case kCustomerRisk:
      host_.PostToFrame(WM_RISK_GRADE_READY);
      host_.PostToFrame(WM_RISK_CHECK);
      break;
    case kTradeFundShares: PostIfExists({kFundSharesPage, 34, 37, 36, kFundsPage}, WM_FUNDSHARES_READY); break;
    case kTradeFundAccounts:
      PostIfExists({kFundAccountsPage, kFundAccountOpeningPage}, WM_FUNDACCOUNTS_READY);
      break;
    case kTradeFundCompanies:
      ShowIfExists(kFundCompaniesPage, PageShow::Result);
      PostIfExists({kFundAccountOpeningPage}, WM_FUNDCOMPANIES_READY);
      break;
    case kFundOrders: ShowIfExists(kFundOrdersPage, PageShow::Result); break;
    case kFundDeals: ShowIfExists(kFundDealsPage, PageShow::Result); break;
    case kInvestmentPlans: ShowIfExists(kInvestmentPlanPage, PageShow::Result); break;
    case kTradeCustomerInfo1:
      PostIfExists({kFundAccountOpeningPage, kChangePasswordPage, kContactPage}, WM_CUSTINFO_READY);
      host_.PostToFrame(WM_RISK_CHECK);
      break;
    case kTradeCustomerInfo2:
      PostIfExists({kFundAccountOpeningPage, kChangePasswordPage, kContractPage}, WM_IDTYPES_READY);
      break;
    case kBankList:
      if (host_.EndFrameWait()) ShowIfExists(kBankPage, PageShow::BankList);
      break;
    default: break;  // the risk questions and third-board positions: nothing more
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

void CAnswerDispatcher::PostIfExists(std::initializer_list<int> pageTypes, uint32_t message) {
  for (int type : pageTypes) {
    if (host_.PageExists(type)) host_.PostToPage(type, message);
  }
}

void AddDealToSummary(CResultTable& summary, std::span<const uint8_t> row) {
  if (row.size() < kDealRowSize) return;
  DealSummaryRecord record{};
  record.market = char(row[kDealMarket]);
  CopyText(record.account, sizeof record.account, row, kDealAccount, kDealCode - kDealAccount);
  CopyText(record.code, sizeof record.code, row, kDealCode, kDealName - kDealCode);
  CopyText(record.name, sizeof record.name, row, kDealName, kDealDirection - kDealName);
  record.direction = char(row[kDealDirection]);
  if (record.direction == '1') {
    SetText(record.directionName, sizeof record.directionName, platform::Utf8ToAnsi("买入"));
  } else if (record.direction == '2') {
    SetText(record.directionName, sizeof record.directionName, platform::Utf8ToAnsi("卖出"));
  } else {
    CopyText(record.directionName, sizeof record.directionName, row, kDealDirectionName, kDirectionNameBytes);
  }
  const int32_t quantity = Load<int32_t>(row, kDealQuantity);
  const double price = Load<double>(row, kDealPrice);
  record.dealt = quantity > 0 ? quantity : 0;
  record.cancelled = quantity > 0 ? 0 : quantity;
  record.averagePrice = price;
  record.count = 1;
  record.amount = Load<float>(row, kDealAmount);

  for (size_t i = 0; i < summary.GetSize(); ++i) {
    DealSummaryRecord old;
    std::memcpy(&old, summary.GetAt(i), sizeof old);
    if (FieldView(old.account, sizeof old.account) != FieldView(record.account, sizeof record.account) ||
        FieldView(old.code, sizeof old.code) != FieldView(record.code, sizeof record.code) ||
        FieldView(old.directionName, sizeof old.directionName) !=
            FieldView(record.directionName, sizeof record.directionName)) {
      continue;
    }
    const int32_t oldDealt = old.dealt;
    old.dealt += record.dealt;
    old.cancelled += record.cancelled;
    if (old.dealt > 0) old.averagePrice = (oldDealt * old.averagePrice + record.dealt * price) / old.dealt;
    old.count += 1;
    old.amount += record.amount;
    std::memcpy(summary.GetAt(i), &old, sizeof old);
    return;
  }
  summary.Add({reinterpret_cast<const uint8_t*>(&record), sizeof record});
}

void MergeFundInfo(CClientDoc& document) {
  const CResultTable& supplement = document.m_FundSupplement;
  CResultTable& info = document.m_FundInfo;
  for (size_t i = 0; i < info.GetSize(); ++i) {
    uint8_t* row = info.GetAt(i);
    for (size_t j = 0; j < supplement.GetSize(); ++j) {
      const uint8_t* extra = supplement.GetAt(j);
      // Two ids and the text at 8 (up to the copied texts) must agree.
      const auto* text = reinterpret_cast<const char*>(row + kFundInfoText);
      const auto* extraText = reinterpret_cast<const char*>(extra + kFundInfoText);
      const size_t width = kFundInfoFirstCopy - kFundInfoText;
      if (std::memcmp(row, extra, 8) != 0 || strnlen(text, width) != strnlen(extraText, width) ||
          std::memcmp(text, extraText, strnlen(text, width)) != 0) {
        continue;
      }
      std::memcpy(row + kFundInfoFirstCopy, extra + kFundInfoFirstCopy, kFundInfoCopyBytes);
      std::memcpy(row + kFundInfoSecondCopy, extra + kFundInfoSecondCopy, kSupplementEnd - kFundInfoSecondCopy);
      break;
    }
  }
}

bool HasCustomerInfo(const CClientDoc& document) { return document.m_CustomerInfo.GetSize() > 0; }

bool IsIndividual(const CClientDoc& document) {
  return HasCustomerInfo(document) && document.m_CustomerInfo.GetAt(0)[kCustomerKind] == '0';
}

bool IsInstitution(const CClientDoc& document) {
  return HasCustomerInfo(document) && document.m_CustomerInfo.GetAt(0)[kCustomerKind] == '1';
}

bool HasRiskAssessment(const CClientDoc& document) {
  if (document.m_CustomerRisk.GetSize() == 0) return false;
  uint32_t level = 0;
  std::memcpy(&level, document.m_CustomerRisk.GetAt(0) + kRiskLevel, sizeof level);
  return level != 0;
}

}  // namespace frame
