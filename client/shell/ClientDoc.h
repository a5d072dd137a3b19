// The trading client's one document: the results of the queries sent to
// the trade server, one table of fixed-size answer rows per query kind,
// kept for the whole run. The main frame's answer dispatcher and some pages
// fill the tables; the pages read them. Nothing is saved or loaded.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/shell/ResultTable.h"
#include "common/trade/AnswerRows.h"

// A cached page of an electronic contract: "%s_%d.htm" (product and page
// number) and the page's text.
struct ContractPage {
  std::string fileName;
  std::string text;
};

class CClientDoc {
 public:
  CClientDoc() = default;
  virtual ~CClientDoc() = default;
  CClientDoc(const CClientDoc&) = delete;
  CClientDoc& operator=(const CClientDoc&) = delete;

  // The tables are not touched: each keeps its last complete result.
  virtual bool OnNewDocument() { return true; }

  // The table that answers of this function code fill; null for codes
  // whose answers the pages file themselves.
  CResultTable* TableForCode(uint8_t code);
  // Files one answer part into the code's table; the deal summary is
  // emptied with the deals. False for an unknown code or a short answer.
  bool FillFromAnswer(uint8_t code, std::span<const uint8_t> answer);

  const ContractPage* FindDisclosurePage(const std::string& fileName) const;

  CResultTable m_Funds{sizeof(trade::FundsRow)};
  CResultTable m_Positions{sizeof(trade::PositionRow)};
  CResultTable m_Orders{sizeof(trade::OrderRow)};
  CResultTable m_Deals{sizeof(trade::DealRow)};
  CResultTable m_DeliverySlips{sizeof(trade::DeliverySlipRow)};
  CResultTable m_DealSummary{sizeof(trade::DealSummaryRow)};
  CResultTable m_FundFlow{sizeof(trade::FundFlowRow)};
  CResultTable m_BankTransfers{sizeof(trade::TransferRow)};
  CResultTable m_AllotmentNumbers{sizeof(trade::AllotmentRow)};
  CResultTable m_FundSupplement{trade::kFundSupplementRowSize};
  CResultTable m_FundInfo{trade::kFundInfoRowSize};
  CResultTable m_CustomerRisk{trade::kCustomerRiskRowSize};
  CResultTable m_RiskQuestions{trade::kRiskQuestionRowSize};
  CResultTable m_FundShares{sizeof(trade::FundShareRow)};
  CResultTable m_FundAccounts{trade::kFundAccountRowSize};
  CResultTable m_FundCompanies{trade::kFundCompanyRowSize};
  CResultTable m_FundOrders{trade::kFundOrderRowSize};
  CResultTable m_FundDeals{trade::kFundDealRowSize};
  CResultTable m_InvestmentPlans{trade::kInvestmentPlanRowSize};
  CResultTable m_IdTypes{75, trade::kIdTypeRowSize};  // the answer's 72 bytes, 3 zero bytes after
  CResultTable m_CustomerInfo{trade::kCustomerInfoRowSize};
  CResultTable m_Contracts{trade::kContractRowSize};
  CResultTable m_ContractProducts{trade::kContractProductRowSize};
  CResultTable m_ContractAgreements{trade::kAgreementRowSize};
  CResultTable m_PlanDisclosures{trade::kAgreementRowSize};
  CResultTable m_ThirdBoardPositions{sizeof(trade::ThirdBoardCodeRow)};

  std::vector<ContractPage> m_DisclosurePages;
};
