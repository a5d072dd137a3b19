// The demo customer's statements as the gateway answers them: the bank
// transfer records 'm' (the ledger's, sim/DemoLedger.h) and the allotment
// numbers 'N' of a date range (all records are dated today; the allotments
// come in two parts), and the trading password change '9', checked against
// the customer's present password. Passwords are compared and kept, never
// written anywhere else.
#pragma once

#include <cstdint>
#include <vector>

#include "common/trade/AnswerRows.h"
#include "sim/GatewayAnswers.h"

namespace jysim {

inline constexpr const char* kWrongOldPasswordText = "原交易密码错误!";
inline constexpr const char* kEmptyNewPasswordText = "新密码不能为空!";

// Rows of an answer part, for the tests that read them back.
inline constexpr size_t kDemoTransferRows = 2;
inline constexpr size_t kDemoAllotmentRows = 2;

// The answer to a query of the rows, `partRows` rows a part, each part
// but the last marked that more follow.
std::vector<std::vector<uint8_t>> PartedAnswers(const std::vector<uint8_t>& request,
                                                const std::vector<std::vector<uint8_t>>& rows, size_t partRows);

// True for the requests answered here; their answers are appended in
// sending order. Accounts other than the customer's are refused; a
// password change that succeeds replaces the customer's password.
bool AnswerStatements(const std::vector<uint8_t>& request, DemoCustomer& customer, int today,
                      const std::vector<trade::TransferRow>& transfers, std::vector<std::vector<uint8_t>>& answers);

}  // namespace jysim
