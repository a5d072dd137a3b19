// The order kinds the order pages place, each a small strategy of the
// order ticket: what it reads as its terms, how it confirms, the request it
// builds and the result it shows.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "client/orders/OrderTicket.h"
#include "common/LoginRecords.h"
#include "common/trade/TradeCodes.h"

namespace orders {

// An order at a price, sent as the fixed request of its function: the buy
// ('1', order dialog 1) and the priced orders like it.
class CPricedOrder : public COrderKind {
 public:
  CPricedOrder(uint8_t function, int dialogKind, std::string resultTitle, std::initializer_list<uint8_t> queries,
               bool resultMayShowInPage = false);

  uint8_t Function() const override { return function_; }
  bool IsQueryAnswer(uint8_t function) const override;
  ConfirmStyle Confirmation() const override { return {dialogKind_, {}}; }
  std::string ResultTitle() const override { return resultTitle_; }
  bool ResultMayShowInPage() const override { return resultMayShowInPage_; }
  // A page that asks the largest buy ('P' among its queries) asks it at the
  // price typed.
  LargestAsk WhenLargest() const override;
  std::optional<TradeRequest> LargestRequest(const OrderDetails& details) const override;

 protected:
  uint8_t LargestFunction() const override;

 private:
  uint8_t function_;
  int dialogKind_;
  std::string resultTitle_;
  std::vector<uint8_t> queries_;
  bool resultMayShowInPage_;
};

// The sell: a priced order that carries what the chosen position holds.
class CSellOrder : public CPricedOrder {
 public:
  using CPricedOrder::CPricedOrder;
  OrderRequest Request(const OrderDetails& details) const override;
};

// Warrant prices always have three decimals.
inline constexpr int kWarrantDecimals = 3;

// The warrant exercise 'j': a priced order with three decimals, confirmed
// in a question box, whose result names the exercise code.
class CWarrantExerciseOrder : public CPricedOrder {
 public:
  CWarrantExerciseOrder();
  TicketCheck ReadTerms(const OrderEntry& entry) const override;
  ConfirmStyle Confirmation() const override { return {0, "行 权 确 认"}; }
  std::string ResultText(std::span<const uint8_t> answer, char currency, int decimals) const override;
  // The exercisable quantity and the exercise price, asked when the price
  // box is entered.
  LargestAsk WhenLargest() const override { return LargestAsk::kPriceEntered; }
  std::optional<TradeRequest> LargestRequest(const OrderDetails& details) const override;
  std::optional<LargestQuantity> ReadLargest(const TradeAnswer& answer, const std::string& code,
                                             double price) const override;

 protected:
  uint8_t LargestFunction() const override { return kTradeWarrantQuery; }
};

// An order confirmed in a question box of its own title.
class CBoxConfirmedOrder : public COrderKind {
 public:
  CBoxConfirmedOrder(std::string confirmTitle, std::string resultTitle)
      : confirmTitle_(std::move(confirmTitle)), resultTitle_(std::move(resultTitle)) {}
  ConfirmStyle Confirmation() const override { return {0, confirmTitle_}; }
  std::string ResultTitle() const override { return resultTitle_; }

 private:
  std::string confirmTitle_;
  std::string resultTitle_;
};

// The market-price buy 'd' and sell 'e': an order type in place of the
// price, confirmed in a question box; the result names the answer's type
// from the full list of the login, which outlives the order kind.
class CMarketPriceOrder : public CBoxConfirmedOrder {
 public:
  CMarketPriceOrder(bool sell, std::string confirmTitle, std::string resultTitle,
                    const std::vector<JY::MarketOrderType>& types);

  uint8_t Function() const override;
  bool IsQueryAnswer(uint8_t function) const override;
  TicketCheck ReadTerms(const OrderEntry& entry) const override;
  std::string ConfirmationText(const std::string& shareholder, const std::string& code,
                               const TicketCheck& check) const override;
  OrderRequest Request(const OrderDetails& details) const override;
  std::string ResultText(std::span<const uint8_t> answer, char currency, int decimals) const override;
  // The buy asks the largest quantity of the chosen order type; the sell
  // reads it from the chosen position.
  LargestAsk WhenLargest() const override { return sell_ ? LargestAsk::kNever : LargestAsk::kTypeOrQuantity; }
  std::optional<TradeRequest> LargestRequest(const OrderDetails& details) const override;

 protected:
  uint8_t LargestFunction() const override { return sell_ ? 0 : kTradeMarketMaxBuy; }

 private:
  bool sell_;
  const std::vector<JY::MarketOrderType>& types_;
};

// An exchange-listed fund operation 'n': no price; the operation's code
// goes into the business sub-code. Without an operation (code 0) the
// customer is reminded to choose one.
class CExchangeFundOrder : public CBoxConfirmedOrder {
 public:
  CExchangeFundOrder(char operation, const std::string& title, std::string resultTitle);

  uint8_t Function() const override { return kTradeExchangeFund; }
  bool IsQueryAnswer(uint8_t function) const override;
  TicketCheck ReadTerms(const OrderEntry& entry) const override;
  std::string ConfirmationText(const std::string& shareholder, const std::string& code,
                               const TicketCheck& check) const override;
  OrderRequest Request(const OrderDetails& details) const override;
  std::string ResultText(std::span<const uint8_t> answer, char currency, int decimals) const override;
  // The largest quantity of the operation, asked on leaving the code or
  // the account.
  LargestAsk WhenLargest() const override { return LargestAsk::kCodeLeft; }
  std::optional<TradeRequest> LargestRequest(const OrderDetails& details) const override;

 protected:
  uint8_t LargestFunction() const override { return kTradeExchangeFundMax; }

 private:
  char operation_;
};

// A third-board order '-' of one trade code ("0B", "1S" ...): a price of
// at least 0.0001 with two decimals, sent as a field-list request whose
// values are checked against their fields.
class CThirdBoardOrderKind : public COrderKind {
 public:
  CThirdBoardOrderKind(std::string tradeCode, bool buy);

  uint8_t Function() const override;
  bool IsQueryAnswer(uint8_t function) const override;
  TicketCheck ReadTerms(const OrderEntry& entry) const override;
  // A trade confirmation names the counterparty's seat and the agreement
  // number, without which the server refuses it.
  TicketCheck ReadCounterparty(const OrderEntry& entry) const override;
  std::string ConfirmationText(const std::string& shareholder, const std::string& code,
                               const TicketCheck& check) const override;
  ConfirmStyle Confirmation() const override { return {buy_ ? 1 : 2, {}}; }
  OrderRequest Request(const OrderDetails& details) const override;
  std::string ResultText(std::span<const uint8_t> answer, char currency, int decimals) const override;
  std::string ResultTitle() const override { return buy_ ? "买入委托结果" : "卖出委托结果"; }
  // The trade-confirmation codes carry the counterparty's seat and number.
  bool TradeConfirmation() const { return tradeCode_[0] == '1'; }
  // Asked at the price of the price query's answer, for the page's trade
  // code; the answer's rows carry no code, so its last row counts.
  LargestAsk WhenLargest() const override { return LargestAsk::kPriceAnswered; }
  std::optional<TradeRequest> LargestRequest(const OrderDetails& details) const override;
  std::optional<LargestQuantity> ReadLargest(const TradeAnswer& answer, const std::string& code,
                                             double price) const override;

 protected:
  uint8_t LargestFunction() const override { return kTradeThirdBoardMax; }

 private:
  std::string tradeCode_;
  bool buy_;
};

}  // namespace orders
