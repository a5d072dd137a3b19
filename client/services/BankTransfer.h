// The four operations of the bank-securities transfer page and what each
// needs before it is sent: which passwords the chosen bank asks for, the
// amount of a transfer, the new savings password typed twice alike. Also
// the request itself, which carries a password only where the bank asks
// for it.
//
// Bank request (136 bytes, zeroed):
//   0   'H' balance, 'I' funds to bank, 'J' bank to funds, 'K' password change
//   3   fund account
//   40  bank code, "%02d"
//   45  savings password (for 'K' the present one), when required
//   56  new savings password ('K')
//   67  fund password ('H', 'I', 'J'), when required
//   80  double amount in yuan ('I', 'J')
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "client/widgets/FigureRule.h"
#include "common/TradeRequest.h"
#include "common/trade/AnswerRows.h"

namespace services {

// In the order of the page's radio buttons.
enum class BankOperation { kToFunds = 0, kToBank = 1, kBalance = 2, kChangePassword = 3 };
inline constexpr int kBankOperationCount = 4;

struct BankOperationDef {
  uint8_t code;
  uint8_t bit;  // in the bank's masks
};
BankOperationDef DefinitionOf(BankOperation operation);
// Whether the operation moves money: bank to funds or funds to bank.
bool IsTransfer(BankOperation operation);

// Whether the bank offers the operation.
bool Offers(const trade::BankEntry& bank, BankOperation operation);
// Bank to funds when offered, else funds to bank, else balance, else the
// password change; none when the bank offers nothing.
std::optional<BankOperation> DefaultOperation(const trade::BankEntry& bank);
bool NeedsSavingsPassword(const trade::BankEntry& bank, BankOperation operation);
bool NeedsFundPassword(const trade::BankEntry& bank, BankOperation operation);

// What the customer typed: the savings password edit, the second password
// edit (the fund password, or the new savings password) and the third edit
// (the amount, or the new password's confirmation), trimmed of blanks.
struct BankInputs {
  std::string savings;
  std::string second;
  std::string third;
};

enum class BankField { kNone, kSavings, kSecond, kThird };

struct BankCheck {
  bool ready = false;
  BankField focus = BankField::kNone;  // the edit that takes the focus
  bool clearFocused = false;           // that edit is emptied first
  std::string message;                 // for the status line, UTF-8
  double amount = 0;                   // a transfer's amount once ready
};

// The amount box holds a money amount as the order pages' amount boxes do.
inline constexpr widgets::FigureRule kTransferRule = widgets::kAmountRule;
inline constexpr double kLeastTransfer = 0.01;
inline constexpr const char* kLeastTransferText = "网上转账金额不能少于0.01元";

// The checks before sending, in the page's order.
BankCheck CheckBankInputs(const trade::BankEntry& bank, BankOperation operation, const BankInputs& inputs);

// The request of a checked operation.
TradeRequest BuildBankRequest(const std::string& fundAccount, const trade::BankEntry& bank, BankOperation operation,
                              const BankInputs& inputs, double amount);

// Overwrites a request's bytes, so that no password stays in memory.
void WipeRequest(TradeRequest& request);
// Overwrites a text's characters before it is let go.
void WipeText(std::string& text);

}  // namespace services
