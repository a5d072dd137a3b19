#include "client/orders/OrderTicket.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "client/orders/EditRules.h"
#include "client/shell/CodeTables.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"

namespace orders {

TicketCheck COrderKind::ReadPrice(const OrderEntry& entry, double minimum,
                                  const std::function<std::string(double)>& text) {
  TicketCheck check;
  const std::string trimmed(Trimmed(entry.priceText));
  const double price = trimmed.empty() ? 0 : std::atof(trimmed.c_str());
  if (price < minimum) {
    check.field = EntryField::kPrice;
    check.empty = true;
    return check;
  }
  check.terms = {price, text(price)};
  return check;
}

TicketCheck COrderKind::ReadTerms(const OrderEntry& entry) const {
  return ReadPrice(entry, 0.001,
                   [&entry](double price) { return shell::FormatPrice(entry.currency, price, entry.decimals); });
}

std::string COrderKind::ConfirmationText(const std::string& shareholder, const std::string& code,
                                         const TicketCheck& check) const {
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
  request.functionCode = LargestFunction();
  return request;
}

std::optional<LargestQuantity> COrderKind::ReadLargest(const TradeAnswer& answer, const std::string& code,
                                                       double price) const {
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
  if (entry.code.empty()) {
    TicketCheck missing;
    missing.field = EntryField::kCode;
    return missing;
  }
  TicketCheck check = kind_->ReadTerms(entry);
  if (!check.Ready()) return check;
  check.quantityText = std::string(Trimmed(entry.quantityText));
  const long long quantity = std::strtoll(check.quantityText.c_str(), nullptr, 10);
  if (quantity <= 0 || quantity > std::numeric_limits<int32_t>::max()) {
    check.field = EntryField::kQuantity;
    check.empty = true;
    return check;
  }
  check.quantity = static_cast<int32_t>(quantity);
  if (TicketCheck missing = kind_->ReadCounterparty(entry); !missing.Ready()) return missing;
  return check;
}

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

std::vector<std::string> COrderTicket::ResultLines(std::span<const uint8_t> answer, char currency, int decimals) {
  const OrderAnswer order = ReadOrderAnswer(answer);
  return {platform::Printf("证券账号：%s", platform::AnsiToUtf8(order.shareholderCode).c_str()),
          platform::Printf("证券代码：%s", order.code.c_str()),
          platform::Printf("委托数量：%ld 股", static_cast<long>(order.quantity)),
          platform::Printf("委托价格：%s 元", shell::FormatPrice(currency, order.price, decimals).c_str()),
          platform::Printf("委托号：%s", platform::AnsiToUtf8(order.orderNumber).c_str())};
}

}  // namespace orders
