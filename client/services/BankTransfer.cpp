/*
 * Checks the input for a bank-securities operation and lays out its request. Each operation maps
 * to one function code and one mask bit, and that bit is tested against the bank's masks, so
 * checking and building agree on which passwords are wanted. CheckBankInputs goes first and
 * returns the parsed amount, which the caller hands to BuildBankRequest; the builder checks
 * nothing again. The functions share no state, and the two wipe functions are for the caller to
 * run when a request or text is done with.
 */
#include "client/services/BankTransfer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "client/queries/QueryRequest.h"
#include "common/trade/FieldText.h"
#include "common/trade/RequestFields.h"

namespace services {
namespace {

void Put(TradeRequest& request, trade::RequestField field, const std::string& text) {
  trade::PutFieldText(reinterpret_cast<uint8_t*>(&request) + field.offset, field.size, text);
}

bool IsPasswordChange(BankOperation operation) { return operation == BankOperation::kChangePassword; }
// Leaves the message empty, so a missing input only moves the focus.
BankCheck Missing(BankField field, bool clear = false) { return {false, field, clear, {}, 0}; }
BankCheck Ready(double amount = 0) { return {true, BankField::kNone, false, {}, amount}; }

}  // namespace

bool IsTransfer(BankOperation operation) {
  return operation == BankOperation::kToFunds || operation == BankOperation::kToBank;
}

BankOperationDef DefinitionOf(BankOperation operation) {
  switch (operation) {
    case BankOperation::kToFunds: return {kTradeBankFirst + 3, 4};    // 'J'
    case BankOperation::kToBank: return {kTradeBankFirst + 2, 2};     // 'I'
    case BankOperation::kBalance: return {kTradeBankFirst + 1, 1};    // 'H'
    case BankOperation::kChangePassword: return {kTradeBankLast, 8};  // 'K'
  }
  // A zero bit matches no mask, so an unlisted operation counts as not offered.
  return {0, 0};
}

bool Offers(const trade::BankEntry& bank, BankOperation operation) {
  return (bank.offered & DefinitionOf(operation).bit) != 0;
}

std::optional<BankOperation> DefaultOperation(const trade::BankEntry& bank) {
  // The list order is the preference: a mask of 3 fails bit 4, then matches bit 2 and gives
  // kToBank.
  for (BankOperation operation : {BankOperation::kToFunds, BankOperation::kToBank, BankOperation::kBalance,
                                  BankOperation::kChangePassword}) {
    if (Offers(bank, operation)) return operation;
  }
  return std::nullopt;
}

bool NeedsSavingsPassword(const trade::BankEntry& bank, BankOperation operation) {
  return IsPasswordChange(operation) || (bank.needsSavingsPassword & DefinitionOf(operation).bit) != 0;
}

bool NeedsFundPassword(const trade::BankEntry& bank, BankOperation operation) {
  // For a password change the second edit holds the new savings password, so it must not be taken
  // for a fund password, whatever the mask says.
  return !IsPasswordChange(operation) && (bank.needsFundPassword & DefinitionOf(operation).bit) != 0;
}

BankCheck CheckBankInputs(const trade::BankEntry& bank, BankOperation operation, const BankInputs& inputs) {
  if (IsPasswordChange(operation)) {
    // A bank that keeps no savings password has none to change.
    const uint8_t bit = DefinitionOf(operation).bit;
    // Bit 8 in either mask is enough. Otherwise the result is not ready, with no field to focus
    // and no message.
    if (((bank.needsSavingsPassword | bank.needsFundPassword) & bit) == 0) return {};
    if (inputs.savings.empty()) return Missing(BankField::kSavings);
    if (inputs.second.empty()) return Missing(BankField::kSecond);
    // Compared exactly: a password differing only in letter case is another.
    if (inputs.third != inputs.second) return Missing(BankField::kThird, true);
    return Ready();
  }
  if (NeedsSavingsPassword(bank, operation) && inputs.savings.empty()) return Missing(BankField::kSavings);
  if (NeedsFundPassword(bank, operation) && inputs.second.empty()) return Missing(BankField::kSecond);
  if (!IsTransfer(operation)) return Ready();
  if (inputs.third.empty()) return Missing(BankField::kThird, true);
  // Read whole: text that is no figure ("1e3", "inf") is no amount either.
  const std::optional<double> amount = widgets::ReadFigure(inputs.third, kTransferRule);
  // The negated comparison refuses NaN as well. The 1e-9 margin admits a 0.01 that rounding left
  // slightly low, while 0.009 still fails.
  if (!amount || !(*amount >= kLeastTransfer - 1e-9)) return {false, BankField::kThird, true, kLeastTransferText};
  return Ready(*amount);
}

TradeRequest BuildBankRequest(const std::string& fundAccount, const trade::BankEntry& bank, BankOperation operation,
                              const BankInputs& inputs, double amount) {
  TradeRequest request = queries::NewQueryRequest(DefinitionOf(operation).code, fundAccount);
  char code[16];
  std::snprintf(code, sizeof code, "%02d", static_cast<int>(bank.code));
  Put(request, trade::kBankCodeField, code);
  if (NeedsSavingsPassword(bank, operation)) Put(request, trade::kSavingsPasswordField, inputs.savings);
  if (IsPasswordChange(operation)) {
    Put(request, trade::kNewSavingsPasswordField, inputs.second);
    // Returning here keeps the amount and the fund password out of a password change.
    return request;
  }
  if (NeedsFundPassword(bank, operation)) Put(request, trade::kFundPasswordField, inputs.second);
  if (IsTransfer(operation)) {
    // The copy below writes eight raw bytes, so a field of another size would spill over or stay
    // half filled.
    static_assert(sizeof amount == trade::kTransferAmountField.size);
    std::memcpy(reinterpret_cast<uint8_t*>(&request) + trade::kTransferAmountField.offset, &amount, sizeof amount);
  }
  return request;
}

void WipeRequest(TradeRequest& request) {
  // Writes through volatile have to be carried out; plain ones could be dropped when nothing reads
  // the memory afterwards.
  std::fill_n(reinterpret_cast<volatile uint8_t*>(&request), sizeof request, uint8_t{0});
}

void WipeText(std::string& text) {
  // Must come before clear(), after which size() is 0 and nothing would be overwritten.
  std::fill_n(reinterpret_cast<volatile char*>(text.data()), text.size(), '\0');
  text.clear();
}

}  // namespace services
