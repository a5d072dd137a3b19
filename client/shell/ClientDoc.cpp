#include "client/shell/ClientDoc.h"

// Hands out the address of a member, so the pointer is good for as long as the document lives and
// must not be deleted. Tables without a case here, such as m_DealSummary or m_Contracts, cannot be
// reached by code.
CResultTable* CClientDoc::TableForCode(uint8_t code) {
  switch (code) {
    case kTradeFunds: return &m_Funds;
    case kTradePositions: return &m_Positions;
    case kTradeTodayOrders: return &m_Orders;
    case kTradeDeals: return &m_Deals;
    case kTradeDeliverySlips: return &m_DeliverySlips;
    case kTradeFundFlow: return &m_FundFlow;
    case kTradeTransferRecords: return &m_BankTransfers;
    case kTradeAllotmentNumbers: return &m_AllotmentNumbers;
    case kTradeFundSupplement: return &m_FundSupplement;
    case kTradeFundInfo: return &m_FundInfo;
    case kTradeCustomerRisk: return &m_CustomerRisk;
    case kTradeRiskQuestions: return &m_RiskQuestions;
    case kTradeFundShares: return &m_FundShares;
    case kTradeFundAccounts: return &m_FundAccounts;
    case kTradeFundCompanies: return &m_FundCompanies;
    case kTradeFundOrders: return &m_FundOrders;
    case kTradeFundDeals: return &m_FundDeals;
    case kTradeInvestmentPlans: return &m_InvestmentPlans;
    case kTradeCustomerInfo2: return &m_IdTypes;
    case kTradeCustomerInfo1: return &m_CustomerInfo;
    case kTradeThirdBoardList: return &m_ThirdBoardPositions;
    default: return nullptr;
  }
}

bool CClientDoc::FillFromAnswer(uint8_t code, std::span<const uint8_t> answer) {
  CResultTable* table = TableForCode(code);
  if (!table) return false;
  bool started = false;
  if (!table->FillFromAnswer(answer, &started)) return false;
  // Runs only after the table accepted the part, and only when it reported a start; further parts
  // of the same deals leave the summary alone.
  if (table == &m_Deals && started) m_DealSummary.RemoveAll();
  return true;
}

// Compares names exactly and returns the first match, or null. The pointer leads into
// m_DisclosurePages and must not be kept across a change to that vector.
const ContractPage* CClientDoc::FindDisclosurePage(const std::string& fileName) const {
  for (const ContractPage& page : m_DisclosurePages) {
    if (page.fileName == fileName) return &page;
  }
  return nullptr;
}
