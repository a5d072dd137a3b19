/*
 * Plays the broker's side of a demo trading account, keeping one customer's cash, holdings,
 * orders, deals, delivery slips and fund flow in memory. The constructor replays a scripted
 * morning; after that Answer takes raw trade requests, picks a handler by the first byte and
 * appends the answer bytes. An order goes through Book, which checks it without changing anything,
 * then Place, which freezes cash or shares, then Execute for a fill or CancelRest for what cannot
 * be filled. Prices and daily limits come from the demo market through DemoMarketPrice. Cash has
 * to change before a flow or slip is written, because those rows copy the balance as it stands.
 */
#include "sim/DemoLedger.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

#include "client/orders/QuoteCells.h"
#include "common/TradeRequest.h"
#include "common/trade/FieldText.h"
#include "common/trade/RequestFields.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "sim/DemoStatements.h"
#include "sim/OrderFigures.h"
#include "testing/DemoMarket.h"

namespace jysim {
namespace {

using Bytes = std::vector<uint8_t>;

// The order query's business code '1' asks only for the orders that can
// still be cancelled.
constexpr char kOnlyCancellable = '1';
// The designation order of the morning: no money moves with it.
constexpr const char* kDesignationCode = "799999";

// Rounds to two decimals with halves away from zero, so 3.035 steps of noise do not pile up in the
// balances: each amount, fee and new balance passes through here.
double Cents(double value) { return std::round(value * 100) / 100; }

bool IsShanghai(char market) { return market == '1' || market == '3'; }

// Row texts are kept in the ANSI code page while the literals here are UTF-8, so each literal is
// converted before it is put into a field.
std::string Ansi(const char* utf8) { return platform::Utf8ToAnsi(utf8); }

std::string NowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return platform::Printf("%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
}

// Orders not yet filled or cancelled, other than the designation.
bool IsCancellable(const trade::OrderRow& row) {
  // Place starts an order at ' ' and Execute moves it to '1' after a partial fill, so both count
  // as open. The closed states set here are '0' for filled and '2' for cancelled.
  const char status = row.status;
  const bool open = status == ' ' || status == 0 || status == '9' || status == '1';
  return open && trade::FieldView(row.code) != kDesignationCode;
}

// The field is cleared first so that no bytes of a longer earlier text can stay behind a shorter
// new one.
void SetStatus(trade::OrderRow& row, char status, const char* text) {
  row.status = status;
  std::memset(row.statusText, 0, sizeof row.statusText);
  trade::PutFieldText(row.statusText, Ansi(text));
}

constexpr char kThirdBoardMarket = '6';
// The third board's trade codes (TRD_ID) end in 'B' for a buy and 'S' for
// a sell: "0B", "HS", "1B" ...
constexpr size_t kTradeCodeSize = 2;

// Widening a float shows its error: 10.1f becomes 10.10000038. Rounding to thousandths gives back
// 10.1, so later comparisons and amounts start from the price as quoted.
double Yuan(float price) { return std::round(static_cast<double>(price) * 1000) / 1000; }

// The demo market's B shares trade only in the B-share markets '3' and '4'.
bool IsBShareMarket(char market) { return market == '3' || market == '4'; }

// The limits the order page's quote panel shows for the stock once its
// quote has come, from what the quote site gives the page: the stock's
// name, its previous close in thousandths, its bond and fund flags (of
// every stock with its code, as the panel looks them up) and its price
// decimals. The demo site sends no limit list, and the limits a quote
// shows do not depend on its figures.
void SetPanelLimits(const std::vector<StockEntry31>& stocks, const StockEntry31& stock, MarketPrice& price) {
  // Collects the entries of both exchanges that share the code, the stock itself included, because
  // the panel's flag lookup goes by code alone.
  std::vector<shell::SecurityEntry> sameCode;
  for (const StockEntry31& other : stocks) {
    if (std::memcmp(other.key.code, stock.key.code, sizeof stock.key.code) != 0) continue;
    shell::SecurityEntry entry{};
    std::memcpy(entry.code, other.key.code, sizeof entry.code);
    // Only these three flags are passed on; other bits of the stock's flags are masked out.
    entry.flag = other.flags & (kStockFlagBond | kStockFlagThreeDecimals | kStockFlagFund);
    sameCode.push_back(entry);
  }
  const orders::QuoteContext context{sameCode, nullptr};
  orders::CQuoteCells cells;
  cells.SetDecimals(price.tick == kThreeDecimalTick ? 3 : 2);
  cells.SetStockCode(std::string_view(stock.key.code, sizeof stock.key.code));
  // The name may fill its field without a terminating zero, so its length is bounded by the field
  // size.
  cells.SetStockName(std::string_view(stock.name, strnlen(stock.name, sizeof stock.name)));
  // Goes through whole thousandths to drop the float's error: 9.87f becomes 9870, then 9.87.
  cells.SetPreviousClose(static_cast<double>(std::lround(static_cast<double>(stock.prevClose) * 1000)) * 0.001);
  cells.ShowPriceLimits('1', context);
  std::array<uint8_t, sizeof(quotesite::QuoteRecord)> record{};
  cells.ShowQuote(record, context);
  // A limit that the panel does not give stays empty here, and WithinLimits then leaves that side
  // unchecked.
  price.limitUp = cells.LimitUp();
  price.limitDown = cells.LimitDown();
}

// Turns typed rows into their byte form one by one and keeps their order, which is the order in
// which they were booked.
template <typename Row>
std::vector<Bytes> RowsBytes(const std::vector<Row>& rows) {
  std::vector<Bytes> bytes;
  for (const Row& row : rows) bytes.push_back(trade::RowBytes(row));
  return bytes;
}

// The rows in parts, or the empty result when the book's day lies outside
// the asked range or nothing is listed.
std::vector<Bytes> RangeAnswer(const Bytes& request, const std::string& day, const std::vector<Bytes>& rows,
                               size_t partRows) {
  // The days compare as texts: both are yyyymmdd.
  if (day < trade::RequestFieldText(request, trade::kFirstDayField) ||
      day > trade::RequestFieldText(request, trade::kLastDayField) || rows.empty()) {
    // A refusal is still one answer, so the caller gets at least one element even when there is
    // nothing to list.
    return {RefusalAnswer(request, kNoResultText)};
  }
  return PartedAnswers(request, rows, partRows);
}

// Whether a limit price lies within the day's limits, compared in the
// code's steps, as the order page's price box holds them.
bool WithinLimits(double price, const MarketPrice& quote) {
  // Whole steps hide floating-point noise. With a tick of 0.01, a price computed as
  // 11.000000000000002 and a limit of 11 are both 1100 steps, so an order exactly at the limit
  // passes. The tick must not be zero.
  const auto steps = [&](double value) { return std::llround(value / quote.tick); };
  if (quote.limitUp && steps(price) > steps(*quote.limitUp)) return false;
  // Both limits are inclusive, and a missing one lets the price through on its side.
  return !quote.limitDown || steps(price) >= steps(*quote.limitDown);
}

}  // namespace

// tm_year counts from 1900 and tm_mon from 0, hence the two offsets. The digits come out as
// yyyymmdd, the layout that RangeAnswer needs for comparing days as texts.
int LocalDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

DealFees FeesOf(bool sell, bool shanghai, int32_t quantity, double amount) {
  DealFees fees;
  // The minimum of 5.00 holds for amounts up to about 16,667. Execute calls this for each fill, so
  // an order filled in two small parts pays the minimum twice.
  fees.commission = std::max(5.0, Cents(amount * 0.0003));
  fees.stampTax = sell ? Cents(amount * 0.001) : 0;
  fees.transferFee = shanghai ? Cents(quantity * 0.001) : 0;
  return fees;
}

// Starts from the lots the cash would buy without fees and steps down until the fees fit too. With
// 10000.00 at a price of 10 in Shanghai it starts at 10 lots, which cost 10006.00, so it drops to
// 9 lots at 9005.90 and returns 900 shares.
int32_t LargestBuy(double cash, double price, bool shanghai) {
  // Written as !(cash > 0) so that a NaN is turned away as well as zero and negative cash.
  if (!OrderPrice(price) || !(cash > 0)) return 0;
  // A price of a fraction of a fen would count more lots than a quantity holds.
  constexpr double kMostLots = std::numeric_limits<int32_t>::max() / 100;
  // The cap is applied before the cast, since converting a double beyond the int32_t range is
  // undefined. At most 21474836 lots remain, and times 100 that still fits the return type.
  auto lots = static_cast<int32_t>(std::min(cash / price / 100, kMostLots));
  const auto costs = [&](int32_t n) {
    const double amount = Cents(n * 100 * price);
    return amount + FeesOf(false, shanghai, n * 100, amount).Total();
  };
  while (lots > 0 && costs(lots) > cash + 1e-9) --lots;
  // Lots are turned back into shares, so the result is a multiple of 100, or 0 when not even one
  // lot and its fees are covered.
  return lots * 100;
}

// Built once, on the first call, advanced one step and then kept constant. Callers share the same
// object, and its address stays good for the rest of the run, which a ledger holding a pointer to
// its market depends on.
const DemoMarket& OpeningMarket() {
  static const DemoMarket market = [] {
    DemoMarket opened;
    opened.Advance();
    return opened;
  }();
  return market;
}

std::optional<MarketPrice> DemoMarketPrice(char market, const std::string& code) {
  return DemoMarketPrice(OpeningMarket(), market, code);
}

// Gives no price for a code that is not six characters long, is not listed, is an index, or
// belongs to another market's share class. Callers treat the empty result as an unknown code.
std::optional<MarketPrice> DemoMarketPrice(const DemoMarket& demo, char market, const std::string& code) {
  // This length is also what allows the memcmp below to read six bytes of the code.
  if (code.size() != 6) return std::nullopt;
  if (market == kThirdBoardMarket) {
    const auto listed = std::find(std::begin(kDemoThirdBoardCodes), std::end(kDemoThirdBoardCodes), code);
    if (listed == std::end(kDemoThirdBoardCodes)) return std::nullopt;
    // The board's page shows no limits: none are checked.
    return MarketPrice{Ansi(ThirdBoardName(code).c_str()), kDemoThirdBoardPrice, 0, 0, kTwoDecimalTick, {}, {}};
  }
  // The stock table knows two exchanges: 0 takes markets '1' and '3', and 1 takes the others.
  const uint8_t id = IsShanghai(market) ? 0 : 1;
  const StockTable& table = demo.GetStocks();
  const std::vector<StockEntry31>& stocks = table.GetStocks();
  for (size_t i = 0; i < stocks.size(); ++i) {
    const StockEntry31& stock = stocks[i];
    if (stock.key.market != id || std::memcmp(stock.key.code, code.data(), 6) != 0) continue;
    const bool bShare = stock.key.classCode == DemoMarket::kBShareClass;
    // The first entry with this exchange and code decides. A B share asked for in an A-share
    // market, or the reverse, ends the search without a price.
    if (stock.key.classCode == DemoMarket::kIndexClass || bShare != IsBShareMarket(market)) return std::nullopt;
    QuoteRecord129 quote;
    table.GetQuote(quote, static_cast<int>(i));
    // The Shanghai B-share market '3' is priced in thousandths even when the stock does not carry
    // the flag.
    const bool thousandths = (stock.flags & kStockFlagThreeDecimals) != 0 || market == '3';
    MarketPrice price{std::string(stock.name, strnlen(stock.name, sizeof stock.name)), Yuan(quote.last),
                      Yuan(quote.bid[0].price), Yuan(quote.ask[0].price),
                      thousandths ? kThreeDecimalTick : kTwoDecimalTick, {}, {}};
    // Comes after the price is built, because the limits are worked out with the decimals that its
    // tick implies.
    SetPanelLimits(stocks, stock, price);
    return price;
  }
  return std::nullopt;
}

// Only the address of the market is kept, so the market has to outlive the ledger. The replay runs
// in the body, when day_, market_ and customer_ are already set; it reads quotes and stamps the
// day on its rows.
DemoLedger::DemoLedger(const DemoCustomer& customer, int day, const DemoMarket& market)
    : day_(std::to_string(day)), market_(&market), customer_(customer) {
  ReplayMorning(customer);
}

// Yesterday's holdings, two bank deposits and a dividend, then the
// morning's orders: a buy partly filled, a sell and a buy still open, the
// designation of the Shanghai account, and a filled sell.
void DemoLedger::ReplayMorning(const DemoCustomer& customer) {
  // A code without a quote falls back to 10.00 on all sides, so the script still has usable prices
  // and non-zero amounts.
  const auto price = [this](char market, const char* code) {
    return Quote(market, code).value_or(MarketPrice{"", 10, 10, 10, kTwoDecimalTick, {}, {}});
  };
  const MarketPrice first = price('1', "600001"), second = price('1', "600003"), third = price('2', "000003");
  const MarketPrice board = price(kThirdBoardMarket, kDemoThirdBoardCodes[1]);
  const std::string& sh = customer.shanghaiCode;
  const std::string& sz = customer.shenzhenCode;
  // The opening balances are set directly and leave no flow row. The credits below bring them to
  // 101120.50 and 3000.50 before the first order.
  cash_[0] = 100000.00;
  cash_[1] = 2000.00;
  // In a holding, total equals available plus frozen plus the shares bought today. The script
  // takes 600001 from 1000 shares to 1400 in total with 900 available: 500 are bought today and
  // 100 are sold. The factors put the cost below the last price for three holdings and above it
  // for 600003.
  holdings_ = {{'1', sh, "600001", first.name, 1000, 1000, 0, Cents(first.last * 0.93)},
               {'1', sh, "600003", second.name, 500, 500, 0, Cents(second.last * 1.08)},
               {'2', sz, "000003", third.name, 2000, 2000, 0, Cents(third.last * 0.9)},
               {kThirdBoardMarket, customer.thirdBoardCode, kDemoThirdBoardCodes[1], board.name, 3000, 3000, 0,
                Cents(board.last * 0.92)}};
  // Has to be set before the calls below, which copy it into the rows they write.
  fundAccount_ = customer.fundAccount;

  Credit('2', 1000.50, "银行转存", "09:10:00", nullptr);
  Credit('1', 1000.50, "银行转存", "09:20:11", nullptr);
  // Transfer rows are a record only and move no money; the deposit itself is booked by the Credit
  // call with the same time and amount.
  AddTransfer(3, "银行转证券", "银行发起", 1000.50, "09:20:11", "交易成功");
  AddTransfer(3, "查询余额", "券商发起", 0, "09:25:40", "余额12345.67元");
  // The index picks the Shenzhen holding from the list above, so reordering that list would give
  // the dividend to another stock.
  Credit('1', 120.00, "红利入账", "09:25:00", &holdings_[2]);

  // Fill::kNever makes Place stop after freezing the money, and the Execute calls then script the
  // fills. These order numbers are given by hand and not drawn from nextOrderNumber_; numbers
  // handed out later must not repeat them, since CancelAnswer stops at the first match.
  const size_t partly = Place('1', sh, "600001", false, 1000, Cents(first.last * 1.01), "900001", "09:31:05", Fill::kNever);
  Execute(partly, 300, Cents(first.last * 0.995), "09:31:06");
  Execute(partly, 200, Cents(first.last), "09:31:40");
  Place('1', sh, "600003", true, 200, Cents(second.last * 1.05), "900002", "09:45:10", Fill::kNever);
  Place('2', sz, "000003", false, 300, Cents(third.last * 0.95), "900003", "10:02:44", Fill::kNever);

  // Pushed straight into the lists because Place would freeze cash for it. It leaves an order and
  // a deal but no flow or slip.
  trade::OrderRow designation{};
  designation.market = '1';
  trade::PutFieldText(designation.account, sh);
  trade::PutFieldText(designation.code, kDesignationCode);
  trade::PutFieldText(designation.name, Ansi("登记指定"));
  designation.businessCode = '1';
  trade::PutFieldText(designation.direction, Ansi("指定交易"));
  // Quantity and filled are equal, so nothing is left that CancelRest could cancel.
  designation.quantity = designation.filled = 1;
  trade::PutFieldText(designation.orderNumber, "900004");
  trade::PutFieldText(designation.orderDate, day_);
  trade::PutFieldText(designation.orderTime, "10:15:00");
  SetStatus(designation, '0', "已 成 交");
  trade::PutFieldText(designation.fundAccount, fundAccount_);
  orders_.push_back({designation, 0});
  trade::DealRow deal{};
  deal.market = '1';
  trade::PutFieldText(deal.account, sh);
  trade::PutFieldText(deal.orderNumber, "900004");
  trade::PutFieldText(deal.code, kDesignationCode);
  trade::PutFieldText(deal.name, Ansi("登记指定"));
  // Differs from the '1' and '2' that Execute copies into the deals of real buys and sells.
  deal.direction = '0';
  trade::PutFieldText(deal.directionText, Ansi("指定交易"));
  deal.quantity = 1;
  trade::PutFieldText(deal.date, day_);
  trade::PutFieldText(deal.time, "10:15:00");
  deals_.push_back(deal);

  // The same figure serves as order price and fill price, so the sell is filled completely at its
  // own limit.
  const double sale = Cents(first.last * 1.02);
  const size_t sold = Place('1', sh, "600001", true, 100, sale, "900005", "10:40:01", Fill::kNever);
  Execute(sold, 100, sale, "10:40:02");
}

// Matches by account and code; the market is not compared. The pointer leads into the holdings_
// vector, so adding or erasing a holding makes it invalid.
DemoLedger::Holding* DemoLedger::Find(const std::string& account, const std::string& code) {
  for (Holding& holding : holdings_) {
    if (holding.account == account && holding.code == code) return &holding;
  }
  return nullptr;
}

// Enters an order, freezes what it needs and, unless told never to, tries to fill it at once
// against the quote. It checks nothing itself: for a sell the holding must exist with enough
// available shares, which Book makes sure of beforehand. Returns the order's index in orders_.
size_t DemoLedger::Place(char market, const std::string& account, const std::string& code, bool sell,
                         int32_t quantity, double price, const std::string& number, const std::string& time,
                         Fill fill) {
  const MarketPrice quote = Quote(market, code).value_or(MarketPrice{});
  trade::OrderRow row{};
  row.market = market;
  trade::PutFieldText(row.account, account);
  trade::PutFieldText(row.code, code);
  trade::PutFieldText(row.name, quote.name);
  row.businessCode = sell ? '2' : '1';
  trade::PutFieldText(row.direction, Ansi(sell ? "卖出" : "买入"));
  row.quantity = quantity;
  row.price = price;
  trade::PutFieldText(row.orderNumber, number);
  trade::PutFieldText(row.orderDate, day_);
  trade::PutFieldText(row.orderTime, time);
  SetStatus(row, ' ', "未 成 交");
  trade::PutFieldText(row.fundAccount, fundAccount_);
  Order order{row};
  if (sell) {
    Holding* holding = Find(account, code);
    // The shares move from available to frozen while total stays the same, so a second sell cannot
    // use them.
    holding->available -= quantity;
    holding->frozen += quantity;
  } else {
    const double amount = Cents(quantity * price);
    // The fees are frozen along with the amount. A Shanghai buy of 200 shares at 10.00 freezes
    // 2000.00 + 5.00 + 0.20 = 2005.20.
    order.frozenCash = Cents(amount + FeesOf(false, IsShanghai(market), quantity, amount).Total());
    frozen_ += order.frozenCash;
  }
  orders_.push_back(order);
  const size_t index = orders_.size() - 1;
  if (fill == Fill::kNever) return index;
  // A seller meets the best bid and a buyer the best ask; 0 means that side is empty.
  const double opposite = sell ? quote.bid : quote.ask;
  // The small margin lets a price equal to the quote count as crossing despite rounding noise.
  const bool crosses = sell ? price <= opposite + 1e-9 : price >= opposite - 1e-9;
  if (opposite > 0 && (fill == Fill::kAtMarket || crosses)) {
    // The whole quantity fills in one deal at the opposite price, not at the order's own: a buy at
    // 10.05 against an ask of 10.03 pays 10.03.
    Execute(index, quantity, opposite, time);
  } else if (fill == Fill::kAtMarket) {
    CancelRest(index);  // nothing to meet: the rest is cancelled at once
  }
  return index;
}

// Books one fill: it updates the order, the holding and the cash, then writes a deal, a slip and a
// flow row. The quantity must be above zero and no more than the order's open rest, which is also
// the divisor when frozen cash is released.
void DemoLedger::Execute(size_t index, int32_t quantity, double price, const std::string& time) {
  Order& order = orders_[index];
  trade::OrderRow& row = order.row;
  const bool sell = row.businessCode == '2';
  const std::string account(trade::FieldView(row.account));
  const std::string code(trade::FieldView(row.code));
  const double amount = Cents(quantity * price);
  const DealFees fees = FeesOf(sell, IsShanghai(row.market), quantity, amount);
  // Taken before row.filled is raised, so it still includes the shares of this fill.
  const int32_t rest = row.quantity - row.filled - row.cancelled;
  Holding* holding = Find(account, code);
  double settled;
  if (sell) {
    // The shares left available when the order was placed, so only frozen and total go down. The
    // cost per share stays unchanged by a sell.
    holding->frozen -= quantity;
    holding->total -= quantity;
    settled = amount - fees.Total();
  } else {
    // A partial fill frees its share of what is still frozen, and the last one frees all that
    // remains, so no rounding leftover stays frozen. For 1000 Shanghai shares at 10.10, 10106.00
    // is frozen; filling 300 frees 3031.80, and 200 more of the remaining 700 free 2021.20,
    // leaving 5053.00.
    const double released = quantity == rest ? order.frozenCash : Cents(order.frozenCash * quantity / rest);
    order.frozenCash -= released;
    frozen_ -= released;
    settled = -(amount + fees.Total());
    // The first buy of a code opens a holding with zero shares. The pointer is taken anew from the
    // end of the vector, since Find returned null.
    if (!holding) {
      holdings_.push_back({row.market, account, code, std::string(trade::FieldView(row.name)), 0, 0, 0, 0});
      holding = &holdings_.back();
    }
    // Bought shares can be sold from the next day on.
    holding->cost = (holding->cost * holding->total + amount + fees.Total()) / (holding->total + quantity);
    // Only total grows, available does not. The cost above is averaged before this line because it
    // weighs the old shares by the old total: 1000 shares at 9.30 plus 300 bought for 2985.00 and
    // 5.30 in fees give 12290.30 / 1300, about 9.454.
    holding->total += quantity;
  }
  // Settled is negative for a buy and positive for a sell, with the fees already inside. The slip
  // and the flow below copy this new balance.
  cash_[0] = Cents(cash_[0] + settled);
  row.filled += quantity;
  if (row.filled == row.quantity) {
    SetStatus(row, '0', "已 成 交");
  } else {
    SetStatus(row, '1', "部分成交");
  }
  // A holding sold out disappears from the list. The pointer is dead after the erase, so the code
  // below works from the order row and the copied account and code.
  if (holding->total == 0 && holding->frozen == 0) {
    holdings_.erase(holdings_.begin() + (holding - holdings_.data()));
  }

  trade::DealRow deal{};
  deal.market = row.market;
  trade::PutFieldText(deal.account, account);
  std::memcpy(deal.orderNumber, row.orderNumber, sizeof deal.orderNumber);
  trade::PutFieldText(deal.code, code);
  std::memcpy(deal.name, row.name, sizeof deal.name);
  deal.direction = row.businessCode;
  trade::PutFieldText(deal.directionText, trade::FieldView(row.direction));
  deal.quantity = quantity;
  deal.price = price;
  // Keeps the exact amount as a double beside the float field further down, where 1234567.89 would
  // become 1234567.875.
  deal.hiddenAmount = amount;
  trade::PutFieldText(deal.date, day_);
  trade::PutFieldText(deal.time, time);
  deal.amount = static_cast<float>(amount);
  deals_.push_back(deal);

  trade::DeliverySlipRow slip{};
  trade::PutFieldText(slip.date, day_);
  slip.balance = cash_[0];
  trade::PutFieldText(slip.time, time);
  trade::PutFieldText(slip.account, account);
  trade::PutFieldText(slip.assetAccount, fundAccount_);
  trade::PutFieldText(slip.orderNumber, trade::FieldView(row.orderNumber));
  trade::PutFieldText(slip.code, code);
  trade::PutFieldText(slip.name, trade::FieldView(row.name));
  slip.orderPrice = row.price;
  slip.orderQuantity = row.quantity;
  slip.price = price;
  slip.quantity = quantity;
  slip.amount = amount;
  slip.settled = settled;
  slip.commission = fees.commission;
  slip.stampTax = fees.stampTax;
  slip.transferFee = fees.transferFee;
  const char* business = sell ? "证券卖出" : "证券买入";
  trade::PutFieldText(slip.business, Ansi(business));
  slip.currency = '1';
  slips_.push_back(slip);
  AddFlow('1', business, settled, time, &deal, fees);
}

// Cancels the unfilled part and gives back what it froze; shares already filled stay booked. It
// does nothing for an order with no open rest, so repeating it has no effect.
void DemoLedger::CancelRest(size_t index) {
  Order& order = orders_[index];
  trade::OrderRow& row = order.row;
  const int32_t rest = row.quantity - row.filled - row.cancelled;
  if (rest <= 0) return;
  row.cancelled += rest;
  SetStatus(row, '2', "场内撤单");
  if (row.businessCode == '2') {
    Holding* holding = Find(std::string(trade::FieldView(row.account)), std::string(trade::FieldView(row.code)));
    holding->frozen -= rest;
    holding->available += rest;
  } else {
    // Execute has already taken out the cash of earlier fills, so what the order still holds
    // belongs to the unfilled part alone.
    frozen_ -= order.frozenCash;
    order.frozenCash = 0;
  }
}

// Writes one line of the money statement. The balance is read from cash_, so the cash must have
// been changed before the call.
void DemoLedger::AddFlow(char currency, const char* business, double amount, const std::string& time,
                         const trade::DealRow* deal, const DealFees& fees) {
  trade::FundFlowRow row{};
  trade::PutFieldText(row.business, Ansi(business));
  row.currency = currency;
  trade::PutFieldText(row.date, day_);
  trade::PutFieldText(row.time, time);
  row.amount = amount;
  // Currency '1' reads the renminbi balance and any other value the dollar one.
  row.balance = cash_[currency == '1' ? 0 : 1];
  if (deal) {
    std::memcpy(row.account, deal->account, sizeof row.account);
    row.price = deal->price;
    row.quantity = deal->quantity;
    // The counter moves only for flows that come from a deal, so deposits and dividends leave no
    // gaps in the deal numbers.
    trade::PutFieldText(row.dealNumber, platform::Printf("D%06d", nextDealNumber_++));
    trade::PutFieldText(row.code, trade::FieldView(deal->code));
    trade::PutFieldText(row.remark, std::string(trade::FieldView(deal->directionText)) + std::string(trade::FieldView(deal->name)));
  } else {
    trade::PutFieldText(row.remark, Ansi(business));
  }
  row.fee = fees.commission;
  row.stampDuty = fees.stampTax;
  row.transferFee = fees.transferFee;
  flows_.push_back(row);
}

// Money in without a deal: a deposit, or the dividend of a holding, which
// also makes a delivery slip.
void DemoLedger::Credit(char currency, double amount, const char* business, const std::string& time,
                        const Holding* dividendOf) {
  // A negative amount takes money out, as BankTransfer does for a withdrawal. Nothing here checks
  // that the balance covers it.
  double& cash = cash_[currency == '1' ? 0 : 1];
  cash = Cents(cash + amount);
  AddFlow(currency, business, amount, time, nullptr, {});
  if (!dividendOf) return;
  // This is the row that AddFlow has just appended. AddFlow fills account and code only from a
  // deal, so for a dividend they are added afterwards.
  trade::FundFlowRow& flow = flows_.back();
  trade::PutFieldText(flow.account, dividendOf->account);
  trade::PutFieldText(flow.code, dividendOf->code);
  trade::DeliverySlipRow slip{};
  trade::PutFieldText(slip.date, day_);
  slip.balance = cash;
  trade::PutFieldText(slip.time, time);
  trade::PutFieldText(slip.account, dividendOf->account);
  trade::PutFieldText(slip.assetAccount, fundAccount_);
  trade::PutFieldText(slip.code, dividendOf->code);
  trade::PutFieldText(slip.name, dividendOf->name);
  slip.settled = amount;
  trade::PutFieldText(slip.business, Ansi(business));
  slip.currency = currency;
  slips_.push_back(slip);
}

// Hands out copies of the rows alone; the cash each order has frozen stays inside the ledger.
std::vector<trade::OrderRow> DemoLedger::Orders() const {
  std::vector<trade::OrderRow> rows;
  for (const Order& order : orders_) rows.push_back(order.row);
  return rows;
}

// Values each holding anew at the current quote, so market value and profit follow the price
// without being stored. With 1000 shares at cost 9.30 and a last price of 10.00 the profit is
// 700.00.
std::vector<trade::PositionRow> DemoLedger::Positions() const {
  std::vector<trade::PositionRow> rows;
  for (const Holding& holding : holdings_) {
    const double last = Quote(holding.market, holding.code).value_or(MarketPrice{}).last;
    trade::PositionRow row{};
    row.market = holding.market;
    trade::PutFieldText(row.account, holding.account);
    trade::PutFieldText(row.code, holding.code);
    trade::PutFieldText(row.name, holding.name);
    row.total = holding.total;
    row.available = holding.available;
    row.frozen = holding.frozen;
    row.shareBalance = holding.total;
    row.marketValue = Cents(last * holding.total);
    row.profit = Cents((last - holding.cost) * holding.total);
    // Rounded for display only; the holding keeps the full average, and the next buy continues
    // from that.
    row.cost = std::round(holding.cost * 1000) / 1000;
    trade::PutFieldText(row.fundAccount, fundAccount_);
    const std::string tag = "TAG" + holding.code;
    // Copies at most the size of the field and adds no terminator; the zeroed row fills the rest
    // when the tag is shorter.
    std::memcpy(row.sellTag, tag.data(), std::min(tag.size(), sizeof row.sellTag));
    rows.push_back(row);
  }
  return rows;
}

// Returns renminbi first, then dollars. Orders and Freeze reserve renminbi only, so the whole
// dollar balance counts as available.
std::vector<trade::FundsRow> DemoLedger::Funds() const {
  trade::FundsRow rmb{};
  rmb.currency = '1';
  rmb.balance = cash_[0];
  rmb.frozen = Cents(frozen_);
  rmb.available = Cents(cash_[0] - frozen_);
  rmb.transferable = rmb.available;
  trade::FundsRow dollars{};
  dollars.currency = '2';
  dollars.balance = dollars.available = dollars.transferable = cash_[1];
  return {rmb, dollars};
}

// Returns false, adding nothing, for a request that is too short or a function the ledger does not
// handle. Otherwise it appends one or more answers and returns true, even when the answer is a
// refusal.
bool DemoLedger::Answer(const Bytes& request, const DemoCustomer& customer, std::vector<Bytes>& answers) {
  // The handlers read fields at fixed offsets and copy a whole TradeRequest out of these bytes, so
  // this check has to come first.
  if (request.size() < kTradeRequestSize) return false;
  const uint8_t function = request[0];
  const bool order = function == kTradeBuy || function == kTradeSell || function == kTradeMarketBuy ||
                     function == kTradeMarketSell || function == kTradeThirdBoardOrder;
  const bool query = function == kTradeTodayOrders || function == kTradeDeals || function == kTradeDeliverySlips ||
                     function == kTradeFundFlow || function == kTradePositions || function == kTradeFunds ||
                     function == kTradeMaxBuyQuantity || function == kTradeMarketMaxBuy ||
                     function == kTradeThirdBoardMax;
  if (!order && !query && function != kTradeCancel && function != kTradeReferenceCost) return false;
  if (trade::RequestFieldText(request, trade::kFundAccountField) != customer.fundAccount) {
    // The sells, positions, market-price orders and cost changes came
    // later: other accounts keep the plain answer there.
    const bool plain = function == kTradeSell || function == kTradePositions || function == kTradeMarketBuy ||
                       function == kTradeMarketSell || function == kTradeReferenceCost || function == kTradeMarketMaxBuy ||
                       function == kTradeThirdBoardOrder || function == kTradeThirdBoardMax;
    answers.push_back(plain ? AnswerFor(request) : RefusalAnswer(request, kUnknownAccountText));
    return true;
  }
  std::vector<Bytes> parts;
  switch (function) {
    case kTradeCancel: parts = {CancelAnswer(request)}; break;
    case kTradeReferenceCost: parts = {CostChangeAnswer(request)}; break;
    case kTradeTodayOrders: parts = OrderQuery(request); break;
    case kTradeDeals: parts = RangeAnswer(request, day_, RowsBytes(deals_), dealPartRows_); break;
    // The part size equals the row count, so the slips come in one part; the lower bound of 1
    // keeps that size from being zero for an empty list.
    case kTradeDeliverySlips: parts = RangeAnswer(request, day_, RowsBytes(slips_), std::max<size_t>(slips_.size(), 1)); break;
    case kTradeFundFlow: {
      // The fund flow is the statement of one currency's account.
      const char asked = static_cast<char>(request[offsetof(TradeRequest, currency)]);
      std::vector<trade::FundFlowRow> rows;
      std::copy_if(flows_.begin(), flows_.end(), std::back_inserter(rows),
                   [&](const trade::FundFlowRow& row) { return row.currency == (asked != 0 ? asked : '1'); });
      parts = RangeAnswer(request, day_, RowsBytes(rows), std::max<size_t>(rows.size(), 1));
      break;
    }
    case kTradePositions: {
      const std::vector<Bytes> rows = RowsBytes(Positions());
      Bytes all;
      for (const Bytes& row : rows) all.insert(all.end(), row.begin(), row.end());
      // Positions go out in a single answer with their count, and an account without holdings gets
      // a count of 0, not a refusal.
      parts = {RowsAnswerFor(request, all, static_cast<int32_t>(rows.size()))};
      break;
    }
    case kTradeFunds: {
      Bytes all;
      for (const trade::FundsRow& row : Funds()) {
        const Bytes bytes = trade::RowBytes(row);
        all.insert(all.end(), bytes.begin(), bytes.end());
      }
      parts = {RowsAnswerFor(request, all, static_cast<int32_t>(Funds().size()))};
      break;
    }
    case kTradeMaxBuyQuantity: {
      TradeRequest fields;
      // Copied into a struct because the byte buffer has no guaranteed alignment for reading the
      // fields in place.
      std::memcpy(&fields, request.data(), sizeof fields);
      trade::LargestQuantityRow row{};
      trade::PutFieldText(row.code, trade::RequestFieldText(request, trade::kSecurityCodeField).substr(0, 6));
      row.price = fields.price;
      row.quantity = LargestBuy(Available(), fields.price, IsShanghai(fields.market));
      parts = {RowsAnswerFor(request, trade::RowBytes(row), 1)};
      break;
    }
    case kTradeMarketMaxBuy: parts = {MarketMaxBuyAnswer(request)}; break;
    case kTradeThirdBoardMax: parts = {ThirdBoardMaxAnswer(request)}; break;
    case kTradeThirdBoardOrder: parts = {ThirdBoardOrderAnswer(request)}; break;
    // Only the four plain and market-price buys and sells get here: the check at the top returned
    // for unknown functions, and the rest have their own case.
    default: parts = {OrderAnswer(request)}; break;
  }
  answers.insert(answers.end(), parts.begin(), parts.end());
  return true;
}

// A market-price buy fills at the best ask (the last price when there is
// none): the largest buy the available cash covers there.
Bytes DemoLedger::MarketMaxBuyAnswer(const Bytes& request) const {
  const char market = static_cast<char>(request[offsetof(TradeRequest, market)]);
  const std::string code(trade::RequestFieldText(request, trade::kSecurityCodeField).substr(0, 6));
  const std::optional<MarketPrice> quote = Quote(market, code);
  if (!quote) return RefusalAnswer(request, kUnknownCodeText);
  trade::LargestQuantityRow row{};
  trade::PutFieldText(row.code, code);
  row.price = quote->ask > 0 ? quote->ask : quote->last;
  row.quantity = LargestBuy(Available(), row.price, IsShanghai(market));
  return RowsAnswerFor(request, trade::RowBytes(row), 1);
}

// A withdrawal may not exceed the available cash, so money frozen for open orders cannot leave. A
// refused transfer changes nothing and leaves no row.
bool DemoLedger::BankTransfer(bool in, int32_t bank, double amount) {
  if (!TransferAmount(amount) || (!in && amount > Available())) return false;
  // Read once so that the flow and the transfer row carry the same time.
  const std::string time = NowText();
  // The sign shows the direction in the flow; the transfer row below keeps the amount positive and
  // tells it by text.
  Credit('1', in ? amount : -amount, in ? "银行转存" : "银行转取", time, nullptr);
  AddTransfer(bank, in ? "银行转证券" : "证券转银行", "券商发起", amount, time, "交易成功");
  return true;
}

// Reserves cash in the same total that open buy orders use. Returns false, with nothing changed,
// for an amount that is not positive or goes beyond what is available.
bool DemoLedger::Freeze(double amount) {
  if (!(amount > 0) || amount > Available() + 1e-9) return false;
  frozen_ = Cents(frozen_ + amount);
  return true;
}

// Stops at zero. The total does not know who froze what, so a caller must release no more than it
// froze, or it frees cash that open orders count on.
void DemoLedger::Unfreeze(double amount) { frozen_ = Cents(std::max(0.0, frozen_ - amount)); }

// Books a signed amount. With fromFrozen the amount must be negative: -500 first releases 500 of
// frozen cash and then takes 500 from the balance, so available cash ends where it was.
void DemoLedger::Settle(double amount, const char* business, bool fromFrozen) {
  if (fromFrozen) Unfreeze(-amount);
  Credit('1', amount, business, NowText(), nullptr);
}

void DemoLedger::AddTransfer(int32_t bank, const char* business, const char* direction, double amount,
                             const std::string& time, const char* message) {
  trade::TransferRow row{};
  trade::PutFieldText(row.date, day_);
  row.currency = '1';
  row.bank = bank;
  trade::PutFieldText(row.business, Ansi(business));
  trade::PutFieldText(row.assetAccount, fundAccount_);
  trade::PutFieldText(row.tradeAccount, "6222000000000001");
  trade::PutFieldText(row.direction, Ansi(direction));
  row.amount = static_cast<float>(amount);
  trade::PutFieldText(row.time, time);
  trade::PutFieldText(row.channel, "01");
  // The serial comes from the length of the list, so serials stay unique only as long as rows are
  // not removed.
  trade::PutFieldText(row.serial, platform::Printf("T%07zu", transfers_.size() + 1));
  trade::PutFieldText(row.message, Ansi(message));
  transfers_.push_back(row);
}

// Checks the order in a fixed sequence and answers with the first reason to refuse; nothing is
// frozen or numbered until all checks have passed. The answer says only that the order was taken,
// whether it then filled, stays open or was cancelled for want of a counterparty.
Bytes DemoLedger::Book(const Bytes& request, const OrderTerms& terms) {
  if (!terms.quantity) return RefusalAnswer(request, kBadQuantityText);
  if (!terms.price) return RefusalAnswer(request, kBadPriceText);
  // Market, account and code agree, and a limit price lies within the
  // day's limits, before the account is looked at.
  const std::string_view holder = HolderOf(customer_, terms.market);
  // An empty holder means the customer has no account in that market; without the first test an
  // empty account in the request would match it.
  if (holder.empty() || terms.account != holder) return RefusalAnswer(request, kWrongHolderText);
  const std::optional<MarketPrice> quote = Quote(terms.market, terms.code);
  if (!quote) return RefusalAnswer(request, kUnknownCodeText);
  if (!terms.atMarket && !WithinLimits(*terms.price, *quote)) return RefusalAnswer(request, kBeyondLimitsText);
  const int32_t quantity = *terms.quantity;
  if (terms.sell) {
    const Holding* holding = Find(terms.account, terms.code);
    // Shares bought today or frozen by another sell are not in available, so they cannot be sold
    // here.
    if (!holding || quantity > holding->available) return RefusalAnswer(request, kNoSharesText);
  } else {
    // The rule of whole lots applies to buys only; a sell may have any quantity the holding
    // covers.
    if (quantity % 100 != 0) return RefusalAnswer(request, kBadLotText);
    // A market-price buy names no price of its own, so it is checked at the ask it would pay.
    const double price = terms.atMarket ? quote->ask : *terms.price;
    const double amount = Cents(quantity * price);
    if (amount + FeesOf(false, IsShanghai(terms.market), quantity, amount).Total() > Available() + 1e-9) {
      return RefusalAnswer(request, kNoFundsText);
    }
  }
  // Drawn only now, so refused orders use up no number.
  const std::string number = std::to_string(nextOrderNumber_++);
  const double price = terms.atMarket ? (terms.sell ? quote->bid : quote->ask) : *terms.price;
  Place(terms.market, terms.account, terms.code, terms.sell, quantity, price, number, NowText(),
        terms.atMarket ? Fill::kAtMarket : Fill::kIfCrossing);

  Bytes answer = AnswerFor(request);
  trade::OrderAnswerRecord taken;
  std::memcpy(&taken, answer.data(), sizeof taken);
  trade::PutFieldText(taken.code, terms.code.substr(0, 6));
  taken.quantity = quantity;
  // This repeats the price of the request, which is 0 for a market order that named none, and not
  // the price of the fill.
  taken.price = *terms.price;
  trade::PutFieldText(taken.orderNumber, number);
  std::memcpy(answer.data(), &taken, sizeof taken);
  return answer;
}

// Turns a plain or market-price order request into the terms Book works with; quantity and price
// stay empty when they do not parse, and Book refuses them.
Bytes DemoLedger::OrderAnswer(const Bytes& request) {
  TradeRequest fields;
  std::memcpy(&fields, request.data(), sizeof fields);
  const uint8_t function = request[0];
  const bool atMarket = function == kTradeMarketBuy || function == kTradeMarketSell;
  const std::string code(trade::RequestFieldText(request, trade::kSecurityCodeField));
  // A market-price order names no price (0); one that names a price names
  // one its order page could send: in the code's steps, or in thousandths
  // for a code the market does not list.
  const std::optional<MarketPrice> quote = Quote(fields.market, code);
  const std::optional<double> price = atMarket && fields.price == 0
                                          ? 0.0
                                          : OrderPrice(fields.price, quote ? quote->tick : kThreeDecimalTick);
  Bytes answer = Book(request, {fields.market, std::string(trade::RequestFieldText(request, trade::kShareholderCodeField)),
                                code, function == kTradeSell || function == kTradeMarketSell, atMarket,
                                OrderQuantity(fields.quantity), price});
  // Only an accepted order gets its order type copied into the answer; a refusal is returned as
  // Book made it.
  if (atMarket && TradeAnswer(answer).Status() == 0) {
    std::memcpy(answer.data() + trade::kOrderAnswerTypeOffset, request.data() + trade::kOrderTypeField.offset,
                trade::kOrderTypeField.size);
  }
  return answer;
}

// A third-board order is a field-list request: its head names the market
// and the shareholder account, its fields the code, the trade code, the
// price and the quantity. A trade confirmation ("1B", "1S") needs the
// counterparty's seat and the agreement number. The page's price box has
// two decimals, whatever the code.
Bytes DemoLedger::ThirdBoardOrderAnswer(const Bytes& request) {
  // The result can be empty, and the lambda below reads it without a test, so value must not be
  // called before the check that follows.
  const auto values = FieldValues(request);
  const auto value = [&](const char* name) {
    const auto found = values->find(name);
    return found == values->end() ? std::string() : found->second;
  };
  if (!values || values->size() != 15 || !values->contains("USER_CODE") || !values->contains("MATCH_NUM")) {
    return RefusalAnswer(request, kBadFieldListText);
  }
  const std::string tradeCode = value("TRD_ID");
  const bool sell = tradeCode.size() == kTradeCodeSize && tradeCode[1] == 'S';
  // The second letter decides the side, so "0B" buys and "HS" sells; any other letter or length is
  // refused.
  if (tradeCode.size() != kTradeCodeSize || (!sell && tradeCode[1] != 'B')) return RefusalAnswer(request, kBadFieldListText);
  // A leading '1' marks a confirmation, so "1S" without a seat or an agreement number is refused
  // while "0S" passes.
  if (tradeCode[0] == '1' && (value("MATCH_SEAT").empty() || value("MATCH_NUM").empty())) {
    return RefusalAnswer(request, kNoCounterpartyText);
  }
  return Book(request, {kThirdBoardMarket, std::string(trade::RequestFieldText(request, trade::kShareholderCodeField)),
                        value("SECU_CODE"), sell, false, OrderQuantity(value("QTY")),
                        OrderPrice(value("PRICE"), kTwoDecimalTick)});
}

// The largest quantity of a third-board order at a price: what the
// renminbi available buys, or the shares of the account that may be sold.
Bytes DemoLedger::ThirdBoardMaxAnswer(const Bytes& request) {
  TradeRequest fields;
  std::memcpy(&fields, request.data(), sizeof fields);
  const std::string code(trade::RequestFieldText(request, trade::kSecurityCodeField).substr(0, 6));
  if (!Quote(kThirdBoardMarket, code)) return RefusalAnswer(request, kUnknownCodeText);
  const std::string_view tradeCode = trade::RequestFieldText(request, trade::kOrderTypeField);
  trade::LargestQuantityRow row{};
  trade::PutFieldText(row.code, code);
  row.price = fields.price;
  // Only a code ending in 'S' asks for sellable shares; anything else, an empty code included, is
  // answered as a buy.
  if (tradeCode.size() == kTradeCodeSize && tradeCode[1] == 'S') {
    const Holding* holding = Find(std::string(trade::RequestFieldText(request, trade::kShareholderCodeField)), code);
    row.quantity = holding ? holding->available : 0;
  } else {
    // The false leaves out the transfer fee, matching Place, where market '6' does not count as
    // Shanghai.
    row.quantity = LargestBuy(Available(), fields.price, false);
  }
  return RowsAnswerFor(request, trade::RowBytes(row), 1);
}

// Looks for the order by its number and cancels its open rest. An unknown number and an order that
// is already closed get the same refusal.
Bytes DemoLedger::CancelAnswer(const Bytes& request) {
  const std::string number(trade::RequestFieldText(request, trade::kOrderNumberField));
  for (size_t i = 0; i < orders_.size(); ++i) {
    if (trade::FieldView(orders_[i].row.orderNumber) != number) continue;
    // Filled, cancelled and designation orders stay as they are.
    if (!IsCancellable(orders_[i].row)) break;
    CancelRest(i);
    return AnswerFor(request);
  }
  return RefusalAnswer(request, kNotCancellableText);
}

std::vector<Bytes> DemoLedger::OrderQuery(const Bytes& request) const {
  std::vector<Bytes> listed;
  for (const Order& order : orders_) {
    // Unless the request carries the business code for open orders, all of the day's orders are
    // listed, closed ones included.
    if (request[offsetof(TradeRequest, businessCode)] != kOnlyCancellable || IsCancellable(order.row)) listed.push_back(trade::RowBytes(order.row));
  }
  return RangeAnswer(request, day_, listed, orderPartRows_);
}

// Overwrites the average cost of a holding. The new figure feeds the profit in Positions and is
// the starting point for the average at the next buy.
Bytes DemoLedger::CostChangeAnswer(const Bytes& request) {
  TradeRequest fields;
  std::memcpy(&fields, request.data(), sizeof fields);
  Holding* holding = Find(std::string(trade::RequestFieldText(request, trade::kShareholderCodeField)),
                          std::string(trade::RequestFieldText(request, trade::kSecurityCodeField)));
  if (!holding) return RefusalAnswer(request, kNoPositionText);
  // A cost of 0 is a holding that cost nothing; below it there is none.
  if (fields.price != 0 && !OrderPrice(fields.price)) return RefusalAnswer(request, kBadPriceText);
  holding->cost = fields.price;
  return AnswerFor(request);
}

}  // namespace jysim
