#include "client/shell/ClientDoc.h"

CResultTable* CClientDoc::TableForCode(uint8_t code) {
  switch (code) {
    case '8': return &m_Funds;
    case '6': return &m_Positions;
    case '4': return &m_Orders;
    case '5': return &m_Deals;
    case 0x0C: return &m_DeliverySlips;
    case '7': return &m_FundFlow;
    case 'm': return &m_BankTransfers;
    case 'N': return &m_AllotmentNumbers;
    case 'q': return &m_FundSupplement;
    case 0x05: return &m_FundInfo;
    case 0x07: return &m_CustomerRisk;
    case 0x06: return &m_RiskQuestions;
    case 'O': return &m_FundShares;
    case 'r': return &m_FundAccounts;
    case 's': return &m_FundCompanies;
    case 0x0A: return &m_FundOrders;
    case 0x0B: return &m_FundDeals;
    case 0x0F: return &m_InvestmentPlans;
    case 0x02: return &m_IdTypes;
    case 0x01: return &m_CustomerInfo;
    case '+': return &m_ThirdBoardPositions;
    default: return nullptr;
  }
}

bool CClientDoc::FillFromAnswer(uint8_t code, std::span<const uint8_t> answer) {
  CResultTable* table = TableForCode(code);
  if (!table) return false;
  bool started = false;
  if (!table->FillFromAnswer(answer, &started)) return false;
  if (table == &m_Deals && started) m_DealSummary.RemoveAll();
  return true;
}

const ContractPage* CClientDoc::FindDisclosurePage(const std::string& fileName) const {
  for (const ContractPage& page : m_DisclosurePages) {
    if (page.fileName == fileName) return &page;
  }
  return nullptr;
}
