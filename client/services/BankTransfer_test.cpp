/*
 * Tests the choice of a bank's default operation, the input checks and the bytes of the built
 * request. Banks are made up from three masks, and tables of cases run through the functions with
 * a text that names the failing row. The request tests read fields back by offset from the raw
 * bytes, so they also catch a value written into the wrong field.
 */
#include "client/services/BankTransfer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/trade/RequestFields.h"

namespace services {
namespace {

using O = BankOperation;
using F = BankField;

// Mask bits are 1 for balance, 2 for funds to bank, 4 for bank to funds and 8 for the password
// change. So 15 means all four and 7 means all but the password change. Fields not set here stay
// zero.
trade::BankEntry Bank(uint8_t offered, uint8_t savings, uint8_t fund, int32_t code = 3) {
  trade::BankEntry bank{};
  std::strcpy(bank.name, "bank");
  bank.code = code;
  bank.offered = offered;
  bank.needsSavingsPassword = savings;
  bank.needsFundPassword = fund;
  return bank;
}

TEST(BankTransfer, DefaultOperationFollowsWhatTheBankOffers) {
  struct Case {
    uint8_t offered;
    std::optional<O> chosen;
  } cases[] = {{15, O::kToFunds}, {3, O::kToBank}, {1, O::kBalance}, {8, O::kChangePassword}, {0, std::nullopt}};
  // The offered mask is cast to int because a uint8_t would be printed as a character.
  for (const Case& c : cases) EXPECT_EQ(DefaultOperation(Bank(c.offered, 0, 0)), c.chosen) << int(c.offered);
}

TEST(BankTransfer, ChecksStopAtTheFirstMissingInput) {
  const trade::BankEntry both = Bank(15, 15, 15);
  // Asks for the fund password on 1, 2 and 4 and never for a savings password, so an empty first
  // edit must pass.
  const trade::BankEntry fundOnly = Bank(15, 0, 7);
  // Bit 8 is in neither password mask, so a password change is refused before its inputs are
  // looked at, even when all three are filled in properly.
  const trade::BankEntry noKeeper = Bank(15, 7, 7);  // keeps no savings password to change
  struct Case {
    const char* why;
    trade::BankEntry bank;
    O operation;
    BankInputs inputs;
    bool ready;
    F focus;
    const char* message;
  } cases[] = {
      {"savings password missing", both, O::kToFunds, {"", "2", "5"}, false, F::kSavings, ""},
      {"fund password missing", both, O::kToBank, {"1", "", "5"}, false, F::kSecond, ""},
      {"no savings password asked", fundOnly, O::kToFunds, {"", "2", "5"}, true, F::kNone, ""},
      {"amount missing", both, O::kToFunds, {"1", "2", ""}, false, F::kThird, ""},
      {"amount below a fen", both, O::kToFunds, {"1", "2", "0.009"}, false, F::kThird, kLeastTransferText},
      {"amount not a number", both, O::kToFunds, {"1", "2", "1e"}, false, F::kThird, kLeastTransferText},
      {"least amount", both, O::kToFunds, {"1", "2", "0.01"}, true, F::kNone, ""},
      {"balance needs no amount", both, O::kBalance, {"1", "2", ""}, true, F::kNone, ""},
      {"new password missing", both, O::kChangePassword, {"1", "", ""}, false, F::kSecond, ""},
      {"confirmation differs in case", both, O::kChangePassword, {"1", "abc", "ABC"}, false, F::kThird, ""},
      {"confirmation equal", both, O::kChangePassword, {"1", "abc", "abc"}, true, F::kNone, ""},
      {"bank keeps no savings password", noKeeper, O::kChangePassword, {"1", "abc", "abc"}, false, F::kNone, ""},
  };
  for (const Case& c : cases) {
    // Where several inputs could be at fault, the expected focus pins down the order: savings
    // password, then second edit, then third.
    const BankCheck check = CheckBankInputs(c.bank, c.operation, c.inputs);
    EXPECT_EQ(check.ready, c.ready) << c.why;
    EXPECT_EQ(check.focus, c.focus) << c.why;
    EXPECT_EQ(check.message, c.message) << c.why;
  }
  // The parsed amount has to come back with the result, since BuildBankRequest takes it as a
  // separate argument.
  EXPECT_DOUBLE_EQ(CheckBankInputs(both, O::kToFunds, {"1", "2", "12.5"}).amount, 12.5);
}

std::string Text(const TradeRequest& request, trade::RequestField field) {
  return std::string(trade::RequestFieldText({reinterpret_cast<const uint8_t*>(&request), sizeof request}, field));
}

TEST(BankTransfer, RequestsCarryOnlyThePasswordsTheBankAsksFor) {
  struct Case {
    const char* why;
    trade::BankEntry bank;
    O operation;
    uint8_t code;
    const char* savings;
    const char* newSavings;
    const char* fund;
    double amount;
  } cases[] = {
      {"bank to funds, both passwords", Bank(15, 15, 15, 7), O::kToFunds, 'J', "111", "", "222", 12.5},
      {"funds to bank, fund password only", Bank(15, 0, 15, 7), O::kToBank, 'I', "", "", "222", 12.5},
      {"balance, savings password only", Bank(15, 15, 0, 7), O::kBalance, 'H', "111", "", "", 0},
      {"password change", Bank(15, 8, 0, 7), O::kChangePassword, 'K', "111", "222", "", 0},
  };
  for (const Case& c : cases) {
    // Every case gets the same inputs and amount, so differences between the requests come from
    // the masks and the operation alone. The second edit, "222", lands in the fund password field
    // for a transfer but in the new savings password field for 'K'.
    const TradeRequest request = BuildBankRequest("800100000001", c.bank, c.operation, {"111", "222", "12.5"}, 12.5);
    EXPECT_EQ(request.functionCode, c.code) << c.why;
    EXPECT_STREQ(request.fundAccount, "800100000001") << c.why;
    EXPECT_EQ(Text(request, trade::kBankCodeField), "07") << c.why;
    EXPECT_EQ(Text(request, trade::kSavingsPasswordField), c.savings) << c.why;
    EXPECT_EQ(Text(request, trade::kNewSavingsPasswordField), c.newSavings) << c.why;
    EXPECT_EQ(Text(request, trade::kFundPasswordField), c.fund) << c.why;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(&request), sizeof request);
    // Balance and password change expect 0 here although 12.5 was passed in: the builder writes
    // the amount for transfers only.
    EXPECT_EQ(trade::RequestFieldValue<double>(bytes, trade::kTransferAmountField), c.amount) << c.why;
  }
  // A password longer than its field is cut, never running into the next.
  const TradeRequest cut = BuildBankRequest("8", Bank(15, 15, 15), O::kToFunds, {"12345678901234", "x", "1"}, 1);
  // The field runs from offset 45 to the new savings password at 56. Of the 14 characters given,
  // the first ten are read back.
  EXPECT_EQ(Text(cut, trade::kSavingsPasswordField), "1234567890");
}

}  // namespace
}  // namespace services
