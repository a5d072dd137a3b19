// The order round every order page runs, without widgets: the terms read
// from what the customer typed, the confirmation text, the request bytes,
// the wait for the answer, the answer told apart (refused, accepted,
// accepted after the wait gave up, a row of the page's own queries) and
// the result text. What differs between order kinds (buy, sell, market
// price, exchange fund, warrant exercise, third board) is a small
// strategy, COrderKind, that the ticket follows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/orders/OrderRecords.h"
#include "client/orders/PositionRecords.h"
#include "client/session/RequestRound.h"
#include "common/TradeRequest.h"

namespace orders {

// The text every order page shows when the wait times out: the server may
// still have taken the order, so the customer must look it up before
// ordering again.
inline constexpr const char* kOrderOutcomeUnknownText =
    "\r\n\r\n通 讯 超 时，委 托 结 果 未 知!\r\n\r\n请 查 询 当 日 委 托 后 再 决 定 是 否 重 新 委 托。\r\n\r\n";
// Shown titled "业务处理结果" when the order could not be sent.
inline constexpr const char* kOrderNotSentText = "委托指令未能发出，请检查与交易服务器的连接。";

// What an order is placed at: the price, or a market-price order type.
struct OrderTerms {
  double price = 0;
  std::string text;  // the price as confirmed, or the order type's caption
};

// What the customer typed, as the page read it.
struct OrderEntry {
  std::string code;  // the chosen code; empty when the code box yields none
  std::string priceText;
  std::string quantityText;
  // The order type (market price) or operation (exchange fund) chosen, by
  // its caption (UTF-8); none when nothing is chosen.
  std::optional<std::string> choice;
  char currency = '1';  // of the selected account
  int decimals = 3;     // of the page's prices
  // The captions of the page's price and quantity boxes (UTF-8), which
  // say what is wrong with a figure.
  std::string priceCaption = "委托价格";
  std::string quantityCaption = "委托数量";
  // Third board, trade confirmation: the counterparty's seat and the
  // agreement number as typed.
  std::string matchSeat;
  std::string matchNumber;
};

// The box a check sends the customer back to.
enum class EntryField { kNone, kCode, kPrice, kQuantity, kChoice, kMatchSeat, kMatchNumber };

// A box the check names keeps what was typed: the reminder says what is
// wrong with it, or nothing when the box is empty.
struct TicketCheck {
  EntryField field = EntryField::kNone;  // kNone: ready to confirm
  std::string reminder;                  // shown first, titled "提醒" (UTF-8)
  OrderTerms terms;
  int32_t quantity = 0;
  std::string quantityText;  // trimmed, as confirmed
  bool Ready() const { return field == EntryField::kNone; }
};

// How an order is confirmed: the order dialog of a kind, or a question box
// with a title when boxTitle is set.
struct ConfirmStyle {
  int dialogKind = 0;
  std::string boxTitle;
};

// What an order request carries: the account fields with the code, price
// and quantity, and what a kind adds.
struct OrderDetails {
  OrderFields fields;
  std::optional<PositionRow> position;  // sells: the chosen position when it matches
  std::string typeCode;                 // market price: the chosen order type's code
  std::string seat;                     // third board: the account's seat (GB2312)
  std::string matchSeat;                // third board, trade confirmation (GB2312)
  std::string matchNumber;
};

// The bytes of an order: the fixed request, or a field-list request when
// fieldList is not empty. `refused` names the field (UTF-8) whose value
// does not fit; nothing may be sent then.
struct OrderRequest {
  TradeRequest fixed{};
  std::vector<uint8_t> fieldList;
  std::string refused;
};

// When a page asks the largest quantity the server allows: never (a sell
// reads it from the chosen position), on leaving the price, when the order
// type or the account changes or the quantity box is entered, on leaving
// the code or the account, on entering the price (which the answer
// fills), as soon as a security is chosen and again after each order, or
// when the page's price query answered.
enum class LargestAsk { kNever, kPriceLeft, kTypeOrQuantity, kCodeLeft, kPriceEntered, kCodeChosen, kPriceAnswered };

// A largest-quantity answer for the code in the box; a warrant exercise's
// answer brings its price too.
struct LargestQuantity {
  int32_t quantity = 0;
  std::optional<double> price;
};

// What one answer to an order page is.
enum class AnswerKind {
  kIgnored,        // not the page's, or an order answer nothing awaits
  kRefused,        // refused while the order waits (the order or a query of the page)
  kRefusedLate,    // the order refused after its wait gave up
  kAccepted,       // the order taken while it waits
  kAcceptedLate,   // the order taken after its wait gave up
  kQueryRow,       // rows of one of the page's queries
  kQueryRefused,   // one of the page's queries refused while no order waits
};

// One order kind's rules.
class COrderKind {
 public:
  virtual ~COrderKind() = default;
  virtual uint8_t Function() const = 0;
  // The functions of the queries the page sends beside the order.
  virtual bool IsQueryAnswer(uint8_t function) const = 0;
  // Reads the terms of the entry (the code and quantity are the ticket's):
  // a price of at least 0.001 by default, read whole as a price box of the
  // entry's decimals holds it, rewritten with those decimals.
  virtual TicketCheck ReadTerms(const OrderEntry& entry) const;
  // What the kind needs beyond the quantity, checked last as the form
  // lists it below the quantity: nothing by default.
  virtual TicketCheck ReadCounterparty(const OrderEntry&) const { return {}; }
  // The confirmation text (UTF-8) with the shareholder code (UTF-8).
  virtual std::string ConfirmationText(const std::string& shareholder, const std::string& code,
                                       const TicketCheck& check) const;
  virtual ConfirmStyle Confirmation() const = 0;
  virtual OrderRequest Request(const OrderDetails& details) const;
  // The result text (UTF-8) of an accepted order's answer.
  virtual std::string ResultText(std::span<const uint8_t> answer, char currency, int decimals) const;
  virtual std::string ResultTitle() const = 0;
  // Whether the result may show in the page instead of a box.
  virtual bool ResultMayShowInPage() const { return false; }

  // The largest quantity: when the page asks it, the query (of the
  // details' account, code, price and order type), and its answer read for
  // the code in the box at the price in the box.
  virtual LargestAsk WhenLargest() const { return LargestAsk::kNever; }
  virtual std::optional<TradeRequest> LargestRequest(const OrderDetails& details) const;
  virtual std::optional<LargestQuantity> ReadLargest(const TradeAnswer& answer, const std::string& code,
                                                     double price) const;

 protected:
  // The function of the largest-quantity query; 0 when there is none.
  virtual uint8_t LargestFunction() const { return 0; }

  // The entry's price when it is a figure of at least `minimum`, written as
  // `text` gives it; the order carries the figure of that text, so the
  // confirmation shows what is sent. Otherwise the price box, with what is
  // wrong with it.
  static TicketCheck ReadPrice(const OrderEntry& entry, double minimum,
                               const std::function<std::string(double)>& text);
};

class COrderTicket {
 public:
  COrderTicket(std::unique_ptr<COrderKind> kind, int timeoutMs = session::kRequestTimeoutMs);

  const COrderKind& Kind() const { return *kind_; }

  // The code, the terms, the quantity and the counterparty, in that order.
  TicketCheck Check(const OrderEntry& entry) const;
  std::string ConfirmationText(const std::string& shareholder, const std::string& code,
                               const TicketCheck& check) const {
    return kind_->ConfirmationText(shareholder, code, check);
  }
  OrderRequest Request(const OrderDetails& details) const { return kind_->Request(details); }
  // Waits on `wait` for the answer of the order whose submission gave
  // `submitResult`; nothing waits when it could not be sent.
  session::RoundOutcome Await(int submitResult, session::CRequestWait& wait) {
    return round_.Run(submitResult, wait);
  }
  // Tells the answer apart; an awaited answer ends the wait.
  AnswerKind Classify(std::span<const uint8_t> answer);
  std::string ResultText(std::span<const uint8_t> answer, char currency, int decimals) const {
    return kind_->ResultText(answer, currency, decimals);
  }
  // The five lines of a result shown in the page.
  static std::vector<std::string> ResultLines(std::span<const uint8_t> answer, char currency, int decimals);

  // Whose figure the price box holds. A price the customer set (typed, or
  // stepped by the arrow keys or the spin) stays until the box is emptied:
  // another code, the page shown again, an order taken, or the customer's
  // own delete. A looked-up price (the default price from the quote, a
  // price the server answers for the code) goes into the box only while it
  // holds none of the customer's, however late it comes.
  void PriceSetByCustomer(std::string_view text);
  // Any change of the box's text; an empty box holds nobody's figure.
  void PriceChanged(std::string_view text);
  bool TakesLookedUpPrice() const { return !customerPrice_; }

 private:
  std::unique_ptr<COrderKind> kind_;
  session::CRequestRound round_;
  bool customerPrice_ = false;
};

}  // namespace orders
