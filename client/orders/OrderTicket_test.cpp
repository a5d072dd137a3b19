/*
 * Takes each order kind through a ticket's life: the check of typed text, the confirmation, the
 * request bytes, the largest-quantity query, the result text and the sorting of answers. The tests
 * are mostly tables whose rows name a Kind, a factory that builds a new COrderKind for the row.
 * Small helpers supply the typed entry, the order details and the answer bytes, so a row lists
 * just what matters to it. For the wait, ScriptedRequestWait runs a callback inside Await, and the
 * callback feeds answers to Classify while the round is open.
 */
#include "client/orders/OrderTicket.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/orders/MarketOrders.h"
#include "client/orders/OrderKinds.h"
#include "client/orders/ThirdBoardOrder.h"
#include "common/TradeRequestQueue.h"
#include "platform/CodePage.h"
#include "testing/ScriptedRequestWait.h"
#include "testing/TradeAnswers.h"

namespace {

using namespace orders;

// The record starts zeroed and the caption is cut one byte short of its field, so the name stays
// terminated however long the caption is. The code is copied without a length test, so it must fit
// its field.
JY::MarketOrderType Type(const char* code, const char* caption) {
  JY::MarketOrderType type{};
  std::memcpy(type.code, code, std::strlen(code));
  const std::string ansi = platform::Utf8ToAnsi(caption);
  std::memcpy(type.name, ansi.data(), std::min(ansi.size(), sizeof type.name - 1));
  return type;
}

// Captions and codes are used from both ends: Check is given a caption as the customer's choice,
// while an answer carrying "a" must come back as the first caption in the result text.
const std::vector<JY::MarketOrderType> kTypes = {Type("a", "最优五档即时成交剩余撤销"), Type("b", "对手方最优价格")};

// One factory a kind, so every table row gets a fresh ticket.
struct Kind {
  const char* name;
  // COrderTicket takes ownership of its kind, so one shared object could not serve several rows.
  std::function<std::unique_ptr<COrderKind>()> make;
};
const Kind kBuy{"buy", [] { return std::make_unique<CPricedOrder>(kTradeBuy, 1, "买入委托结果", std::initializer_list<uint8_t>{kTradeFunds, kTradeMaxBuyQuantity}, true); }};
const Kind kSell{"sell", [] { return std::make_unique<CSellOrder>(kTradeSell, 2, "卖出委托结果", std::initializer_list<uint8_t>{kTradePositions}); }};
const Kind kMarketBuy{"market-price buy", [] { return std::make_unique<CMarketPriceOrder>(false, "市 价 买 入 确 认", "买入委托结果", kTypes); }};
const Kind kMarketSell{"market-price sell", [] { return std::make_unique<CMarketPriceOrder>(true, "市 价 卖 出 确 认", "卖出委托结果", kTypes); }};
// The '5' shows up again as the business code of both the order and its largest-quantity query.
// The next kind is built with 0 instead, and its check then sends the customer to the choice box.
const Kind kFund{"fund", [] { return std::make_unique<CExchangeFundOrder>('5', "场内基金申购", "委托结果"); }};
const Kind kFundWithout{"fund without operation", [] { return std::make_unique<CExchangeFundOrder>(0, "基金申赎", "委托结果"); }};
const Kind kWarrant{"warrant", [] { return std::make_unique<CWarrantExerciseOrder>(); }};
// With "1B" the check asks for the counterparty's seat and number; the "0B" kind below is ready
// without them.
const Kind kThirdBoard{"third board", [] { return std::make_unique<CThirdBoardOrderKind>("1B", true); }};
const Kind kThirdBoardPlain{"third board, plain", [] { return std::make_unique<CThirdBoardOrderKind>("0B", true); }};

// Two decimals are set here, which the tables rely on: "10.5" becomes "10.50", and "10.005" is
// refused.
OrderEntry Entry(std::string price, std::string quantity, std::optional<std::string> choice = std::nullopt) {
  OrderEntry entry;
  entry.code = "600001";
  entry.priceText = std::move(price);
  entry.quantityText = std::move(quantity);
  entry.choice = std::move(choice);
  entry.currency = '1';
  entry.decimals = 2;
  return entry;
}

// A trade confirmation's entry with the counterparty's seat and number.
OrderEntry WithCounterparty(OrderEntry entry, std::string seat = "654321", std::string number = "77") {
  entry.matchSeat = std::move(seat);
  entry.matchNumber = std::move(number);
  return entry;
}

// The buy rows cover texts that a plain strtod would take, such as "1e3", "nan" and "inf", and
// must be refused as figures. "10.005" has a decimal too many and is refused, not rounded. For
// quantities, 2147483647 passes, while 2147483648 and a twenty-digit number get the same reminder,
// because both are read as one past the largest. "-100" is told to be above zero, but "100abc" is
// called wrong.
TEST(OrderTicket, EachKindChecksItsTerms) {
  // A figure is read whole: what is wrong with it is said, and an empty
  // box only takes the focus.
  const struct {
    const Kind& kind;
    OrderEntry entry;
    EntryField field;
    std::string reminder;
    // Compared when the check is ready; refused rows leave it empty.
    std::string terms;
  } cases[] = {
      {kBuy, Entry(" 10.5 ", "100"), EntryField::kNone, "", "10.50"},
      {kBuy, Entry("0.00", "100"), EntryField::kPrice, "委托价格必须大于0!", ""},
      {kBuy, Entry("-1.00", "100"), EntryField::kPrice, "委托价格必须大于0!", ""},
      {kBuy, Entry("1e3", "100"), EntryField::kPrice, "委托价格有误，请重新输入!", ""},
      {kBuy, Entry("nan", "100"), EntryField::kPrice, "委托价格有误，请重新输入!", ""},
      {kBuy, Entry("inf", "100"), EntryField::kPrice, "委托价格有误，请重新输入!", ""},
      {kBuy, Entry("1e308", "100"), EntryField::kPrice, "委托价格有误，请重新输入!", ""},
      {kBuy, Entry("10.005", "100"), EntryField::kPrice, "委托价格有误，请重新输入!", ""},
      {kBuy, Entry("123456789", "100"), EntryField::kPrice, "委托价格有误，请重新输入!", ""},
      {kBuy, Entry("10", " 0 "), EntryField::kQuantity, "委托数量必须大于0!", ""},
      {kBuy, Entry("10", "-100"), EntryField::kQuantity, "委托数量必须大于0!", ""},
      {kBuy, Entry("10", "2147483648"), EntryField::kQuantity, "委托数量不能大于2147483647!", ""},
      {kBuy, Entry("10", "99999999999999999999"), EntryField::kQuantity, "委托数量不能大于2147483647!", ""},
      {kBuy, Entry("10", "2147483647"), EntryField::kNone, "", "10.00"},
      {kBuy, Entry("10", "100abc"), EntryField::kQuantity, "委托数量有误，请重新输入!", ""},
      {kBuy, Entry("10", "1e3"), EntryField::kQuantity, "委托数量有误，请重新输入!", ""},
      {kBuy, Entry("10", "100.5"), EntryField::kQuantity, "委托数量有误，请重新输入!", ""},
      {kBuy, Entry("10", ""), EntryField::kQuantity, "", ""},
      {kSell, Entry("", "100"), EntryField::kPrice, "", ""},
      {kWarrant, Entry("1.2", "100"), EntryField::kNone, "", "1.200"},
      {kWarrant, Entry("12.345", "100"), EntryField::kNone, "", "12.345"},
      {kMarketBuy, Entry("", "100"), EntryField::kChoice, "请先选择委托类型", ""},
      {kMarketSell, Entry("", "100", "对手方最优价格"), EntryField::kNone, "", "对手方最优价格"},
      {kMarketSell, Entry("", "0", "对手方最优价格"), EntryField::kQuantity, "委托数量必须大于0!", ""},
      {kFund, Entry("", "5000"), EntryField::kNone, "", ""},
      {kFundWithout, Entry("", "5000"), EntryField::kChoice, "请先选择操作", ""},
      {kThirdBoard, WithCounterparty(Entry("0.00", "100")), EntryField::kPrice, "委托价格必须大于0!", ""},
      {kThirdBoard, WithCounterparty(Entry("3.456", "100")), EntryField::kPrice, "委托价格有误，请重新输入!", ""},
      {kThirdBoard, WithCounterparty(Entry("3.45", "100")), EntryField::kNone, "", "3.45"},
      // The counterparty comes after the quantity, the seat before the number.
      {kThirdBoard, WithCounterparty(Entry("3.5", "0"), "", ""), EntryField::kQuantity, "委托数量必须大于0!", ""},
      {kThirdBoard, WithCounterparty(Entry("3.5", "100"), " ", ""), EntryField::kMatchSeat, "请输入对手席位!", ""},
      {kThirdBoard, WithCounterparty(Entry("3.5", "100"), "654321", " "), EntryField::kMatchNumber, "请输入约定序号!",
       ""},
      {kThirdBoardPlain, Entry("3.5", "100"), EntryField::kNone, "", "3.50"},
  };
  for (const auto& c : cases) {
    // The ticket is const because Check must leave the round and the price flag alone.
    const COrderTicket ticket(c.kind.make());
    const TicketCheck check = ticket.Check(c.entry);
    // Many rows share a kind, so the typed texts are needed to tell which one failed.
    const std::string where = std::string(c.kind.name) + " " + c.entry.priceText + "/" + c.entry.quantityText + "/" +
                              c.entry.matchSeat + "/" + c.entry.matchNumber;
    EXPECT_EQ(check.field, c.field) << where;
    EXPECT_EQ(check.reminder, c.reminder) << where;
    if (check.Ready()) {
      EXPECT_EQ(check.terms.text, c.terms) << where;
      // A priced order carries the figure the confirmation shows.
      if (!c.terms.empty() && c.terms[0] >= '0' && c.terms[0] <= '9') {
        // Exact equality is right here, since ReadPrice gets its price by parsing this same text.
        // Order type captions are passed over because they do not begin with a digit.
        EXPECT_EQ(check.terms.price, std::strtod(check.terms.text.c_str(), nullptr)) << where;
      }
    }
  }
  // The page's captions name the box.
  OrderEntry sell = Entry("0.00", "100");
  sell.priceCaption = "卖出价格";
  EXPECT_EQ(COrderTicket(kSell.make()).Check(sell).reminder, "卖出价格必须大于0!");
  // Without a code nothing else is read.
  OrderEntry noCode = Entry("", "");
  // Price and quantity are empty as well, so the result would name another box if the code were
  // not checked first.
  noCode.code.clear();
  EXPECT_EQ(COrderTicket(kBuy.make()).Check(noCode).field, EntryField::kCode);
}

// Each text is made from a real Check, so it shows the figures as confirmed and not as typed:
// "10.5" appears as "10.50", and the warrant's "1.2" as "1.200". The quantity differs by kind: a
// buy of "0100" keeps its zero, while the third board shows 100.
TEST(OrderTicket, EachKindsConfirmation) {
  const struct {
    const Kind& kind;
    OrderEntry entry;
    std::string text;
    // Each row has either a dialog kind other than 0 or a box title, the two ways an order can be
    // confirmed.
    int dialogKind;
    std::string boxTitle;
  } cases[] = {
      {kBuy, Entry("10.5", "0100"),
       "\r\n证 券 账 号：A1\r\n\r\n证 券 代 码：600001\r\n\r\n委 托 价 格：10.50 元\r\n\r\n委 托 数 量：0100 股\r\n\r\n按 “是” 确 认，按 “否” 取 消。",
       1, ""},
      {kSell, Entry("9", "200"),
       "\r\n证 券 账 号：A1\r\n\r\n证 券 代 码：600001\r\n\r\n委 托 价 格：9.00 元\r\n\r\n委 托 数 量：200 股\r\n\r\n按 “是” 确 认，按 “否” 取 消。",
       2, ""},
      {kMarketBuy, Entry("", "300", "对手方最优价格"),
       "\r\n证 券 账 号：A1\r\n\r\n证 券 代 码：600001\r\n\r\n委 托 类 型：对手方最优价格 \r\n\r\n委 托 数 量：300 股\r\n\r\n按 “是” 确 认，按 “否” 取 消。",
       0, "市 价 买 入 确 认"},
      {kFund, Entry("", "5000"),
       "\r\n证 券 账 号：A1\r\n\r\n证 券 代 码：600001\r\n\r\n委 托 数 量：5000 \r\n\r\n按 “是” 确 认，按 “否” 取 消。", 0,
       "场内基金申购确认"},
      {kWarrant, Entry("1.2", "100"),
       "\r\n证 券 账 号：A1\r\n\r\n证 券 代 码：600001\r\n\r\n委 托 价 格：1.200 元\r\n\r\n委 托 数 量：100 股\r\n\r\n按 “是” 确 认，按 “否” 取 消。",
       0, "行 权 确 认"},
      {kThirdBoard, WithCounterparty(Entry("3.4", "0100")),
       "\r\n证 券 账 号：A1\r\n\r\n证 券 代 码：600001\r\n\r\n委 托 价 格：3.40 元\r\n\r\n委 托 数 量：100 股\r\n\r\n按 “是” 确 认，按 “否” 取 消。",
       1, ""},
  };
  for (const auto& c : cases) {
    const COrderTicket ticket(c.kind.make());
    const TicketCheck check = ticket.Check(c.entry);
    // Stops the test here, because a refused check has no terms or quantity to put into the text.
    ASSERT_TRUE(check.Ready()) << c.kind.name;
    EXPECT_EQ(ticket.ConfirmationText("A1", c.entry.code, check), c.text) << c.kind.name;
    EXPECT_EQ(ticket.Kind().Confirmation().dialogKind, c.dialogKind) << c.kind.name;
    EXPECT_EQ(ticket.Kind().Confirmation().boxTitle, c.boxTitle) << c.kind.name;
  }
}

// One set of details serves all kinds and holds more than a single kind uses. That lets the tests
// see that a kind leaves out what is not its own, such as the order type code in a plain buy.
OrderDetails Details() {
  OrderDetails details;
  details.fields.market = '1';
  details.fields.currency = '1';
  details.fields.fundAccount = "800100000001";
  details.fields.shareholderCode = "A100000001";
  details.fields.code = "600001";
  details.fields.quantity = 300;
  details.fields.price = 10.5;
  details.typeCode = "b";
  details.seat = "123456";
  details.matchSeat = "654321";
  details.matchNumber = "77";
  return details;
}

TEST(OrderTicket, EachKindsRequestBytes) {
  const struct {
    const Kind& kind;
    uint8_t function;
    char businessCode;
    const char* typeCode;  // at 78
  } cases[] = {
      {kBuy, '1', '0', ""},       {kSell, '2', '0', ""},  {kMarketBuy, 'd', '0', "b"},
      {kMarketSell, 'e', '0', "b"}, {kFund, 'n', '5', ""}, {kWarrant, 'j', '0', ""},
  };
  for (const auto& c : cases) {
    // The request is returned by value, so it outlives the temporary ticket.
    const OrderRequest request = COrderTicket(c.kind.make()).Request(Details());
    const TradeRequest& fixed = request.fixed;
    // An empty field list marks the fixed request as the one to send.
    EXPECT_TRUE(request.fieldList.empty()) << c.kind.name;
    EXPECT_EQ(fixed.functionCode, c.function) << c.kind.name;
    EXPECT_EQ(fixed.businessCode, c.businessCode) << c.kind.name;
    EXPECT_STREQ(fixed.securityCode, "600001") << c.kind.name;
    EXPECT_STREQ(fixed.shareholderCode, "A100000001") << c.kind.name;
    EXPECT_EQ(fixed.quantity, 300) << c.kind.name;
    // Reads the bytes at the field's offset up to the first zero. For rows expecting "" this
    // proves that the "b" in the details did not slip into a request without an order type.
    EXPECT_STREQ(reinterpret_cast<const char*>(&fixed) + trade::kOrderTypeField.offset, c.typeCode) << c.kind.name;
  }
  // The third board sends its checked field list, with the counterparty.
  const OrderRequest third = COrderTicket(kThirdBoard.make()).Request(Details());
  // Must hold before the bytes are looked at: a refused request has an empty field list, and at(0)
  // would throw.
  ASSERT_TRUE(third.refused.empty());
  // Held as a string so that each value can be searched for. The search proves that the value is
  // present, not where it stands.
  const std::string bytes(third.fieldList.begin(), third.fieldList.end());
  EXPECT_EQ(third.fieldList.at(0), kTradeThirdBoardOrder);
  for (const char* value : {"600001", "1B", "10.50", "300", "654321", "77", "123456"})
    EXPECT_NE(bytes.find(value), std::string::npos) << value;
  OrderDetails tooLong = Details();
  // "77" has the same length and was accepted above, so it is the letter that gets this number
  // refused.
  tooLong.matchNumber = "7x";
  const OrderRequest refused = COrderTicket(kThirdBoard.make()).Request(tooLong);
  EXPECT_TRUE(refused.fieldList.empty());
  // The field is named for the customer to read, and the empty list above means there are no bytes
  // to send by mistake.
  EXPECT_EQ(refused.refused, "约定号");
}

// When a page asks and what it sends are separate answers of a kind. The fund without an operation
// says kCodeLeft and still gives no request, so a page has to test the request as well as the
// moment.
TEST(OrderTicket, EachKindsLargestQuantityQuery) {
  const struct {
    const Kind& kind;
    LargestAsk when;
    uint8_t function;  // 0: nothing is asked
    char businessCode;
    // The details carry 10.5 for every row, so a 0 here means that the kind leaves the price out
    // of its query.
    double price;
    // The third board expects "1B", the code it was built with, and not the "b" in the details.
    const char* typeCode;  // at 78
  } cases[] = {
      {kBuy, LargestAsk::kPriceLeft, 'P', 0, 10.5, ""},
      {kSell, LargestAsk::kNever, 0, 0, 0, ""},
      {kMarketBuy, LargestAsk::kTypeOrQuantity, 'c', 0, 0, "b"},
      {kMarketSell, LargestAsk::kNever, 0, 0, 0, ""},
      {kFund, LargestAsk::kCodeLeft, 'o', '5', 0, ""},
      {kFundWithout, LargestAsk::kCodeLeft, 0, 0, 0, ""},
      {kWarrant, LargestAsk::kPriceEntered, 'i', 0, 0, ""},
      {kThirdBoard, LargestAsk::kPriceAnswered, ',', 0, 10.5, "1B"},
  };
  for (const auto& c : cases) {
    // Used without a ticket, which does not forward the largest-quantity methods.
    const auto kind = c.kind.make();
    EXPECT_EQ(kind->WhenLargest(), c.when) << c.kind.name;
    const auto request = kind->LargestRequest(Details());
    // Checks presence both ways, so a kind that should ask nothing fails if it builds a request.
    // Rows without one then skip the field checks.
    ASSERT_EQ(request.has_value(), c.function != 0) << c.kind.name;
    if (!request) continue;
    EXPECT_EQ(request->functionCode, c.function) << c.kind.name;
    EXPECT_EQ(request->businessCode, c.businessCode) << c.kind.name;
    EXPECT_EQ(request->price, c.price) << c.kind.name;
    EXPECT_STREQ(request->securityCode, "600001") << c.kind.name;
    EXPECT_STREQ(reinterpret_cast<const char*>(&*request) + trade::kOrderTypeField.offset, c.typeCode) << c.kind.name;
  }
  // Nothing to ask without a price, a code or an order type.
  OrderDetails bare = Details();
  // A buy asks for the largest quantity at a price, so a price of 0 leaves it without a question.
  bare.fields.price = 0;
  EXPECT_FALSE(kBuy.make()->LargestRequest(bare));
  bare = Details();
  bare.typeCode.clear();
  EXPECT_FALSE(kMarketBuy.make()->LargestRequest(bare));
  bare = Details();
  bare.fields.code.clear();
  EXPECT_FALSE(kFund.make()->LargestRequest(bare));
  bare = Details();
  // Above zero but far below a thousandth: the third board treats such a price as none, so a plain
  // comparison with zero would not do.
  bare.fields.price = 0.00009;
  EXPECT_FALSE(kThirdBoard.make()->LargestRequest(bare));
}

// An answer of the function holding the rows.
template <typename Row>
std::vector<uint8_t> RowsAnswer(uint8_t function, std::initializer_list<Row> rows, char moreParts = '0') {
  // Callers name Row themselves, because an empty brace list gives the compiler nothing to deduce
  // it from.
  return hollis::test::RowsAnswerOf(function, std::vector<Row>(rows), moreParts);
}

// The row starts zeroed, so a short code is terminated and "" leaves the code field blank.
trade::LargestQuantityRow Largest(const char* code, double price, int32_t quantity) {
  trade::LargestQuantityRow row{};
  std::memcpy(row.code, code, std::strlen(code));
  row.price = price;
  row.quantity = quantity;
  return row;
}

// Each refusal changes one thing from a case that is accepted: the price, the code, the number of
// rows or the function. The kinds also differ in what they compare, since the third board takes
// the last row for a code that the row does not hold.
TEST(OrderTicket, LargestQuantityAnswersAreReadForTheBoxes) {
  const auto buy = kBuy.make();
  // The first row has the right code but another price and quantity, so reading it by mistake
  // would show.
  const auto at = RowsAnswer<trade::LargestQuantityRow>('P', {Largest("600001", 9.0, 1), Largest("600001", 10.5, 900)});
  // The last row counts, for the code and the price in the boxes.
  EXPECT_EQ(buy->ReadLargest(TradeAnswer(at), "600001", 10.5)->quantity, 900);
  // In thousandths, 10500 is set against 10490, so a difference of one cent is enough to make the
  // answer stale.
  EXPECT_FALSE(buy->ReadLargest(TradeAnswer(at), "600001", 10.49)) << "asked at another price";
  EXPECT_FALSE(buy->ReadLargest(TradeAnswer(at), "600002", 10.5)) << "another code";
  EXPECT_FALSE(buy->ReadLargest(TradeAnswer(RowsAnswer<trade::LargestQuantityRow>('P', {})), "600001", 10.5));
  // A market-price answer is read whatever the price box holds.
  const auto market = RowsAnswer<trade::LargestQuantityRow>('c', {Largest("600001", 0, 12300)});
  EXPECT_EQ(kMarketBuy.make()->ReadLargest(TradeAnswer(market), "600001", 0)->quantity, 12300);
  // Code and price match this row, so the function code alone turns the answer away: 'c' is not
  // the 'P' a buy asks with.
  EXPECT_FALSE(buy->ReadLargest(TradeAnswer(market), "600001", 0)) << "not the kind's query";
  // The third board's rows carry no code: the last row counts whatever the boxes hold.
  const auto third = RowsAnswer<trade::LargestQuantityRow>(',', {Largest("", 0, 5), Largest("", 0, 700)});
  EXPECT_EQ(kThirdBoard.make()->ReadLargest(TradeAnswer(third), "430001", 3.5)->quantity, 700);
  EXPECT_FALSE(kThirdBoard.make()->ReadLargest(TradeAnswer(RowsAnswer<trade::LargestQuantityRow>(',', {})), "430001", 3.5));

  // The warrant's last part brings the quantity and the price in
  // thousandths.
  const auto warrant = kWarrant.make();
  trade::WarrantRow row{};
  row.quantity = 3000;
  // A whole number of thousandths, so 12345 must be read as 12.345.
  row.price = 12345;
  const auto last = warrant->ReadLargest(TradeAnswer(RowsAnswer<trade::WarrantRow>('i', {row})), "600003", 0);
  // The lines below dereference the result, so the test has to stop here when there is none.
  ASSERT_TRUE(last);
  EXPECT_EQ(last->quantity, 3000);
  // The price is worked out from an integer, so it is compared within rounding error and not bit
  // for bit.
  EXPECT_DOUBLE_EQ(*last->price, 12.345);
  // The same row marked '1', with more parts to follow, gives nothing: the warrant's figures count
  // just from the last part.
  EXPECT_FALSE(warrant->ReadLargest(TradeAnswer(RowsAnswer<trade::WarrantRow>('i', {row}, '1')), "600003", 0));
}

// An order answer of the function with status 0, or the refusal text.
std::vector<uint8_t> Answer(uint8_t function, uint16_t status = 0, const char* typeCode = "") {
  // Starts zeroed, so the texts copied in below without their terminators still end properly.
  trade::OrderAnswerRecord taken{};
  taken.functionCode = function;
  std::memcpy(taken.shareholderCode, "A100000001", 10);
  taken.status = status;
  std::memcpy(taken.code, "600001", 6);
  taken.quantity = 300;
  taken.price = 10.5;
  // The leading zeros must survive into the result, which shows that the order number is handled
  // as text.
  std::memcpy(taken.orderNumber, "0042", 4);
  std::vector<uint8_t> answer = trade::RowBytes(taken);
  // The type code is written over the finished bytes at its offset. The default "" copies nothing
  // and leaves them as they were.
  std::memcpy(answer.data() + trade::kOrderAnswerTypeOffset, typeCode, std::strlen(typeCode));
  return answer;
}

// The kinds word their results differently: a market order shows its type in place of a price,
// found from the code "a" in the answer, and the fund shows neither price nor unit.
TEST(OrderTicket, EachKindsResult) {
  const struct {
    const Kind& kind;
    std::vector<uint8_t> answer;
    std::string text;
    std::string title;
  } cases[] = {
      {kBuy, Answer('1'),
       "\r\n证 券 账 号：A100000001\r\n\r\n证 券 代 码：600001\r\n\r\n委 托 数 量：300 股\r\n\r\n委 托 价 格：10.50 元\r\n\r\n   委 托 号：0042",
       "买入委托结果"},
      {kMarketBuy, Answer('d', 0, "a"),
       "\r\n证 券 账 号：A100000001\r\n\r\n证 券 代 码：600001\r\n\r\n委 托 数 量：300 股\r\n\r\n委 托 类 型：最优五档即时成交剩余撤销 \r\n\r\n   委 托 号：0042",
       "买入委托结果"},
      {kFund, Answer('n'),
       "\r\n证 券 账 号：A100000001\r\n\r\n证 券 代 码：600001\r\n\r\n委 托 数 量：300 \r\n\r\n   委 托 号：0042", "委托结果"},
      {kWarrant, Answer('j'),
       "\r\n证 券 账 号：A100000001\r\n\r\n行 权 代 码：600001\r\n\r\n委 托 数 量：300 股\r\n\r\n委 托 价 格：10.500 元\r\n\r\n   委 托 号：0042",
       "行权委托结果"},
      {kThirdBoard, Answer('-'),
       "\r\n证 券 账 号：A100000001\r\n\r\n证 券 代 码：600001\r\n\r\n委 托 数 量：300 股\r\n\r\n委 托 价 格：10.50 元\r\n\r\n   委 托 号：0042",
       "买入委托结果"},
  };
  for (const auto& c : cases) {
    const COrderTicket ticket(c.kind.make());
    // Two decimals are passed to every kind, yet the warrant is expected to print 10.500: it keeps
    // three of its own.
    EXPECT_EQ(ticket.ResultText(c.answer, '1', 2), c.text) << c.kind.name;
    EXPECT_EQ(ticket.Kind().ResultTitle(), c.title) << c.kind.name;
  }
  // Called without a ticket, as the lines do not depend on the kind.
  EXPECT_EQ(COrderTicket::ResultLines(Answer('1'), '1', 2),
            (std::vector<std::string>{"证券账号：A100000001", "证券代码：600001", "委托数量：300 股",
                                      "委托价格：10.50 元", "委托号：0042"}));
}

// One ticket per kind lives through several rounds in a row, so the order of the steps matters.
// Each step starts from what the last one left in the round, and a mark left over from an earlier
// wait would show up as a wrong kind of answer later.
TEST(OrderTicket, AnswersAreToldApart) {
  using hollis::test::ScriptedRequestWait;
  const struct {
    const Kind& kind;
    uint8_t query;  // one of the kind's queries
  } kinds[] = {{kBuy, 'P'}, {kSell, '6'}, {kMarketBuy, 'c'}, {kFund, 'o'}, {kWarrant, 'i'}, {kThirdBoard, ','}};
  for (const auto& k : kinds) {
    COrderTicket ticket(k.kind.make(), 50);
    const uint8_t order = ticket.Kind().Function();
    ScriptedRequestWait wait;
    // Outside a round: query rows count, an order answer nothing awaits
    // and another page's answer do not.
    EXPECT_EQ(ticket.Classify(Answer(k.query)), AnswerKind::kQueryRow) << k.kind.name;
    EXPECT_EQ(ticket.Classify(Answer(k.query, 1)), AnswerKind::kQueryRefused) << k.kind.name;
    // No round has run yet, so even a well-formed answer with status 0 is not taken for this
    // ticket's order.
    EXPECT_EQ(ticket.Classify(Answer(order)), AnswerKind::kIgnored) << k.kind.name;
    EXPECT_EQ(ticket.Classify(Answer('X')), AnswerKind::kIgnored) << k.kind.name;
    // Every byte equals the order's function code, so the function would match wherever it is
    // read. The answer is turned away because ten bytes do not make a valid one.
    EXPECT_EQ(ticket.Classify(std::vector<uint8_t>(10, order)), AnswerKind::kIgnored) << k.kind.name;
    // In the wait: a query row leaves it running, the order's answer ends it.
    std::vector<AnswerKind> seen;
    // Runs inside Await, while the round is open. It captures by reference, so seen and ticket
    // must outlive the wait.
    wait.whileWaiting = [&] {
      seen.push_back(ticket.Classify(Answer(k.query)));
      seen.push_back(ticket.Classify(Answer(order)));
      // The answer before this one has ended the wait, so a repeat must not count as a second
      // order.
      seen.push_back(ticket.Classify(Answer(order)));
    };
    EXPECT_EQ(ticket.Await(kSubmitSent, wait), session::RoundOutcome::kAnswered) << k.kind.name;
    EXPECT_EQ(seen, (std::vector<AnswerKind>{AnswerKind::kQueryRow, AnswerKind::kAccepted, AnswerKind::kIgnored}))
        << k.kind.name;
    // Any refusal in the wait ends it, a query's too.
    seen.clear();
    // The refused query ends the wait although the order itself was not answered. Await reports
    // kAnswered all the same, so kRefused from Classify is what tells the page the outcome.
    wait.whileWaiting = [&] { seen.push_back(ticket.Classify(Answer(k.query, 1))); };
    EXPECT_EQ(ticket.Await(kSubmitSent, wait), session::RoundOutcome::kAnswered) << k.kind.name;
    EXPECT_EQ(seen, std::vector<AnswerKind>{AnswerKind::kRefused}) << k.kind.name;
    // After the time-out the order's answer is late, once.
    wait.whileWaiting = nullptr;
    EXPECT_EQ(ticket.Await(kSubmitSent, wait), session::RoundOutcome::kTimedOut) << k.kind.name;
    // Comes before the late order answer on purpose: a refused query must not use up the mark that
    // the time-out left.
    EXPECT_EQ(ticket.Classify(Answer(k.query, 1)), AnswerKind::kQueryRefused) << k.kind.name;
    EXPECT_EQ(ticket.Classify(Answer(order)), AnswerKind::kAcceptedLate) << k.kind.name;
    EXPECT_EQ(ticket.Classify(Answer(order)), AnswerKind::kIgnored) << k.kind.name;
    // The late answer above used up its mark, so a second time-out is needed before a late refusal
    // can be seen.
    EXPECT_EQ(ticket.Await(kSubmitSent, wait), session::RoundOutcome::kTimedOut) << k.kind.name;
    EXPECT_EQ(ticket.Classify(Answer(order, 1)), AnswerKind::kRefusedLate) << k.kind.name;
    // Nothing sent, nothing awaited.
    EXPECT_EQ(ticket.Await(kSubmitFailed, wait), session::RoundOutcome::kNotSent) << k.kind.name;
    // A failed submission leaves no late mark, unlike a time-out, so this is kIgnored and not
    // kAcceptedLate.
    EXPECT_EQ(ticket.Classify(Answer(order)), AnswerKind::kIgnored) << k.kind.name;
  }
}

}  // namespace
