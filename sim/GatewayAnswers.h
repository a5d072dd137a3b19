// The answers jysim gives: a plain one for any request, and the login of
// its demo customer: a fund account with three shareholder accounts
// (Shanghai A, Shenzhen A and the third board), the answer's extension blocks (version and
// notice texts, server time, two market-price order types, a
// messaging-client login text and tagged code tables ending in the branch
// number), and a second, locked account.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jysim {

// The answer the gateway gives a request: a 144-byte answer whose first
// 38 bytes repeat the request's (password zeroed), status 0. A query's
// answer is its last part with no rows (the demo customer's funds rows
// come from OrderAnswerFor).
std::vector<uint8_t> AnswerFor(const std::vector<uint8_t>& request);

struct DemoCustomer {
  std::string fundAccount = "800100000001";  // branch 8001
  std::string password = "888888";
  std::string lockedAccount = "800100000002";
  std::string shanghaiCode = "A100000001";
  std::string shenzhenCode = "0100000001";
  // The third-board shareholder account (market '6').
  std::string thirdBoardCode = "0200000001";
  char classLetter = '6';
  // The messaging client's login text at the end of the answer; an empty
  // one is sent as a length of 0.
  std::string messagingLogin = "demo-messaging-login";
};

// Texts of the refusals, UTF-8 (sent as GB2312). A query with no rows is
// refused with kNoResultText.
inline constexpr const char* kNoResultText = "没有查询结果!";
inline constexpr const char* kWrongPasswordText = "交易密码错误!";
inline constexpr const char* kLockedAccountText = "该账户已被冻结,请与营业部联系!";
inline constexpr const char* kUnknownAccountText = "资金账号不存在!";
inline constexpr int kDemoBranchNumber = 8001;

// The gateway's answer to an 'L' request (136 or 1432 bytes).
std::vector<uint8_t> LoginAnswerFor(const std::vector<uint8_t>& request, const DemoCustomer& customer);

// Texts of the order refusals, UTF-8 (sent as GB2312).
inline constexpr const char* kBadLotText = "委托数量必须是100股的整数倍!";
inline constexpr const char* kNoFundsText = "可用资金不足!";
inline constexpr const char* kNoSharesText = "可卖数量不足!";
inline constexpr const char* kWrongHolderText = "股东代码与交易市场不符!";
inline constexpr const char* kBeyondLimitsText = "委托价格超出涨跌幅限制!";
// The customer's shareholder account of an order's market: Shanghai A
// ('1'), Shenzhen A ('2') or the third board ('6'); empty for a market it
// has none of.
std::string_view HolderOf(const DemoCustomer& customer, char market);
// Whether a 136-byte order names the customer's account of its market.
bool IsHolderOfMarket(const DemoCustomer& customer, const std::vector<uint8_t>& request);
// Answers to the order functions of the demo customer's fund account that
// the stock ledger (sim/DemoLedger.h) does not keep: the fund shares, the
// exchange-listed fund business, warrants and the third board's lists
// below, each order taken with the next order number. Other accounts get the plain
// AnswerFor, as do other functions.
std::vector<uint8_t> OrderAnswerFor(const std::vector<uint8_t>& request, const DemoCustomer& customer,
                                    int& nextOrderNumber);

// The demo customer's open-end fund shares, answered to 'O' in one part
// (248-byte rows).
struct DemoFundShare {
  std::string company;  // UTF-8
  std::string code;
  std::string name;  // UTF-8
  double quantity;
  double available;
  double marketValue;
  char dividendMode;
};
std::vector<DemoFundShare> DemoFundShares();
// A reference-cost change 'a' is taken for a held code of the account at a
// finite cost of 0 or more; a code not held is refused with kNoPositionText,
// another cost with kBadPriceText (sim/DemoLedger.h, sim/OrderFigures.h).
inline constexpr const char* kNoPositionText = "没有该证券的持仓!";

// Exchange-listed fund business: 'o' answers this largest quantity, 'n'
// takes any quantity and any price in thousandths (sim/OrderFigures.h).
// Warrants: 'i' answers the exercisable quantity and the price
// (thousandths), 'j' takes any quantity and price in thousandths.
inline constexpr int32_t kDemoFundMax = 45600;
inline constexpr int32_t kDemoExercisable = 3000;
inline constexpr double kDemoExercisePrice = 12345;

// The third board: '+' lists kDemoThirdBoardCodes (144-byte rows, name at
// 5, code at 22), '*' prices every code but kDemoUnpricedThirdBoardCode at
// kDemoThirdBoardPrice (88-byte rows, the price at 0 and 0 at 16; that one
// has no price yet, 0 in both), and ')' answers kDemoIntentionQuotes
// rows (IntentionQuoteRow). The largest quantity ',' and the order '-' go
// through the customer's stock ledger (sim/DemoLedger.h).
inline constexpr const char* kDemoThirdBoardCodes[] = {"430001", "430083", "830083"};
inline constexpr double kDemoThirdBoardPrice = 3.5;
inline constexpr std::string_view kDemoUnpricedThirdBoardCode = "830083";
inline constexpr int32_t kDemoIntentionQuotes = 3;
// The name of a third-board security of the list (UTF-8).
std::string ThirdBoardName(const std::string& code);
inline constexpr const char* kBadFieldListText = "字段列表不符!";
inline constexpr const char* kNoCounterpartyText = "成交确认委托须填写对手席位和约定号!";

}  // namespace jysim

namespace jysim {

// A refusal of the request with the text (UTF-8, sent as GB2312), and the
// last part of a query answer with the rows (count rows of the bytes).
std::vector<uint8_t> RefusalAnswer(const std::vector<uint8_t>& request, const char* text);
std::vector<uint8_t> RowsAnswerFor(const std::vector<uint8_t>& request, const std::vector<uint8_t>& rows,
                                   int32_t count);
// The named values of a field-list request (GB2312), none when its text
// does not hold one value a name.
std::optional<std::map<std::string, std::string>> FieldValues(const std::vector<uint8_t>& request);

}  // namespace jysim
