// The function codes of the trade gateway: byte 0 of every request and of
// the answer that echoes it. These are the only names the programs and the
// gateway in sim/ use for them.
#pragma once

#include <cstdint>

// Login, orders and the stock queries.
inline constexpr uint8_t kTradeLogin = 'L';
inline constexpr uint8_t kTradeBuy = '1';
inline constexpr uint8_t kTradeSell = '2';
inline constexpr uint8_t kTradeCancel = '3';
inline constexpr uint8_t kTradeTodayOrders = '4';  // OrderRow rows
inline constexpr uint8_t kTradeDeals = '5';        // DealRow rows
inline constexpr uint8_t kTradePositions = '6';    // PositionRow rows
inline constexpr uint8_t kTradeFundFlow = '7';
inline constexpr uint8_t kTradeFunds = '8';  // FundsRow rows, one per currency
inline constexpr uint8_t kTradePasswordChange = '9';
inline constexpr uint8_t kTradeMaxBuyQuantity = 'P';  // LargestQuantityRow rows
inline constexpr uint8_t kTradeReferenceCost = 'a';
inline constexpr uint8_t kTradeAllotmentNumbers = 'N';
inline constexpr uint8_t kTradeTransferRecords = 'm';

// Bank transfers and queries, 'G' to 'K'; 'G' answers the bank list.
inline constexpr uint8_t kTradeBankFirst = 'G';
inline constexpr uint8_t kTradeBankList = 'G';
inline constexpr uint8_t kTradeBankLast = 'K';

// Market-price orders.
inline constexpr uint8_t kTradeMarketMaxBuy = 'c';
inline constexpr uint8_t kTradeMarketBuy = 'd';
inline constexpr uint8_t kTradeMarketSell = 'e';

// Warrants: the exercisable quantity and price, and the exercise.
inline constexpr uint8_t kTradeWarrantQuery = 'i';
inline constexpr uint8_t kTradeWarrantExercise = 'j';

// Exchange-listed funds: the business and its largest quantity.
inline constexpr uint8_t kTradeExchangeFund = 'n';
inline constexpr uint8_t kTradeExchangeFundMax = 'o';

// The third board: its code list, prices, largest quantity, the order (a
// field-list request) and the intention quotes.
inline constexpr uint8_t kTradeThirdBoardList = '+';
inline constexpr uint8_t kTradeThirdBoardPrice = '*';
inline constexpr uint8_t kTradeThirdBoardMax = ',';
inline constexpr uint8_t kTradeThirdBoardOrder = '-';
inline constexpr uint8_t kTradeIntentionQuotes = ')';

// Open-end funds and the customer.
inline constexpr uint8_t kTradeCustomerInfo1 = 0x01;
inline constexpr uint8_t kTradeCustomerInfo2 = 0x02;  // the identity-document types
inline constexpr uint8_t kTradeFundInfo = 0x05;
inline constexpr uint8_t kTradeRiskFirst = 0x06;  // 0x06-0x08: risk questionnaire and grade
inline constexpr uint8_t kTradeRiskQuestions = 0x06;
inline constexpr uint8_t kTradeCustomerRisk = 0x07;
inline constexpr uint8_t kTradeRiskLast = 0x08;
inline constexpr uint8_t kTradeFundBusinessFirst = 0x0A;  // 0x0A-0x19: fund business, field lists
inline constexpr uint8_t kTradeFundOrders = 0x0A;
inline constexpr uint8_t kTradeFundDeals = 0x0B;
inline constexpr uint8_t kTradeDeliverySlips = 0x0C;  // DeliverySlipRow rows
inline constexpr uint8_t kTradeContactChange = 0x0D;
inline constexpr uint8_t kTradeNotice = 0x0E;  // a server notice, unasked
inline constexpr uint8_t kTradeInvestmentPlans = 0x0F;
inline constexpr uint8_t kTradeInvestmentPlanChange = 0x10;  // a field-list request
inline constexpr uint8_t kTradeFundBuy = 0x11;       // subscription '9', purchase 'a'
inline constexpr uint8_t kTradeFundSell = 0x12;      // redemption 'b', conversion 'd'
inline constexpr uint8_t kTradeFundDividend = 0x13;  // dividend choice 'c'
inline constexpr uint8_t kTradeContractSigning = 0x14;     // a field-list request
inline constexpr uint8_t kTradeSignedContracts = 0x15;     // SignedContractRow rows
inline constexpr uint8_t kTradeContractProducts = 0x16;    // a field-list request; ContractProductRow rows
inline constexpr uint8_t kTradeRiskMatch = 0x17;           // RiskMatchRow rows
inline constexpr uint8_t kTradeSignatureAgreement = 0x18;  // a field-list request
inline constexpr uint8_t kTradePlanPages = 0x19;           // PlanPagePiece rows
inline constexpr uint8_t kTradeFundBusinessLast = 0x19;
inline constexpr uint8_t kTradeFundShares = 'O';
inline constexpr uint8_t kTradeFundSupplement = 'q';
inline constexpr uint8_t kTradeFundAccounts = 'r';
inline constexpr uint8_t kTradeFundCompanies = 's';
inline constexpr uint8_t kTradeFundOrderCancel = 'y';
inline constexpr uint8_t kTradeFundAccountOpening = 'z';
