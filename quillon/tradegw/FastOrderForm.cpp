/*
 * Turns field texts and the trading client's answers into checked orders and bridge records. The
 * public texts are the shared state: the dialog writes typed text into them, the step and Apply
 * methods rewrite them, and they are parsed afresh when a number is needed. The account answers
 * also store the market, currency and account codes that OrderRecord() and PriceQuestion() copy
 * later. CheckOrder() has to come before ConfirmText() and OrderRecord(), which use its result
 * without testing it again.
 */
#include "quillon/tradegw/FastOrderForm.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "quillon/tradegw/TradeCodes.h"
#include "common/trade/FieldText.h"

namespace tradegw {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Exactly 3 gives three decimals; any other value gives two.
std::string FormatPrice(double price, int decimals) {
  char text[64];
  std::snprintf(text, sizeof(text), decimals == 3 ? "%.3lf" : "%.2lf", price);
  return text;
}

}  // namespace

std::optional<double> ParsePrice(std::string_view text) {
  text = Trimmed(text);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                            std::chars_format::fixed);
  // The whole text must be used up: "1x" stops at the x and is refused. from_chars() also reads
  // "nan" and "inf", which isfinite() turns away. A minus sign is accepted, so callers check the
  // range.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int32_t> ParseQuantity(std::string_view text) {
  text = Trimmed(text);
  // from_chars() takes a minus but not a plus, so a leading plus is removed by hand: "+5" gives 5.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number beyond int32_t sets error, and "1e3" leaves end at the e; both are refused.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A buy form starts with a price text and one automatic quantity fill pending, a sell form with
// neither.
CFastOrderForm::CFastOrderForm(FastSide side)
    : priceText(side == FastSide::Buy ? "0.0" : ""), side_(side), fillOnce_(side == FastSide::Buy) {}

// With 2 decimals "9.99" is 999 steps, one up makes 1000, and the text becomes "10.00". The
// product can fall just under a whole number, so it is rounded; cutting it off would lose a step.
// Unreadable text counts as 0.
void CFastOrderForm::StepPrice(bool up) {
  const int decimals = priceDecimals == 3 ? 3 : 2;
  const double scale = decimals == 3 ? 1000.0 : 100.0;
  // Whole steps, so that repeated steps do not gather rounding errors.
  long long steps = std::llround(ParsePrice(priceText).value_or(0) * scale);
  if (up) {
    ++steps;
  } else if (steps > 1) {
    // 0.02 goes down to 0.01 and then stays there.
    --steps;
  }
  priceText = FormatPrice(static_cast<double>(steps) / scale, decimals);
}

void CFastOrderForm::StepQuantity(bool up) {
  // Held in 64 bits because INT32_MAX + 100 would overflow an int32_t before the cap could apply.
  int64_t quantity = ParseQuantity(quantityText).value_or(0);
  if (up) {
    quantity = std::min<int64_t>(quantity + 100, INT32_MAX);
  } else if (quantity > 0) {
    quantity = std::max<int64_t>(quantity - 100, 0);
  }
  quantityText = std::to_string(quantity);
}

// Either flag lets this answer into the quantity, and both are then cleared. Later answers, for
// instance after a price change, update only the largest quantity and leave the user's quantity
// alone.
bool CFastOrderForm::ApplyMaxQuantity(int32_t quantity) {
  maxQuantityText = std::to_string(quantity);
  if (!fillOnce_ && !waitingFill) return false;
  fillOnce_ = false;
  waitingFill = false;
  FillMaxQuantity();
  return true;
}

bool CFastOrderForm::ApplyAccounts(std::span<const bridge::BridgeAccountRecord> rows) {
  if (!stock_) return false;
  const char marketCode = GetTradeMarketCode(stock_->market, stock_->classCode);
  const char shareClass = GetTradeShareClass(stock_->market, stock_->classCode);
  for (const bridge::BridgeAccountRecord& row : rows) {
    // '0' means that the stock has no trading market, so it must not match a row, not even one
    // that carries '0' itself.
    if (marketCode == '0' || row.market != marketCode) continue;
    const auto shareholder = bridge::FixedText(row.shareholderCode);
    const auto account = bridge::FixedText(row.fundAccount);
    const auto label = shareholder ? AccountLabel(row.market, *shareholder) : std::nullopt;
    // A row that lacks a text or a label is passed over, and a later row of the same market can
    // still give the account.
    if (!label || !account) continue;
    accountLabel = *label;
    market = row.market;
    currency = row.currency;
    shareholderCode = *shareholder;
    fundAccount = *account;
    break;
  }
  // A pass of its own, because it goes by share class and must not stop at the first hit: with
  // funds of 20 and then 30, 30 remains.
  bool askAgain = false;
  for (const bridge::BridgeAccountRecord& row : rows) {
    if (shareClass == '0' || row.currency != shareClass) continue;
    funds = row.funds;
    askAgain = true;
  }
  return askAgain;
}

void CFastOrderForm::ApplyHolding(const bridge::BridgeHoldingRecord& holding) {
  const auto shareholder = bridge::FixedText(holding.shareholderCode);
  const auto account = bridge::FixedText(holding.fundAccount);
  // Tested before anything is stored, so an incomplete answer leaves the form unchanged.
  if (!shareholder || !account) return;
  accountLabel = AccountLabel(holding.market, *shareholder).value_or(*shareholder);
  sellable = holding.quantity;
  market = holding.market;
  currency = stock_ ? GetTradeShareClass(stock_->market, stock_->classCode) : '0';
  shareholderCode = *shareholder;
  fundAccount = *account;
  maxQuantityText = std::to_string(sellable);
  // Fills the quantity on each position answer, without the flags that ApplyMaxQuantity() looks
  // at.
  FillMaxQuantity();
}

std::optional<FastOrder> CFastOrderForm::CheckOrder(std::string& message) const {
  const std::optional<double> price = ParsePrice(priceText);
  if (!price || *price <= 0) {
    // The dialog searches this text for "价格" to choose the field to focus, so the word has to stay
    // here and out of the quantity message.
    message = "请输入正确的委托价格";
    return std::nullopt;
  }
  const std::optional<int32_t> quantity = ParseQuantity(quantityText);
  if (!quantity || *quantity <= 0) {
    message = "请输入正确的委托数量";
    return std::nullopt;
  }
  return FastOrder{*quantity, *price};
}

std::string CFastOrderForm::ConfirmText(const FastOrder& order) const {
  char text[512];
  // Shows three decimals whatever priceDecimals is, so 10.5 reads 10.500. A text longer than the
  // buffer is cut.
  std::snprintf(text, sizeof(text),
                "证 券 帐 号 ：%s\r\n\r\n证 券 代 码 ：%s\r\n\r\n委 托 价 格 ：%0.3f\r\n\r\n委 托 数 量 ：%d "
                "\r\n\r\n按 “是” 确 认，按 “否” 取 消。",
                shareholderCode.c_str(), codeText.c_str(), order.price, order.quantity);
  return text;
}

bridge::BridgeOrderRecord CFastOrderForm::OrderRecord(const FastOrder& order) const {
  bridge::BridgeOrderRecord record{};
  record.type = side_ == FastSide::Buy ? bridge::JY_BUY : bridge::JY_SELL;
  record.market = market;
  record.currency = currency;
  trade::PutFieldText(record.fundAccount, fundAccount);
  trade::PutFieldText(record.shareholderCode, shareholderCode);
  trade::PutFieldText(record.securityCode, stock_ ? std::string_view(stock_->code).substr(0, 6) : "");
  bridge::SetOrderQuantityAndPrice(record, order.quantity, order.price);
  return record;
}

// An unreadable price is asked as 0 instead of holding the question back.
bridge::BridgeOrderRecord CFastOrderForm::PriceQuestion() const {
  bridge::BridgeOrderRecord record{};
  record.type = bridge::JY_PRICE;
  record.market = market;
  record.currency = currency;
  trade::PutFieldText(record.fundAccount, fundAccount);
  trade::PutFieldText(record.shareholderCode, shareholderCode);
  trade::PutFieldText(record.securityCode, codeText);
  bridge::SetQuestionPrice(record, ParsePrice(priceText).value_or(0));
  return record;
}

}  // namespace tradegw
