// The third-board order page over a frame of the test's own, which hands
// the page the answers the test makes as the frame forwards a gateway's.
#include "client/orders/EntrustThirdMarket.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <limits>
#include <vector>

#include "common/trade/FieldText.h"
#include "platform/CodePage.h"
#include "platform/qt/FindControl.h"
#include "testing/FakePageServices.h"
#include "testing/TradeAnswers.h"

namespace {

// The server's list of third-board securities, each its code and name
// (UTF-8, sent as GB2312), delivered to the page whole.
void ListSecurities(hollis::test::FakePageServices& frame, CEntrustThirdMarket& page,
                    std::initializer_list<std::pair<const char*, const char*>> securities) {
  std::vector<trade::ThirdBoardCodeRow> rows;
  for (const auto& [code, name] : securities) {
    trade::ThirdBoardCodeRow& row = rows.emplace_back();
    trade::PutFieldText(row.code, code);
    trade::PutFieldText(row.name, platform::Utf8ToAnsi(name));
  }
  frame.Deliver(page, hollis::test::RowsAnswerOf(kTradeThirdBoardList, rows));
}

std::vector<uint8_t> PriceAnswer(double reference, double price) {
  trade::ThirdBoardPriceRow row{};
  row.reference = reference;
  row.price = price;
  return hollis::test::RowsAnswerOf(kTradeThirdBoardPrice, std::vector{row});
}

// A price answer that no order could carry leaves the price box empty for
// the customer's own price: the box never shows "nan", "inf", a sign,
// hundreds of digits or "0.00", nor the price an earlier answer gave.
TEST(EntrustThirdMarketTest, APriceNoOrderCanCarryLeavesThePriceBoxEmpty) {
  hollis::test::FakePageServices frame;
  frame.LogIn({});
  CEntrustThirdMarket page(frame, 1, nullptr);
  page.show();
  page.Refresh();
  ListSecurities(frame, page, {{"430083", "三板83"}});
  auto* codes = platform::FindControlAs<QComboBox>(&page, 1211);
  ASSERT_EQ(codes->count(), 1);
  QTest::keyClicks(codes->lineEdit(), QStringLiteral("430083"));
  ASSERT_FALSE(frame.sent.empty());
  ASSERT_EQ(frame.sent.back().functionCode, kTradeThirdBoardPrice);
  auto* price = platform::FindControlAs<QLineEdit>(&page, 1031);
  frame.Deliver(page, PriceAnswer(3.5, 0));
  ASSERT_EQ(price->text(), "3.50");

  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const struct {
    const char* why;
    double reference;
    double price;
  } cases[] = {
      {"NaN", 3.6, kNaN},
      {"NaN reference without a price", kNaN, 0},
      {"infinite", 3.6, kInfinity},
      {"negative reference without a price", -3.6, 0},
      {"negative infinity", -kInfinity, -kInfinity},
      {"1e308", 3.6, 1e308},
      {"nine whole digits", 3.6, 123456789.0},
      {"0 and no reference", 0, 0},
      {"0 in two decimals", 0.004, 0},
  };
  for (const auto& c : cases) {
    frame.Deliver(page, PriceAnswer(3.5, 0));
    ASSERT_EQ(price->text(), "3.50");
    frame.Deliver(page, PriceAnswer(c.reference, c.price));
    EXPECT_EQ(price->text(), "") << c.why;
  }
  frame.Deliver(page, PriceAnswer(3.5, 99999999.99));
  EXPECT_EQ(price->text(), "99999999.99") << "the largest price an order carries";
}

// Typing a code chooses the security whose code it is, unless a security's
// name has it for the initials of its pinyin: that one wins. Of two found
// alike the later wins. A text that finds none, letters among them (the
// text ends at its first non-digit), chooses none and asks no price.
TEST(EntrustThirdMarketTest, TypedCodesChooseByInitialsBeforeCodesAndTheLaterOfTwo) {
  hollis::test::FakePageServices frame;
  frame.LogIn({});
  CEntrustThirdMarket page(frame, 1, nullptr);
  page.show();
  page.Refresh();
  ListSecurities(frame, page,
                 {{"430083", "三板83"},
                  {"430090", "430083"},
                  {"430091", " 430083 "},
                  {"430092", "三板92"},
                  {"430092", "新三板92"},
                  {"430093", ""},
                  {"430094", "94"}});
  auto* codes = platform::FindControlAs<QComboBox>(&page, 1211);
  ASSERT_EQ(codes->count(), 7);
  const struct {
    const char* typed;
    int row;  // -1: none
    const char* why;
  } cases[] = {
      {"sb", -1, "letters, though a name has no initials"},
      {"999999", -1, "no code nor initials"},
      {"9", -1, "a part of initials"},
      {"430083", 2, "the later of two names with the initials, over the code"},
      {"430092", 4, "the later of two rows of the code"},
      {"430090", 1, "a code alone"},
      {"94", 6, "initials alone"},
  };
  for (const auto& c : cases) {
    QTest::keyClick(codes->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(codes->lineEdit(), Qt::Key_Backspace);
    const size_t asked = frame.sent.size();
    QTest::keyClicks(codes->lineEdit(), QString::fromUtf8(c.typed));
    if (c.row < 0) {
      EXPECT_EQ(codes->currentIndex(), -1) << c.why;
      EXPECT_EQ(frame.sent.size(), asked) << c.why;
      continue;
    }
    EXPECT_EQ(codes->currentIndex(), c.row) << c.why;
    ASSERT_GT(frame.sent.size(), asked) << c.why;
    EXPECT_EQ(frame.sent.back().functionCode, kTradeThirdBoardPrice) << c.why;
    EXPECT_EQ(std::string(frame.sent.back().securityCode), codes->itemText(c.row).left(6).toStdString()) << c.why;
  }
}

}  // namespace
