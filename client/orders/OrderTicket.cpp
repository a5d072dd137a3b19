/*
 * Turns what was typed on an order page into a checked ticket and sorts the server's answers to
 * it. COrderTicket::Check takes the code, the kind's terms, the quantity and the kind's
 * counterparty in turn and returns at the first refusal, so one box at a time is named. The
 * COrderKind bodies here are the defaults for a priced order, which a kind may override. Classify
 * leans on round_, the wait that Await starts, so the same bytes mean different things before,
 * during and after a wait. customerPrice_ is independent of that round.
 */
#include "client/orders/OrderTicket.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "client/orders/EditRules.h"
#include "client/shell/CodeTables.h"
#include "client/widgets/FigureRule.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"

namespace orders {

namespace {

// Terms and quantity keep their defaults, so a refused check hands on no half-read figures.
TicketCheck Refused(EntryField field, std::string reminder) {
  TicketCheck check;
  check.field = field;
  check.reminder = std::move(reminder);
  return check;
}

constexpr int32_t kLargestQuantity = std::numeric_limits<int32_t>::max();

// The quantity a text says, read whole: digits only, or a sign and digits
// (a quantity filled in from elsewhere); none for anything else. A value
// beyond the order's 32-bit field reads as one past its largest.
std::optional<int64_t> ReadQuantity(std::string_view text) {
  // The sign comes off here and returns at the end: "-100" reads as -100, and Check can then ask
  // for a figure above zero instead of calling it malformed.
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  // The limit is the text's own length, so a long run of digits passes here and meets the range
  // cap below.
  if (text.empty() || !widgets::FitsFigureRule(text, {static_cast<int>(text.size()), 0})) return std::nullopt;
  // Leading zeros must go before digits are counted, or "00000000100" would read as beyond the
  // range. For "000" the search finds nothing, min clears the whole text, and the value becomes 0.
  text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
  // Ten digits hold every 32-bit value; more are beyond it all the same.
  constexpr int64_t kBeyond = int64_t{kLargestQuantity} + 1;
  // At most ten digits reach stoll, and 9999999999 fits 64 bits, so it cannot throw for range.
  const int64_t value = text.size() > 10 ? kBeyond : std::min<int64_t>(text.empty() ? 0 : std::stoll(std::string(text)), kBeyond);
  return negative ? -value : value;
}

std::string AboveZeroText(const std::string& caption) { return caption + "必须大于0!"; }
std::string WrongText(const std::string& caption) { return caption + "有误，请重新输入!"; }

}  // namespace

// The price goes from text to figure, to text, and back to figure: "10.5" at two decimals is
// written "10.50", and that text is parsed for the order.
TicketCheck COrderKind::ReadPrice(const OrderEntry& entry, double minimum,
                                  const std::function<std::string(double)>& text) {
  const std::string_view trimmed = Trimmed(entry.priceText);
  if (trimmed.empty()) return Refused(EntryField::kPrice, {});
  const widgets::FigureRule rule = widgets::PriceRule(entry.decimals);
  const std::optional<double> price = widgets::ReadFigure(trimmed, rule);
  if (!price) {
    // A price filled in from elsewhere may carry a sign.
    const bool negative = trimmed.starts_with('-') && widgets::ReadFigure(trimmed.substr(1), rule);
    // "-1.00" is a proper figure behind its sign and is told to be above zero; "-abc" is simply
    // wrong.
    return Refused(EntryField::kPrice, negative ? AboveZeroText(entry.priceCaption) : WrongText(entry.priceCaption));
  }
  if (*price < minimum) return Refused(EntryField::kPrice, AboveZeroText(entry.priceCaption));
  TicketCheck check;
  const std::string confirmed = text(*price);
  check.terms = {std::strtod(confirmed.c_str(), nullptr), confirmed};
  return check;
}

TicketCheck COrderKind::ReadTerms(const OrderEntry& entry) const {
  // Up to three decimals, 0.001 turns away just zero, since no smaller positive figure can be
  // typed.
  return ReadPrice(entry, 0.001,
                   [&entry](double price) { return shell::FormatPrice(entry.currency, price, entry.decimals); });
}

std::string COrderKind::ConfirmationText(const std::string& shareholder, const std::string& code,
                                         const TicketCheck& check) const {
  // The quantity is shown as typed, so "0100" stays "0100" although the order carries 100.
  return platform::Printf(
      "\r\n证 券 账 号：%s\r\n\r\n证 券 代 码：%s\r\n\r\n委 托 价 格：%s 元\r\n\r\n委 托 数 量：%s 股\r\n\r\n按 “是” 确 认，按 “否” 取 消。",
      shareholder.c_str(), code.c_str(), check.terms.text.c_str(), check.quantityText.c_str());
}

OrderRequest COrderKind::Request(const OrderDetails& details) const {
  return {BuildOrderRequest(Function(), details.fields), {}, {}};
}

std::string COrderKind::ResultText(std::span<const uint8_t> answer, char currency, int decimals) const {
  const OrderAnswer order = ReadOrderAnswer(answer);
  return platform::Printf(
      "\r\n证 券 账 号：%s\r\n\r\n证 券 代 码：%s\r\n\r\n委 托 数 量：%ld 股\r\n\r\n委 托 价 格：%s 元\r\n\r\n   委 托 号：%s",
      platform::AnsiToUtf8(order.shareholderCode).c_str(), order.code.c_str(), static_cast<long>(order.quantity),
      shell::FormatPrice(currency, order.price, decimals).c_str(), platform::AnsiToUtf8(order.orderNumber).c_str());
}

std::optional<TradeRequest> COrderKind::LargestRequest(const OrderDetails& details) const {
  if (LargestFunction() == 0 || details.fields.code.empty()) return std::nullopt;
  TradeRequest request = BuildMaxQuantityRequest(details.fields);
  // The builder's function code is replaced, which lets kinds share one request layout.
  request.functionCode = LargestFunction();
  return request;
}

std::optional<LargestQuantity> COrderKind::ReadLargest(const TradeAnswer& answer, const std::string& code,
                                                       double price) const {
  // Testing for 0 first keeps a kind without a query from matching an answer whose function code
  // is 0.
  if (LargestFunction() == 0 || answer.FunctionCode() != LargestFunction()) return std::nullopt;
  const auto row = ReadLastMaxQuantityRow(answer);
  if (!row || row->code != code) return std::nullopt;
  // Asked at a price: an answer for another price is stale. Prices compare
  // in whole thousandths.
  if (WhenLargest() == LargestAsk::kPriceLeft && std::lround(row->price * 1000) != std::lround(price * 1000))
    return std::nullopt;
  return LargestQuantity{row->quantity, std::nullopt};
}

COrderTicket::COrderTicket(std::unique_ptr<COrderKind> kind, int timeoutMs)
    : kind_(std::move(kind)), round_(timeoutMs) {}

TicketCheck COrderTicket::Check(const OrderEntry& entry) const {
  if (entry.code.empty()) return Refused(EntryField::kCode, {});
  TicketCheck check = kind_->ReadTerms(entry);
  if (!check.Ready()) return check;
  check.quantityText = std::string(Trimmed(entry.quantityText));
  const std::string& caption = entry.quantityCaption;
  if (check.quantityText.empty()) return Refused(EntryField::kQuantity, {});
  const std::optional<int64_t> quantity = ReadQuantity(check.quantityText);
  if (!quantity) return Refused(EntryField::kQuantity, WrongText(caption));
  if (*quantity <= 0) return Refused(EntryField::kQuantity, AboveZeroText(caption));
  if (*quantity > kLargestQuantity) {
    return Refused(EntryField::kQuantity, platform::Printf("%s不能大于%d!", caption.c_str(), kLargestQuantity));
  }
  // The tests above leave 1 to 2147483647, so the narrowing loses nothing.
  check.quantity = static_cast<int32_t>(*quantity);
  // Just the refusal is taken from this check; when it is ready, the terms and quantity gathered
  // above are returned.
  if (TicketCheck missing = kind_->ReadCounterparty(entry); !missing.Ready()) return missing;
  return check;
}

// Changes the round, so pass each answer once: a second call with the same order answer gives
// kIgnored.
AnswerKind COrderTicket::Classify(std::span<const uint8_t> bytes) {
  const TradeAnswer answer(bytes);
  if (!answer.IsValid()) return AnswerKind::kIgnored;
  const bool order = answer.FunctionCode() == kind_->Function();
  if (!order && !kind_->IsQueryAnswer(answer.FunctionCode())) return AnswerKind::kIgnored;
  if (answer.Status() != 0) {
    // Any refusal while the order waits ends the wait: the customer learns
    // why, and may try again.
    if (round_.Waiting()) {
      round_.Take();
      return AnswerKind::kRefused;
    }
    // Returns before Take, so a refused query does not use up the mark of an order still due late.
    if (!order) return AnswerKind::kQueryRefused;
    return round_.Take() == session::AnswerFit::kLate ? AnswerKind::kRefusedLate : AnswerKind::kIgnored;
  }
  if (!order) return AnswerKind::kQueryRow;
  switch (round_.Take()) {
    case session::AnswerFit::kAwaited: return AnswerKind::kAccepted;
    case session::AnswerFit::kLate: return AnswerKind::kAcceptedLate;
    case session::AnswerFit::kUnasked: break;
  }
  return AnswerKind::kIgnored;
}

void COrderTicket::PriceSetByCustomer(std::string_view text) { customerPrice_ = !Trimmed(text).empty(); }

// Can clear the flag but not set it, because a looked-up price put into the box is a change too.
void COrderTicket::PriceChanged(std::string_view text) {
  if (Trimmed(text).empty()) customerPrice_ = false;
}

// Reads the record without asking the kind, so an overridden ResultText has no effect on these
// lines.
std::vector<std::string> COrderTicket::ResultLines(std::span<const uint8_t> answer, char currency, int decimals) {
  const OrderAnswer order = ReadOrderAnswer(answer);
  return {platform::Printf("证券账号：%s", platform::AnsiToUtf8(order.shareholderCode).c_str()),
          platform::Printf("证券代码：%s", order.code.c_str()),
          platform::Printf("委托数量：%ld 股", static_cast<long>(order.quantity)),
          platform::Printf("委托价格：%s 元", shell::FormatPrice(currency, order.price, decimals).c_str()),
          platform::Printf("委托号：%s", platform::AnsiToUtf8(order.orderNumber).c_str())};
}

}  // namespace orders
