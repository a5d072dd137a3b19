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

  CResultTable m_Funds{128};
  CResultTable m_Positions{144};
  CResultTable m_Orders{312};
  CResultTable m_Deals{216};
  CResultTable m_DeliverySlips{376};
  CResultTable m_DealSummary{96};
  CResultTable m_FundFlow{160};
  CResultTable m_BankTransfers{276};
  CResultTable m_AllotmentNumbers{136};
  CResultTable m_FundSupplement{304};
  CResultTable m_FundInfo{424};
  CResultTable m_CustomerRisk{104};
  CResultTable m_RiskQuestions{600};
  CResultTable m_FundShares{248};
  CResultTable m_FundAccounts{216};
  CResultTable m_FundCompanies{88};
  CResultTable m_FundOrders{408};
  CResultTable m_FundDeals{376};
  CResultTable m_InvestmentPlans{248};
  CResultTable m_IdTypes{75, 72};  // the answer's 72 bytes, 3 zero bytes after
  CResultTable m_CustomerInfo{308};
  CResultTable m_Contracts{980};
  CResultTable m_ContractProducts{300};
  CResultTable m_ContractAgreements{1028};
  CResultTable m_PlanDisclosures{1028};
  CResultTable m_ThirdBoardPositions{144};

  std::vector<ContractPage> m_DisclosurePages;
};
