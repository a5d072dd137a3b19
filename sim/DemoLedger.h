// The demo customer's account as the gateway keeps it through the day:
// cash in renminbi and US dollars, the positions, and the orders, deals,
// delivery slips, fund-flow and bank-transfer records of the day. The bank
// desk's transfers and the fund book's orders move their cash through it
// too. Every stock order the gateway takes goes through it: a buy freezes
// its amount and fees, a sell
// its shares; an order whose price reaches the demo market's best opposite
// price (the market the quote-site peer serves) is filled there at once,
// which moves cash and shares and writes a deal, a slip and a fund-flow
// record; a cancel gives back what the order's rest froze. The day opens
// with yesterday's holdings and a morning of orders replayed through the
// same calls, so every page of the client tells one story.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/trade/AnswerRows.h"
#include "sim/GatewayAnswers.h"
#include "sim/OrderFigures.h"

class DemoMarket;

namespace jysim {

// The server's texts, UTF-8 (sent as GB2312).
inline constexpr const char* kNotCancellableText = "该委托不存在或已不能撤单!";
inline constexpr const char* kUnknownCodeText = "证券代码不存在!";

// Today in local time, yyyymmdd.
int LocalDay();

// The fees of a deal: commission (0.03%, at least 5.00), stamp tax on
// sales (0.1%) and the Shanghai transfer fee (0.001 a share), each in
// whole fen.
struct DealFees {
  double commission = 0;
  double stampTax = 0;
  double transferFee = 0;
  double Total() const { return commission + stampTax + transferFee; }
};
DealFees FeesOf(bool sell, bool shanghai, int32_t quantity, double amount);

// The largest whole-lot buy that the cash covers with its fees; 0 for a
// price that is none (sim/OrderFigures.h).
int32_t LargestBuy(double cash, double price, bool shanghai);

// The amount of a bank transfer, in yuan: whole fen, at least one, that
// the float of the transfer record holds to the fen; nullopt unless it is
// one.
inline std::optional<double> TransferAmount(double amount) { return FloatRecordAmount(amount); }

// A security's price as the demo market quotes it, in yuan. The third
// board's securities (market '6') have a price of the day and no best
// bid or ask: their orders wait until they are cancelled.
// A market's securities are what its accounts trade: the A shares, bonds
// and funds of Shanghai ('1') or Shenzhen ('2'), the B shares of Shanghai
// ('3') or Shenzhen ('4'); never an index.
struct MarketPrice {
  std::string name;  // GB2312
  double last = 0;
  double bid = 0;  // best bid, 0 when there is none
  double ask = 0;  // best ask, 0 when there is none
  // The step of its limit prices, as the order page's price box has it:
  // three decimals for the codes quoted in thousandths and the Shanghai B
  // shares (US dollars), else two (sim/OrderFigures.h).
  double tick = kTwoDecimalTick;
  // The day's limit prices, as the order pages' quote panel shows them
  // once the security's quote has come; none where it shows none.
  std::optional<double> limitUp;
  std::optional<double> limitDown;
};
// The demo market as the quote-site peer opens it: one minute on.
const DemoMarket& OpeningMarket();
// The quote of a code in Shanghai (market '1' or '3'), on the third board
// (market '6') or in Shenzhen, in the demo market given or as it opens.
std::optional<MarketPrice> DemoMarketPrice(const DemoMarket& demo, char market, const std::string& code);
std::optional<MarketPrice> DemoMarketPrice(char market, const std::string& code);

class DemoLedger {
 public:
  // The account of the day `day` (yyyymmdd), priced in `market` as it
  // stands at each call, which must outlive the ledger and its copies.
  DemoLedger(const DemoCustomer& customer, int day, const DemoMarket& market = OpeningMarket());

  // Rows of one answer part of the order and deal queries.
  void SetOrderPartRows(size_t rows) { orderPartRows_ = rows > 0 ? rows : 1; }
  void SetDealPartRows(size_t rows) { dealPartRows_ = rows > 0 ? rows : 1; }

  // True for the requests the ledger answers (orders, the third board's
  // among them, cancels and the stock queries, the largest buys at a price
  // and at the market and the third board's largest quantity among them);
  // their answers are appended in sending order. The fund flow lists the
  // rows of the currency the request names, renminbi when it names none.
  bool Answer(const std::vector<uint8_t>& request, const DemoCustomer& customer,
              std::vector<std::vector<uint8_t>>& answers);

  // The number the next order taken gets (from 1001); the gateway's other
  // businesses count on from the same number.
  int& NextOrderNumber() { return nextOrderNumber_; }

  // What the queries answer.
  std::vector<trade::OrderRow> Orders() const;
  const std::vector<trade::DealRow>& Deals() const { return deals_; }
  const std::vector<trade::DeliverySlipRow>& Slips() const { return slips_; }
  const std::vector<trade::FundFlowRow>& FundFlows() const { return flows_; }
  std::vector<trade::PositionRow> Positions() const;
  std::vector<trade::FundsRow> Funds() const;
  const std::vector<trade::TransferRow>& Transfers() const { return transfers_; }
  // Renminbi that a buy may use, and that may leave for the bank.
  double Available() const { return cash_[0] - frozen_; }

  // The bank desk's transfer of renminbi into the account (`in`) or out of
  // it, with its fund-flow record and its transfer record; false, and
  // nothing moves, for an amount that is none (TransferAmount) or, going
  // out, above Available().
  bool BankTransfer(bool in, int32_t bank, double amount);
  // Renminbi another desk holds for an order of its own (a fund purchase):
  // false, and nothing held, for an amount not above 0 or above
  // Available(). Unfreeze gives it back.
  bool Freeze(double amount);
  void Unfreeze(double amount);
  // Another desk's business moves renminbi in (positive) or out, with its
  // fund-flow record; out of what Freeze held when `fromFrozen`.
  void Settle(double amount, const char* business, bool fromFrozen);

  // For the tests of the client's lists: rows the ledger would not make
  // itself, appended as they are.
  void AddDealRow(const trade::DealRow& row) { deals_.push_back(row); }
  void AddSlipRow(const trade::DeliverySlipRow& row) { slips_.push_back(row); }

 private:
  struct Holding {
    char market;
    std::string account;
    std::string code;
    std::string name;  // GB2312
    int32_t total;
    int32_t available;  // shares bought today are sold from tomorrow
    int32_t frozen;     // held by open sells
    double cost;        // per share
  };
  struct Order {
    trade::OrderRow row;
    double frozenCash = 0;  // what the unfilled rest of a buy holds
  };
  // When a placed order is filled: where its price crosses the market's
  // best opposite price, at that price whatever its own, or not by itself.
  enum class Fill { kIfCrossing, kAtMarket, kNever };

  // What the morning brought before the gateway started.
  void ReplayMorning(const DemoCustomer& customer);
  // Records a taken order and fills it at once where its price crosses
  // the market (or always, at the market, for `fill`); the order's index.
  size_t Place(char market, const std::string& account, const std::string& code, bool sell, int32_t quantity,
               double price, const std::string& number, const std::string& time, Fill fill);
  // Fills part of an order at a price.
  void Execute(size_t order, int32_t quantity, double price, const std::string& time);
  void CancelRest(size_t order);
  void AddFlow(char currency, const char* business, double amount, const std::string& time,
               const trade::DealRow* deal, const DealFees& fees);
  void Credit(char currency, double amount, const char* business, const std::string& time,
              const Holding* dividendOf);
  Holding* Find(const std::string& account, const std::string& code);
  std::optional<MarketPrice> Quote(char market, const std::string& code) const {
    return DemoMarketPrice(*market_, market, code);
  }

  // What an order asks for, as its request gives it: no quantity or price
  // where the request's is none (sim/OrderFigures.h). A market-price order
  // names no price of its own (0).
  struct OrderTerms {
    char market;
    std::string account;
    std::string code;
    bool sell;
    bool atMarket;
    std::optional<int32_t> quantity;
    std::optional<double> price;
  };
  // Checks an order against the account and books it: the refusal, or the
  // answer of the taken order with its number.
  std::vector<uint8_t> Book(const std::vector<uint8_t>& request, const OrderTerms& terms);
  std::vector<uint8_t> OrderAnswer(const std::vector<uint8_t>& request);
  std::vector<uint8_t> ThirdBoardOrderAnswer(const std::vector<uint8_t>& request);
  std::vector<uint8_t> ThirdBoardMaxAnswer(const std::vector<uint8_t>& request);
  std::vector<uint8_t> CancelAnswer(const std::vector<uint8_t>& request);
  std::vector<std::vector<uint8_t>> OrderQuery(const std::vector<uint8_t>& request) const;
  std::vector<uint8_t> CostChangeAnswer(const std::vector<uint8_t>& request);
  std::vector<uint8_t> MarketMaxBuyAnswer(const std::vector<uint8_t>& request) const;
  void AddTransfer(int32_t bank, const char* business, const char* direction, double amount, const std::string& time,
                   const char* message);

  std::string day_;
  const DemoMarket* market_;
  DemoCustomer customer_;
  std::string fundAccount_;
  double cash_[2] = {};  // renminbi, US dollars
  double frozen_ = 0;    // renminbi held by open buys
  std::vector<Holding> holdings_;
  std::vector<Order> orders_;
  std::vector<trade::DealRow> deals_;
  std::vector<trade::DeliverySlipRow> slips_;
  std::vector<trade::FundFlowRow> flows_;
  std::vector<trade::TransferRow> transfers_;
  int nextOrderNumber_ = 1001;
  int nextDealNumber_ = 1;
  size_t orderPartRows_ = 3;
  size_t dealPartRows_ = 3;
};

}  // namespace jysim
