// Display texts of the codes in trade answers, and price and amount
// formatting, shared by every page of the trading client.
//
// Codes are single characters of the trade protocol. A helper given an
// unknown code leaves the caller's text as it was, so a page can keep a
// default in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "client/shell/SecurityEntry.h"
#include "common/trade/AnswerRows.h"

namespace shell {

// Market names: '1' 沪Ａ, '2' 深Ａ, '3' 沪Ｂ, '4' 深Ｂ, '6' 三板.
void GetMarketName(char market, std::string& text);
// Currency names: '1' 人民币, '2' 美　元, '3' 港　币.
void GetCurrencyName(char currency, std::string& text);
// The currency of a market: '1' and '2' → '1', '3' → '2', '4' → '3', else '0'.
char MarketToCurrency(char market);
// 0 for markets outside '1'..'4'; else 1 when the currency is the market's.
int IsCurrencyOfMarket(char currency, char market);
// Order states ('0' filled, '1' partly filled, ...).
void GetOrderStatusName(char state, std::string& text);
// Fund dividend and large-redemption modes; empty for other codes.
std::string GetDividendModeName(char mode);
std::string GetLargeRedeemModeName(char mode);

// "%.3f" for US dollars (currency '2'), else "%.2f".
std::string FormatAmount(char currency, double value);
// decimals 3: "%.3f"; 0: as FormatAmount; any other: "%.2f".
std::string FormatPrice(char currency, double value, int decimals);

// "%.2f" when the security table holds more than one entry and the entry
// of the code's first 6 characters has no kThousandthsFlag; "%.3f"
// otherwise.
std::string FormatPriceByCode(double value, std::string_view code, std::span<const SecurityEntry> securityTable);

// 1 for codes without a daily price limit (bond and repo codes and a
// built-in list), 0 otherwise and for codes shorter than 3 characters.
int HasNoPriceLimit(std::string_view code);
// An order row can be cancelled unless its security code is one of the
// two codes of non-cancellable orders.
int CanCancelOrder(const trade::OrderRow& orderRow);
// "YYYY年MM月DD日" of 8 characters YYYYMMDD; empty for a shorter text.
std::string FormatDateText(std::string_view yyyymmdd);
// Copies the zero-terminated source into target; its length plus 1.
size_t CopyString(char* target, const char* source);

// The status texts of the contract and risk pages, indexed from 0.
inline constexpr const char* kContractKindTexts[] = {"", "电子合同", "纸质合同", "证券业务电子签名约定书"};
inline constexpr const char* kCheckStateTexts[] = {"待核对", "核对通过", "核对须补正"};
inline constexpr const char* kDisclosureStateTexts[] = {"未签署风险揭示书", "已经签署电子风险揭示书",
                                                        "已经签署纸质风险揭示书"};
inline constexpr const char* kRiskMatchTexts[] = {"", "客户风险匹配", "客户风险不匹配且已签署风险责任承诺书"};
inline constexpr const char* kJudgementTexts[] = {"判断", "不判断"};

}  // namespace shell
