/*
 * Turns what the customer entered into an order the server takes, and the server's answer into
 * text, with one set of overrides per kind of order. An entry passes through ReadTerms into a
 * TicketCheck, ConfirmationText prints that check, Request builds the message from the
 * OrderDetails, and ResultText formats the answer. Beside that path, LargestRequest builds the
 * query for the largest quantity, or returns nothing when the details do not allow one, and
 * ReadLargest takes its answer apart. The kinds hold only what their constructors were given and
 * their methods are const, so the state of an order travels in the arguments.
 */
#include "client/orders/OrderKinds.h"

#include <algorithm>

#include "client/orders/EditRules.h"
#include "client/orders/MarketOrders.h"
#include "client/orders/ThirdBoardOrder.h"
#include "client/shell/CodeTables.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"

namespace orders {

namespace {

// A sell carries what the chosen position holds when it is the position of
// the order's account and code.
TradeRequest SellRequest(uint8_t function, const OrderDetails& details) {
  // The position is tested first, so it is not read when none is chosen. If the customer picks a
  // position and then types another code, the comparison fails and the request is built with a
  // null position instead of another security's holding.
  const bool matches = details.position && PositionAccount(*details.position) == details.fields.shareholderCode &&
                       PositionCode(*details.position) == details.fields.code;
  // The pointer leads into details and is good only as long as details lives.
  return BuildSellRequest(function, details.fields, matches ? &*details.position : nullptr);
}

// Carries a reminder about the page's choice; the terms keep their defaults, so a caller must look
// at the reminder before using them.
TicketCheck Reminder(const char* text) {
  TicketCheck check;
  check.field = EntryField::kChoice;
  check.reminder = text;
  return check;
}

}  // namespace

// The queries are copied into a vector because the array behind an initializer list ends with the
// constructor call.
CPricedOrder::CPricedOrder(uint8_t function, int dialogKind, std::string resultTitle,
                           std::initializer_list<uint8_t> queries, bool resultMayShowInPage)
    : function_(function),
      dialogKind_(dialogKind),
      resultTitle_(std::move(resultTitle)),
      queries_(queries),
      resultMayShowInPage_(resultMayShowInPage) {}

// The list has a second use: WhenLargest and LargestFunction look in it for kTradeMaxBuyQuantity,
// so adding that code to a kind also turns on its largest-quantity query.
bool CPricedOrder::IsQueryAnswer(uint8_t function) const {
  return std::find(queries_.begin(), queries_.end(), function) != queries_.end();
}

LargestAsk CPricedOrder::WhenLargest() const {
  return IsQueryAnswer(kTradeMaxBuyQuantity) ? LargestAsk::kPriceLeft : LargestAsk::kNever;
}

// Tests the same entry as WhenLargest, so a kind that asks at kNever also has function 0. Change
// the two together.
uint8_t CPricedOrder::LargestFunction() const { return IsQueryAnswer(kTradeMaxBuyQuantity) ? kTradeMaxBuyQuantity : 0; }

std::optional<TradeRequest> CPricedOrder::LargestRequest(const OrderDetails& details) const {
  // A price of 0 or 0.0005 asks nothing, while 0.001 itself passes.
  if (details.fields.price < 0.001) return std::nullopt;
  return COrderKind::LargestRequest(details);
}

// Only the fixed request is filled; the other two members stay empty, as a sell at a price needs
// no field list.
OrderRequest CSellOrder::Request(const OrderDetails& details) const { return {SellRequest(Function(), details), {}, {}}; }

// kTradeMaxBuyQuantity is not among the queries, so the inherited WhenLargest and LargestFunction
// would switch the largest query off; this class overrides both.
CWarrantExerciseOrder::CWarrantExerciseOrder()
    : CPricedOrder('j', 0, "行权委托结果", {kTradePositions, kTradeWarrantQuery}) {}

TicketCheck CWarrantExerciseOrder::ReadTerms(const OrderEntry& entry) const {
  // The entry is const, so a copy takes the three decimals, whatever number of decimals the page
  // passed in.
  OrderEntry warrant = entry;
  warrant.decimals = kWarrantDecimals;
  return CPricedOrder::ReadTerms(warrant);
}

std::string CWarrantExerciseOrder::ResultText(std::span<const uint8_t> answer, char currency, int) const {
  const OrderAnswer order = ReadOrderAnswer(answer);
  // The decimals argument is ignored in favour of kWarrantDecimals, to match ReadTerms. The
  // temporary strings behind the c_str calls live until Printf returns, so they must stay inside
  // this one expression.
  return platform::Printf(
      "\r\n证 券 账 号：%s\r\n\r\n行 权 代 码：%s\r\n\r\n委 托 数 量：%ld 股\r\n\r\n委 托 价 格：%s 元\r\n\r\n   委 托 号：%s",
      platform::AnsiToUtf8(order.shareholderCode).c_str(), order.code.c_str(), static_cast<long>(order.quantity),
      shell::FormatPrice(currency, order.price, kWarrantDecimals).c_str(),
      platform::AnsiToUtf8(order.orderNumber).c_str());
}

std::optional<TradeRequest> CWarrantExerciseOrder::LargestRequest(const OrderDetails& details) const {
  auto request = COrderKind::LargestRequest(details);
  // The query goes out with price 0 whatever the price box holds, since the exercise price is part
  // of what it asks for.
  if (request) request->price = 0;
  return request;
}

std::optional<LargestQuantity> CWarrantExerciseOrder::ReadLargest(const TradeAnswer& answer, const std::string&,
                                                                  double) const {
  // Only the last part counts, and only with a whole row inside it.
  constexpr size_t kRowSize = sizeof(trade::WarrantRow);
  // The row count is checked before the row is read below; without it the dereference of row could
  // meet an empty result.
  if (answer.FunctionCode() != kTradeWarrantQuery || answer.HasMoreParts() || answer.RowCount(kRowSize) < 1)
    return std::nullopt;
  const auto row = trade::RowAt<trade::WarrantRow>(answer.Row(0, kRowSize), 0);
  // The row holds the price in thousandths: 1250 becomes 1.25.
  return LargestQuantity{row->quantity, row->price * 0.001};
}

// types_ refers to the caller's list and does not copy it, so passing a temporary vector would
// leave ResultText with a dangling reference.
CMarketPriceOrder::CMarketPriceOrder(bool sell, std::string confirmTitle, std::string resultTitle,
                                     const std::vector<JY::MarketOrderType>& types)
    : CBoxConfirmedOrder(std::move(confirmTitle), std::move(resultTitle)), sell_(sell), types_(types) {}

uint8_t CMarketPriceOrder::Function() const { return sell_ ? kTradeMarketSell : kTradeMarketBuy; }

bool CMarketPriceOrder::IsQueryAnswer(uint8_t function) const {
  // The conditional binds more loosely than ||, so the buy takes both the funds and the
  // largest-buy answers and the sell takes positions alone.
  return sell_ ? function == kTradePositions : function == kTradeFunds || function == kTradeMarketMaxBuy;
}

TicketCheck CMarketPriceOrder::ReadTerms(const OrderEntry& entry) const {
  if (!entry.choice) return Reminder("请先选择委托类型");
  TicketCheck check;
  // The price is 0 and the chosen type stands as the text of the terms, which ConfirmationText
  // prints where a priced order would show its price.
  check.terms = {0, *entry.choice};
  return check;
}

std::string CMarketPriceOrder::ConfirmationText(const std::string& shareholder, const std::string& code,
                                                const TicketCheck& check) const {
  return platform::Printf(
      "\r\n证 券 账 号：%s\r\n\r\n证 券 代 码：%s\r\n\r\n委 托 类 型：%s \r\n\r\n委 托 数 量：%s 股\r\n\r\n按 “是” 确 认，按 “否” 取 消。",
      shareholder.c_str(), code.c_str(), check.terms.text.c_str(), check.quantityText.c_str());
}

OrderRequest CMarketPriceOrder::Request(const OrderDetails& details) const {
  OrderRequest request;
  request.fixed = sell_ ? SellRequest(Function(), details) : BuildOrderRequest(Function(), details.fields);
  // The type is written after the request is built, because both builders return a whole new
  // request. An empty type code leaves the request as built.
  if (!details.typeCode.empty()) PutOrderType(request.fixed, details.typeCode);
  return request;
}

std::optional<TradeRequest> CMarketPriceOrder::LargestRequest(const OrderDetails& details) const {
  // The sell is refused here too, in step with its kNever and function 0. The buy needs both a
  // code and a type before it can ask.
  if (sell_ || details.fields.code.empty() || details.typeCode.empty()) return std::nullopt;
  return BuildMarketMaxRequest(details.fields, details.typeCode);
}

std::string CMarketPriceOrder::ResultText(std::span<const uint8_t> answer, char, int) const {
  const OrderAnswer order = ReadOrderAnswer(answer);
  // The caption of the answer's own code, from the full list: the page may
  // show another market's types by now.
  const std::string caption = FindOrderTypeCaption(types_, AnswerOrderType(answer)).value_or("");
  // A type that is not in the list leaves the caption empty, and the rest of the result is still
  // shown.
  return platform::Printf(
      "\r\n证 券 账 号：%s\r\n\r\n证 券 代 码：%s\r\n\r\n委 托 数 量：%ld 股\r\n\r\n委 托 类 型：%s \r\n\r\n   委 托 号：%s",
      platform::AnsiToUtf8(order.shareholderCode).c_str(), order.code.c_str(), static_cast<long>(order.quantity),
      platform::AnsiToUtf8(caption).c_str(), platform::AnsiToUtf8(order.orderNumber).c_str());
}

// The box title is the operation's title with 确认 added, so 申购 gives 申购确认.
CExchangeFundOrder::CExchangeFundOrder(char operation, const std::string& title, std::string resultTitle)
    : CBoxConfirmedOrder(title + "确认", std::move(resultTitle)), operation_(operation) {}

bool CExchangeFundOrder::IsQueryAnswer(uint8_t function) const {
  return function == kTradeFunds || function == kTradeExchangeFundMax;
}

TicketCheck CExchangeFundOrder::ReadTerms(const OrderEntry&) const {
  // Without an operation the order would carry no business code.
  if (operation_ == 0) return Reminder("请先选择操作");
  TicketCheck check;
  // No price is read from the entry: the value is a fixed 1.0 and the text is empty, which is why
  // ConfirmationText prints only the quantity.
  check.terms = {1.0, ""};
  return check;
}

std::string CExchangeFundOrder::ConfirmationText(const std::string& shareholder, const std::string& code,
                                                 const TicketCheck& check) const {
  return platform::Printf(
      "\r\n证 券 账 号：%s\r\n\r\n证 券 代 码：%s\r\n\r\n委 托 数 量：%s \r\n\r\n按 “是” 确 认，按 “否” 取 消。",
      shareholder.c_str(), code.c_str(), check.quantityText.c_str());
}

OrderRequest CExchangeFundOrder::Request(const OrderDetails& details) const {
  OrderRequest request = COrderKind::Request(details);
  // Set after the shared request is built, so that the operation replaces whatever sub-code the
  // request came with.
  request.fixed.businessCode = operation_;
  return request;
}

std::optional<TradeRequest> CExchangeFundOrder::LargestRequest(const OrderDetails& details) const {
  // The same test as in ReadTerms: without an operation there is nothing to ask the largest
  // quantity of.
  if (operation_ == 0) return std::nullopt;
  auto request = COrderKind::LargestRequest(details);
  if (!request) return std::nullopt;
  request->businessCode = operation_;
  request->price = 0;
  return request;
}

std::string CExchangeFundOrder::ResultText(std::span<const uint8_t> answer, char, int) const {
  const OrderAnswer order = ReadOrderAnswer(answer);
  return platform::Printf("\r\n证 券 账 号：%s\r\n\r\n证 券 代 码：%s\r\n\r\n委 托 数 量：%ld \r\n\r\n   委 托 号：%s",
                          platform::AnsiToUtf8(order.shareholderCode).c_str(), order.code.c_str(),
                          static_cast<long>(order.quantity), platform::AnsiToUtf8(order.orderNumber).c_str());
}

// The flag chooses only the confirmation dialog and the result title, while the request carries
// the trade code. The caller must pass a pair that agrees, or a buy would be confirmed as a sell.
CThirdBoardOrderKind::CThirdBoardOrderKind(std::string tradeCode, bool buy) : tradeCode_(std::move(tradeCode)), buy_(buy) {}

uint8_t CThirdBoardOrderKind::Function() const { return kTradeThirdBoardOrder; }

bool CThirdBoardOrderKind::IsQueryAnswer(uint8_t function) const {
  return function == kTradeThirdBoardList || function == kTradeThirdBoardPrice || function == kTradeThirdBoardMax;
}

TicketCheck CThirdBoardOrderKind::ReadTerms(const OrderEntry& entry) const {
  OrderEntry priced = entry;
  priced.decimals = kThirdBoardDecimals;
  // The minimum of 0.0001 is the one LargestRequest tests; keep the two equal.
  return ReadPrice(priced, 0.0001, ThirdBoardPriceText);
}

TicketCheck CThirdBoardOrderKind::ReadCounterparty(const OrderEntry& entry) const {
  TicketCheck check;
  // A code such as "0B" passes with an empty check. For "1S" the seat is tested before the number
  // and one reminder is given at a time; blanks count as empty.
  if (!TradeConfirmation()) return check;
  if (Trimmed(entry.matchSeat).empty()) {
    check.field = EntryField::kMatchSeat;
    check.reminder = "请输入对手席位!";
  } else if (Trimmed(entry.matchNumber).empty()) {
    check.field = EntryField::kMatchNumber;
    check.reminder = "请输入约定序号!";
  }
  return check;
}

std::string CThirdBoardOrderKind::ConfirmationText(const std::string& shareholder, const std::string& code,
                                                   const TicketCheck& check) const {
  return platform::Printf(
      "\r\n证 券 账 号：%s\r\n\r\n证 券 代 码：%s\r\n\r\n委 托 价 格：%s 元\r\n\r\n委 托 数 量：%ld 股\r\n\r\n按 “是” 确 认，按 “否” 取 消。",
      shareholder.c_str(), code.c_str(), check.terms.text.c_str(), static_cast<long>(check.quantity));
}

OrderRequest CThirdBoardOrderKind::Request(const OrderDetails& details) const {
  ThirdBoardOrder order;
  order.currency = details.fields.currency;
  order.fundAccount = details.fields.fundAccount;
  order.shareholderCode = details.fields.shareholderCode;
  order.seat = details.seat;
  order.code = details.fields.code;
  order.tradeCode = tradeCode_;
  order.price = details.fields.price;
  order.quantity = details.fields.quantity;
  // For the other trade codes the seat and number stay empty, even if the details still hold some.
  if (TradeConfirmation()) {
    order.matchSeat = details.matchSeat;
    order.matchNumber = details.matchNumber;
  }
  OrderRequest request;
  // When the builder returns no bytes, fieldList stays empty and refused holds what the builder
  // reported, so a caller has to tell the two outcomes apart before sending.
  if (auto bytes = BuildThirdBoardOrder(order, &request.refused)) request.fieldList = std::move(*bytes);
  return request;
}

std::optional<TradeRequest> CThirdBoardOrderKind::LargestRequest(const OrderDetails& details) const {
  if (details.fields.price < 0.0001) return std::nullopt;
  auto request = COrderKind::LargestRequest(details);
  // The trade code goes where a market order puts its type, so the answer is for this page's
  // operation.
  if (request) PutOrderType(*request, tradeCode_);
  return request;
}

std::optional<LargestQuantity> CThirdBoardOrderKind::ReadLargest(const TradeAnswer& answer, const std::string&,
                                                                 double) const {
  if (answer.FunctionCode() != LargestFunction()) return std::nullopt;
  const auto row = ReadLastMaxQuantityRow(answer);
  if (!row) return std::nullopt;
  // No price is handed back, unlike the warrant's answer, so only the quantity is offered.
  return LargestQuantity{row->quantity, std::nullopt};
}

std::string CThirdBoardOrderKind::ResultText(std::span<const uint8_t> answer, char, int) const {
  // Third-board prices are yuan with two decimals.
  return COrderKind::ResultText(answer, '1', 2);
}

}  // namespace orders
