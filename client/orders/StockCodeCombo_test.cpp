// The code box and the account list: lookups while typing, the keys that
// get in, the lines and the queries of the selection.
#include "client/orders/StockCodeCombo.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <cstring>

#include "client/orders/ShareholderCombo.h"

namespace {

// Exactly six bytes of the code are copied, so it must have at least six characters; the rest of
// the entry stays zero.
shell::SecurityEntry Entry(char market, const char* code, const char* name, uint8_t flag = 0) {
  shell::SecurityEntry entry{};
  entry.market = market;
  std::memcpy(entry.code, code, 6);
  std::memcpy(entry.name, name, std::strlen(name));
  entry.flag = flag;
  return entry;
}

// The order of the members matters: the box's callbacks use table and bridged, and the spy needs
// the finished box. The entry flagged 5 sits at table index 2 but gets no line, so a lookup can
// find it while the list cannot show it.
struct CodeBoxTest : ::testing::Test {
  std::vector<shell::SecurityEntry> table{Entry('1', "600000", "PFYH"), Entry('2', "000001", "PAYH"),
                                              Entry('1', "900901", "HIDDEN", 5)};
  std::vector<bridge::BridgeStockRecord> bridged;
  CStockCodeCombo box{[this] { return std::span<const shell::SecurityEntry>(table); },
                      [this](const bridge::BridgeStockRecord& record) { bridged.push_back(record); }};
  QSignalSpy selected{&box, &CStockCodeCombo::CodeSelected};

  void SetUp() override { box.FillStockList(); }
};

// The first five digits match no entry and give -1 each, with nothing sent over the bridge. The
// sixth finds index 0, puts the name into the box and sends one record; GetStockCode must then
// drop the name again.
TEST_F(CodeBoxTest, EachKeystrokeLooksTheCodeUp) {
  ASSERT_EQ(box.count(), 2);
  // Typed straight into the edit field, so the keys pass through eventFilter and not through the
  // box's keyPressEvent.
  QTest::keyClicks(box.lineEdit(), "60000");
  EXPECT_EQ(selected.count(), 5);
  EXPECT_EQ(selected.last().at(0).toInt(), -1);
  EXPECT_TRUE(bridged.empty());
  QTest::keyClicks(box.lineEdit(), "0");
  EXPECT_EQ(selected.last().at(0).toInt(), 0);
  EXPECT_EQ(box.currentText(), "600000 PFYH");
  ASSERT_EQ(bridged.size(), 1u);
  EXPECT_EQ(bridged[0].type, 0x1010);
  EXPECT_EQ(bridged[0].market, '1');
  EXPECT_EQ(std::string(bridged[0].securityCode, 6), "600000");
  std::string code;
  ASSERT_TRUE(box.GetStockCode(code));
  EXPECT_EQ(code, "600000");
}

TEST_F(CodeBoxTest, OnlyDigitsGetInAndAnUnlistedEntryIsStillFound) {
  // Letters, the blank, the dot and the dash are swallowed, which leaves 9, 0, 0, 9, 0, 1.
  QTest::keyClicks(box.lineEdit(), "9a0 .09-0x1");
  EXPECT_EQ(box.currentText(), "900901");
  EXPECT_EQ(selected.last().at(0).toInt(), 2);
  EXPECT_EQ(box.currentIndex(), -1) << "the entry has no line";
  QTest::keyClicks(box.lineEdit(), "5");
  EXPECT_EQ(box.currentText(), "900901") << "six digits at most";
}

TEST_F(CodeBoxTest, BackspaceAndDeleteRemoveTheSelectionOfACodeAndName) {
  // The keyboard reaches the box, which hands the keys on to its edit.
  struct Case {
    const char* what;
    Qt::Key select;  // with Shift, after the caret went to the end
    Qt::Key key;
    const char* left;
  };
  // With only the H of "600000 PFYH" selected, or nothing at all, Backspace takes the whole name
  // and the last digit, not just one letter.
  const Case cases[] = {{"all selected, Backspace", Qt::Key_Home, Qt::Key_Backspace, ""},
                        {"all selected, Delete", Qt::Key_Home, Qt::Key_Delete, ""},
                        {"the name's last letter selected", Qt::Key_Left, Qt::Key_Backspace, "60000"},
                        {"nothing selected, Backspace", Qt::Key_unknown, Qt::Key_Backspace, "60000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set by code, this starts no lookup; each case begins with an empty field.
    box.setEditText("");
    QTest::keyClicks(&box, "600000");
    // The sixth digit brought the name in, so each deletion starts from code and name.
    ASSERT_EQ(box.currentText(), "600000 PFYH");
    QTest::keyClick(&box, Qt::Key_End);
    if (c.select != Qt::Key_unknown) QTest::keyClick(&box, c.select, Qt::ShiftModifier);
    QTest::keyClick(&box, c.key);
    EXPECT_EQ(box.currentText(), c.left);
  }
}

JY::LoginRecord Account(const char* code, char market, char currency) {
  JY::LoginRecord record{};
  std::memcpy(record.shareholderCode, code, std::strlen(code));
  record.market = market;
  record.currency = currency;
  std::memcpy(record.designatedSeat, "123456", 6);
  return record;
}

// An empty list answers '0' for market and currency and null for the account. After that the
// selection moves by index, by market and by account code, and a seat is found by account code
// without selecting it.
TEST(ShareholderCombo, LinesAndQueriesOfTheSelection) {
  CShareholderCombo combo;
  EXPECT_EQ(combo.GetSelMarket(), '0');
  EXPECT_EQ(combo.GetSelCurrency(), '0');
  EXPECT_EQ(combo.GetSelAccount(), nullptr);
  const JY::LoginRecord accounts[] = {Account("A100000001", '1', '1'), Account("0100000001", '2', '1'),
                                      Account("C100000001", '6', '1')};
  combo.FillAccounts(accounts);
  ASSERT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.itemText(0), "A100000001 沪Ａ");
  combo.setCurrentIndex(1);
  EXPECT_EQ(combo.GetSelMarket(), '2');
  combo.SelectMarket('4');
  EXPECT_EQ(combo.GetSelMarket(), '2') << "no such market: the selection stays";
  combo.SelectAccount("A100000001");
  EXPECT_EQ(combo.currentIndex(), 0);
  EXPECT_EQ(combo.FindSeat("C100000001"), "123456");
  EXPECT_FALSE(combo.FindSeat("X"));

  // The same three accounts now give two lines, and the selection, on market '1' before, ends on
  // '6'.
  combo.FillAccountsOfMarkets(accounts);
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.GetSelMarket(), '6');
}

}  // namespace
