/*
 * Builds the byte answers the simulated gateway gives to login and order requests. An answer
 * starts in AnswerFor, which echoes the head of the request; the refusal, row, order and login
 * builders then write their own parts over or behind that echo. LoginAnswerFor and OrderAnswerFor
 * choose the builder: they check the request's size before they read fields from it, then the
 * account, then the values. The one thing carried from call to call is the order counter, which
 * the caller owns and passes by reference. Chinese texts are UTF-8 here and are converted to the
 * ANSI code page before they are measured or stored.
 */
#include "sim/GatewayAnswers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <string_view>

#include "client/login/LoginRequest.h"
#include "common/LoginRecords.h"
#include "common/TradeRequest.h"
#include "common/trade/AnswerRows.h"
#include "common/trade/FieldList.h"
#include "common/trade/FieldText.h"
#include "common/trade/RequestFields.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/LocalDate.h"
#include "sim/OrderFigures.h"

namespace jysim {

// Starts from zeros and copies at most the key's length, so a request shorter than the key leaves
// the rest of the echo zero, and an empty one gives an answer of zeros.
std::vector<uint8_t> AnswerFor(const std::vector<uint8_t>& request) {
  std::vector<uint8_t> answer(kTradeAnswerMinSize, 0);
  std::memcpy(answer.data(), request.data(), std::min(request.size(), kTradeAnswerKeySize));
  constexpr size_t kPassword = offsetof(TradeRequest, password);
  if (request.size() > kPassword) {
    // The echo must not send the password back. The clear is cut at the end of the echoed key, as
    // nothing behind it was copied.
    std::memset(answer.data() + kPassword, 0,
                std::min(sizeof(TradeRequest::password), kTradeAnswerKeySize - kPassword));
  }
  // The empty test has to come first, because the function code is read from byte 0.
  if (request.empty() || !IsMultiPartCode(request[0])) return answer;
  // The mark is the character '0', not a zero byte, so the zero fill above does not set it.
  answer[offsetof(TradeAnswerHeader, moreParts)] = '0';
  return answer;
}

namespace {

// Status 1 marks the refusal. The answer grows only if the text needs it: ten ANSI bytes need the
// message offset plus 11, the last byte being the terminating zero. The size is taken after
// conversion, since a Chinese character has a different length in UTF-8.
std::vector<uint8_t> Refusal(const std::vector<uint8_t>& request, const char* text) {
  std::vector<uint8_t> answer = AnswerFor(request);
  platform::StoreLE<uint16_t>(answer.data() + offsetof(TradeAnswerHeader, status), 1);
  const std::string ansi = platform::Utf8ToAnsi(text);
  answer.resize(std::max(answer.size(), kTradeAnswerMessageOffset + ansi.size() + 1));
  std::memcpy(answer.data() + kTradeAnswerMessageOffset, ansi.data(), ansi.size());
  return answer;
}

JY::LoginRecord Account(const DemoCustomer& customer, const std::string& code, char market) {
  // Zeroed first, because Accepted sends the record as raw memory and the fields not set here go
  // out too.
  JY::LoginRecord record{};
  trade::PutFieldText(record.shareholderCode, code);
  record.market = market;
  record.currency = '1';
  record.customerNumber = 1;
  trade::PutFieldText(record.name, platform::Utf8ToAnsi("演示客户"));
  trade::PutFieldText(record.defaultFundAccount, customer.fundAccount);
  record.mainShareholder = '1';
  return record;
}

// Adds neither a length nor a terminator, so the caller has to write the length itself, as
// AppendCounted and AppendBlocks do.
void AppendText(std::vector<uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

// The length counts bytes, so the text must already be in the code page it is sent in. An empty
// text becomes a length of 0 with nothing after it.
void AppendCounted(std::vector<uint8_t>& out, std::string_view text) {
  platform::AppendLE<int32_t>(out, static_cast<int32_t>(text.size()));
  AppendText(out, text);
}

// The blocks have no offsets of their own; each begins where the one before ends. Changing the
// order or the width of any item shifts everything behind it.
void AppendBlocks(std::vector<uint8_t>& out, const DemoCustomer& customer) {
  const std::string texts[] = {"4.93(100423)", "http://127.0.0.1/download", "<FUND_KH>",
                               platform::Utf8ToAnsi("欢迎使用网上交易演示系统。")};
  // The lengths all come first and the texts follow back to back, so both loops must run in the
  // same order. The first text has 12 bytes and gives a length of 12.
  for (const std::string& text : texts) platform::AppendLE<uint16_t>(out, static_cast<uint16_t>(text.size()));
  // A fifth length of 0, which has no bytes among the texts below.
  platform::AppendLE<uint16_t>(out, 0);
  for (const std::string& text : texts) AppendText(out, text);

  for (int i = 0; i < 3; ++i) platform::AppendLE<int32_t>(out, 0);
  // The clock is cut to 32 bits, the width of the field.
  platform::AppendLE<int32_t>(out, static_cast<int32_t>(std::time(nullptr)));

  struct DemoOrderType {
    char market;
    const char* code;
    const char* name;
  };
  const DemoOrderType orderTypes[] = {{'1', "a", "最优五档即时成交剩余撤销"}, {'2', "b", "对手方最优价格"}};
  // The number of rows precedes them and is taken from the array, so a row added above is counted
  // too.
  platform::AppendLE<int32_t>(out, static_cast<int32_t>(std::size(orderTypes)));
  for (const auto& [market, code, name] : orderTypes) {
    JY::MarketOrderType type{};
    type.market = market;
    trade::PutFieldText(type.code, code);
    trade::PutFieldText(type.name, platform::Utf8ToAnsi(name));
    const auto* bytes = reinterpret_cast<const uint8_t*>(&type);
    // The row goes out in its memory layout, so a change to the struct changes the answer's bytes.
    out.insert(out.end(), bytes, bytes + sizeof type);
  }

  AppendCounted(out, customer.messagingLogin);
  // The firm's names of the customers' and the funds' risk grades, which
  // the demo's grades (customers to 3, funds to 4) need.
  AppendCounted(out, platform::Utf8ToAnsi("<UserRiskTable>|5|0-未评级|1-保守型|2-稳健型|3-积极型|4-激进型|"
                                          "<FundRiskTable>|5|0-未评级|1-保守型|2-稳健型|3-积极型|4-激进型|"
                                          "<FEE_TYPE>|2|1-按笔|2-按金额|<CYCLE_TYPE>|2|1-每日|2-每月|") +
                         std::to_string(kDemoBranchNumber));
}

std::vector<uint8_t> Accepted(const std::vector<uint8_t>& request, const DemoCustomer& customer) {
  std::vector<uint8_t> answer = AnswerFor(request);
  // Sets the size to exactly where the records begin, so that the insert at the end below puts
  // them at that offset.
  answer.resize(kLoginAnswerRecords);
  // A login by shareholder code need not carry the fund account, so the echoed field is cleared
  // and filled with the customer's own. The copy stops one byte short of the field to keep a
  // terminating zero.
  std::memset(answer.data() + offsetof(TradeRequest, fundAccount), 0, sizeof(TradeRequest::fundAccount));
  std::memcpy(answer.data() + offsetof(TradeRequest, fundAccount), customer.fundAccount.data(),
              std::min(customer.fundAccount.size(), sizeof(TradeRequest::fundAccount) - 1));
  const JY::LoginRecord records[] = {Account(customer, customer.shanghaiCode, '1'),
                                     Account(customer, customer.shenzhenCode, '2'),
                                     Account(customer, customer.thirdBoardCode, '6')};
  platform::StoreLE<int32_t>(answer.data() + kLoginAnswerCount, static_cast<int32_t>(std::size(records)));
  answer[kLoginAnswerLastPart] = '0';
  answer[kLoginAnswerClass] = static_cast<uint8_t>(customer.classLetter);
  const auto* bytes = reinterpret_cast<const uint8_t*>(records);
  answer.insert(answer.end(), bytes, bytes + sizeof records);
  // Must come after the records: the blocks start right behind the last one, a place that follows
  // from the record count.
  AppendBlocks(answer, customer);
  return answer;
}

// An answer with rows: the count at 40, last part, the rows from 60.
std::vector<uint8_t> RowsAnswer(const std::vector<uint8_t>& request, const std::vector<uint8_t>& rows, int32_t count) {
  std::vector<uint8_t> answer = AnswerFor(request);
  // Rows of 88 bytes give 60 + 88 = 148 bytes, while an answer without rows keeps the minimum of
  // 144.
  answer.resize(std::max(answer.size(), kTradeAnswerRowsOffset + rows.size()));
  // The count comes from the caller, since the size of a row is not known here; it must match the
  // bytes in rows.
  platform::StoreLE<int32_t>(answer.data() + offsetof(TradeAnswerHeader, rowCount), count);
  answer[offsetof(TradeAnswerHeader, moreParts)] = '0';
  std::copy(rows.begin(), rows.end(), answer.begin() + kTradeAnswerRowsOffset);
  return answer;
}

// The answer of a taken buy or sell: code, quantity, price, order number.
std::vector<uint8_t> OrderTaken(const std::vector<uint8_t>& request, const TradeRequest& fields, int& nextOrderNumber) {
  std::vector<uint8_t> answer = AnswerFor(request);
  trade::OrderAnswerRecord taken;
  // The record is laid over the plain answer and copied back whole, so the echoed fields that are
  // not set below survive.
  std::memcpy(&taken, answer.data(), sizeof taken);
  // A code of six characters can fill its field without a terminating zero, so the length is
  // bounded at 6.
  trade::PutFieldText(taken.code, std::string_view(fields.securityCode, strnlen(fields.securityCode, 6)));
  taken.quantity = fields.quantity;
  taken.price = fields.price;
  // The caller's counter moves on only here, so a refused order uses up no number.
  trade::PutFieldText(taken.orderNumber, std::to_string(nextOrderNumber++));
  std::memcpy(answer.data(), &taken, sizeof taken);
  return answer;
}

// Takes the head by value, so the caller's own vector changes only when it assigns the result.
std::vector<uint8_t> Concat(std::vector<uint8_t> head, const std::vector<uint8_t>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Intention quote n of the day: buys and sells of the demo's third-board
// securities from other members' trading units.
trade::IntentionQuoteRow IntentionQuote(int n) {
  // All figures follow from n: quote 0 is number 101, a buy of 1000 at 3.50 in the first code, and
  // quote 1 is number 102, a sell of 2000 at 4.50 in the second. The time and the contact have
  // room for one digit, so n must stay below 10.
  trade::IntentionQuoteRow row{};
  const bool buy = n % 2 == 0;
  trade::PutFieldText(row.quoteNumber, std::to_string(101 + n));
  trade::PutFieldText(row.code, kDemoThirdBoardCodes[n % std::size(kDemoThirdBoardCodes)]);
  trade::PutFieldText(row.quantity, std::to_string(1000 * (n + 1)));
  trade::PutFieldText(row.price, std::to_string(3 + n) + ".50");
  trade::PutFieldText(row.side, platform::Utf8ToAnsi(buy ? "买入" : "卖出"));
  trade::PutFieldText(row.tradingUnit, std::to_string(208001 + n));
  trade::PutFieldText(row.serialNumber, std::to_string(90001 + n));
  trade::PutFieldText(row.userCode, std::to_string(70001 + n));
  trade::PutFieldText(row.userName, platform::Utf8ToAnsi(n == 1 ? "澄川证券" : "岚曜证券"));
  trade::PutFieldText(row.contact, "010-8888800" + std::to_string(n));
  trade::PutFieldText(row.time, "09:3" + std::to_string(n) + ":00");
  trade::PutFieldText(row.agreementNumber, std::to_string(5001 + n));
  trade::PutFieldText(row.state, "0");
  trade::PutFieldText(row.date, std::to_string(platform::TodayDateNumber()));
  return row;
}

// OrderAnswerFor has checked the size and the function before it calls this, so byte 0 can be
// read.
std::vector<uint8_t> ThirdBoardQuery(const std::vector<uint8_t>& request) {
  std::vector<uint8_t> rows;
  int32_t count = 0;
  if (request[0] == kTradeThirdBoardList) {
    for (const char* code : kDemoThirdBoardCodes) {
      trade::ThirdBoardCodeRow row{};
      trade::PutFieldText(row.name, platform::Utf8ToAnsi(ThirdBoardName(code)));
      trade::PutFieldText(row.code, code);
      const std::vector<uint8_t> bytes = trade::RowBytes(row);
      rows.insert(rows.end(), bytes.begin(), bytes.end());
      ++count;
    }
  } else if (request[0] == kTradeThirdBoardPrice) {
    trade::ThirdBoardPriceRow row{};
    // The row starts zeroed, so the unpriced code keeps a reference of 0. Any other code gets the
    // demo price, whether or not it is in the list.
    if (trade::RequestFieldText(request, trade::kSecurityCodeField) != kDemoUnpricedThirdBoardCode) {
      row.reference = kDemoThirdBoardPrice;
    }
    rows = trade::RowBytes(row);
    count = 1;
  } else if (request[0] == kTradeIntentionQuotes) {
    // The loop variable is the row count itself and ends at the number of rows added.
    for (count = 0; count < kDemoIntentionQuotes; ++count) rows = Concat(rows, trade::RowBytes(IntentionQuote(count)));
  }
  return RowsAnswer(request, rows, count);
}

// The names and then the values of a field-list request, each followed by
// "|" in its text; none when the text does not hold one value a name.
std::optional<std::vector<std::string>> FieldListParts(const std::vector<uint8_t>& request) {
  // The fixed part must be there before the length and the count are read from it.
  if (request.size() < kTradeRequestSize) return std::nullopt;
  const int32_t length = platform::LoadLE<int32_t>(request.data() + trade::kFieldListLengthOffset);
  const int32_t count = platform::LoadLE<int32_t>(request.data() + trade::kFieldListCountOffset);
  // The sign is tested before the cast, because a negative length would turn into a huge size.
  if (length < 0 || count <= 0 || static_cast<size_t>(length) > request.size() - trade::kFieldListTextOffset) {
    return std::nullopt;
  }
  const std::string text(reinterpret_cast<const char*>(request.data() + trade::kFieldListTextOffset),
                         static_cast<size_t>(length));
  std::vector<std::string> parts;
  size_t start = 0;
  // Each bar closes a part, so "a|b|1|2|" gives a, b, 1 and 2, and "a||" gives a and an empty
  // value.
  for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1) {
    parts.push_back(text.substr(start, bar - start));
  }
  // Text behind the last bar is refused: "a|b|1|2" has 7 characters but the last part closed ends
  // at 6. The number of parts must also be exactly twice the count.
  if (start != text.size() || parts.size() != 2 * static_cast<size_t>(count)) return std::nullopt;
  return parts;
}

// The fund shares ('O') of the demo account; other accounts get the plain
// answer.
std::vector<uint8_t> FundSharesAnswer(const std::vector<uint8_t>& request, const DemoCustomer& customer) {
  if (trade::RequestFieldText(request, trade::kFundAccountField) != customer.fundAccount) return AnswerFor(request);
  std::vector<uint8_t> rows;
  for (const DemoFundShare& share : DemoFundShares()) {
    trade::FundShareRow row{};
    trade::PutFieldText(row.assetAccount, customer.fundAccount);
    trade::PutFieldText(row.fundAccount, customer.fundAccount);
    trade::PutFieldText(row.fundCode, share.code);
    row.dividendMode = share.dividendMode;
    row.quantity = share.quantity;
    row.available = share.available;
    // Held less available: 10000 - 8000 leaves 2000 frozen for the first fund.
    row.frozen = share.quantity - share.available;
    row.marketValue = share.marketValue;
    trade::PutFieldText(row.company, platform::Utf8ToAnsi(share.company));
    trade::PutFieldText(row.fundName, platform::Utf8ToAnsi(share.name));
    const std::vector<uint8_t> bytes = trade::RowBytes(row);
    rows.insert(rows.end(), bytes.begin(), bytes.end());
  }
  return RowsAnswer(request, rows, static_cast<int32_t>(DemoFundShares().size()));
}

}  // namespace

// The view points into the customer's own string, so it is good only while the customer exists and
// that code is unchanged.
std::string_view HolderOf(const DemoCustomer& customer, char market) {
  switch (market) {
    case '1': return customer.shanghaiCode;
    case '2': return customer.shenzhenCode;
    case '6': return customer.thirdBoardCode;
    default: return {};
  }
}

// Reads the market byte without a size check, so the caller must have made one. The test for an
// empty holder keeps an unknown market from matching an order whose shareholder code is empty too.
bool IsHolderOfMarket(const DemoCustomer& customer, const std::vector<uint8_t>& request) {
  const std::string_view holder = HolderOf(customer, static_cast<char>(request[offsetof(TradeRequest, market)]));
  return !holder.empty() && trade::RequestFieldText(request, trade::kShareholderCodeField) == holder;
}

// Keeps the characters from the fifth on, so 430083 becomes "三板83", as does 830083; only the code
// tells these two apart. The minimum keeps substr from throwing on a code shorter than four
// characters.
std::string ThirdBoardName(const std::string& code) {
  return "三板" + code.substr(std::min<size_t>(code.size(), 4));
}

// A new list is built on each call; the second fund has nothing frozen.
std::vector<DemoFundShare> DemoFundShares() {
  return {{"岚曜基金", "519001", "稳健增长", 10000, 8000, 12345.6, '0'},
          {"岚曜基金", "519002", "货币增利", 5000, 5000, 5000, '1'}};
}

// The checks run from the general to the particular: size, function, account, then the order's
// values. The first that fails decides the answer.
std::vector<uint8_t> OrderAnswerFor(const std::vector<uint8_t>& request, const DemoCustomer& customer,
                                    int& nextOrderNumber) {
  if (request.size() < kTradeRequestSize) return AnswerFor(request);
  const uint8_t function = request[0];
  // Goes before the list of known functions because FundSharesAnswer compares the account itself.
  if (function == kTradeFundShares) return FundSharesAnswer(request, customer);
  const bool known = function == kTradeExchangeFund ||
                     function == kTradeExchangeFundMax || function == kTradeWarrantQuery ||
                     function == kTradeWarrantExercise || function == kTradeThirdBoardList ||
                     function == kTradeThirdBoardPrice || function == kTradeIntentionQuotes;
  if (!known || trade::RequestFieldText(request, trade::kFundAccountField) != customer.fundAccount) {
    return AnswerFor(request);
  }
  TradeRequest fields;
  // Copied out rather than cast in place, as the request's bytes need not be aligned for the
  // struct.
  std::memcpy(&fields, request.data(), sizeof fields);
  if (function == kTradeThirdBoardList || function == kTradeThirdBoardPrice || function == kTradeIntentionQuotes) {
    return ThirdBoardQuery(request);
  }
  if (function == kTradeExchangeFundMax) {
    trade::LargestQuantityRow row{};
    trade::PutFieldText(row.code, std::string_view(fields.securityCode, strnlen(fields.securityCode, 6)));
    row.quantity = kDemoFundMax;
    return RowsAnswer(request, trade::RowBytes(row), 1);
  }
  if (function == kTradeWarrantQuery) {
    trade::WarrantRow row{};
    row.quantity = kDemoExercisable;
    row.price = kDemoExercisePrice;
    return RowsAnswer(request, trade::RowBytes(row), 1);
  }
  // Only the exchange-fund order and the warrant exercise get this far; the queries have returned
  // above.
  if (!OrderQuantity(fields.quantity)) return Refusal(request, kBadQuantityText);
  if (!OrderPrice(fields.price, kThreeDecimalTick)) return Refusal(request, kBadPriceText);
  // The account must be the customer's of the order's market (the fund
  // book checks a fund's code, sim/DemoFundBook.h). Exercise codes are
  // not quoted, so an exercise is taken for any code.
  if (!IsHolderOfMarket(customer, request)) return Refusal(request, kWrongHolderText);
  return OrderTaken(request, fields, nextOrderNumber);
}

std::vector<uint8_t> LoginAnswerFor(const std::vector<uint8_t>& request, const DemoCustomer& customer) {
  if (request.size() < kLoginRequestSize) return AnswerFor(request);
  const char type = static_cast<char>(request[offsetof(LoginRequestRecord, accountType)]);
  // Type '0' logs in by fund account; any other type is read as a shareholder code.
  const std::string account(
      trade::RequestFieldText(request, type == '0' ? trade::kFundAccountField : trade::kShareholderCodeField));
  // Comes before the lookup, since the locked account is not among the accounts known below and
  // would be refused as unknown.
  if (account == customer.lockedAccount) return Refusal(request, kLockedAccountText);
  // The third-board code is not accepted for a login, though the accepted answer lists that
  // account.
  const bool known = type == '0' ? account == customer.fundAccount
                                 : account == customer.shanghaiCode || account == customer.shenzhenCode;
  if (!known) return Refusal(request, kUnknownAccountText);
  if (trade::RequestFieldText(request, trade::kPasswordField) != customer.password) {
    return Refusal(request, kWrongPasswordText);
  }
  return Accepted(request, customer);
}

}  // namespace jysim

namespace jysim {

// Opens the file-local builder to the other parts of the simulator, so that their refusals have
// the same layout.
std::vector<uint8_t> RefusalAnswer(const std::vector<uint8_t>& request, const char* text) {
  return Refusal(request, text);
}

std::vector<uint8_t> RowsAnswerFor(const std::vector<uint8_t>& request, const std::vector<uint8_t>& rows,
                                   int32_t count) {
  return RowsAnswer(request, rows, count);
}

// The named values of a field-list request (GB2312), none when its text
// does not hold one value a name.
std::optional<std::map<std::string, std::string>> FieldValues(const std::vector<uint8_t>& request) {
  const std::optional<std::vector<std::string>> parts = FieldListParts(request);
  if (!parts) return std::nullopt;
  const size_t count = parts->size() / 2;
  std::map<std::string, std::string> values;
  // Names fill the first half and values the second: with two names, part 0 pairs with part 2 and
  // part 1 with part 3. A name given twice keeps its last value.
  for (size_t i = 0; i < count; ++i) values[(*parts)[i]] = (*parts)[i + count];
  return values;
}

}  // namespace jysim
