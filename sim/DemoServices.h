// The demo customer's services at the gateway: the banks the fund account
// is linked to, with transfers both ways through the customer's ledger
// (sim/DemoLedger.h), the bank balance and the savings password change
// ('G', 'H'-'K'); the risk questionnaire, its answers and
// the grade they give (0x06-0x08); and the contact change (0x0D). Requests
// of other accounts are left to the gateway's other answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/DemoFundBook.h"
#include "sim/DemoLedger.h"
#include "sim/GatewayAnswers.h"

namespace jysim {

// The server's texts, UTF-8 (sent as GB2312).
inline constexpr const char* kWrongSavingsPasswordText = "储蓄密码错误!";
inline constexpr const char* kWrongFundPasswordText = "资金密码错误!";
inline constexpr const char* kBankShortText = "银行余额不足!";
inline constexpr const char* kTransferableShortText = "可转金额不足!";
// A transfer amount that is none (TransferAmount, sim/DemoLedger.h).
inline constexpr const char* kBadTransferAmountText = "转账金额不合法!";
inline constexpr const char* kTransferDoneText = "转账成功";
inline constexpr const char* kPasswordChangedText = "储蓄密码修改成功";
inline constexpr const char* kContactChangedText = "联系方式修改成功";
inline constexpr const char* kBadAnswerText = "答案不符!";
inline constexpr const char* kZipRequiredText = "邮政编码必须为6位!";

// The demo banks: bank 1 offers everything, asking the savings password
// for transfers into the fund account, the balance and the change, and the
// fund password for transfers; bank 2 offers the balance and transfers to
// the bank with the fund password only.
inline constexpr const char* kDemoSavingsPassword = "135790";
inline constexpr double kDemoBankBalance = 50000.0;

// The questionnaire: three questions of three choices; a choice's score is
// its position times 10, its code its position plus 10 times the question.
inline constexpr int kDemoQuestions = 3;
inline constexpr int kDemoChoices = 3;
// The grade of a total score.
int32_t DemoGradeOf(int32_t score);

class DemoServices {
 public:
  // Rows of one questionnaire answer part.
  void SetPartRows(size_t rows) { partRows_ = rows > 0 ? rows : 1; }

  // True for the requests above of the demo customer's fund account; their
  // answers are appended.
  bool Answer(const std::vector<uint8_t>& request, const DemoCustomer& customer, DemoLedger& ledger,
              std::vector<std::vector<uint8_t>>& answers);

  double BankBalance() const { return bank_; }
  // The contact values of the last accepted change, by field name (GB2312).
  const std::vector<std::string>& LastContact() const { return contact_; }

 private:
  std::vector<uint8_t> Bank(const std::vector<uint8_t>& request, const DemoCustomer& customer, DemoLedger& ledger);
  std::vector<uint8_t> RiskAnswer(const std::vector<uint8_t>& request);
  std::vector<uint8_t> ContactChange(const std::vector<uint8_t>& request, const DemoCustomer& customer);

  size_t partRows_ = 4;
  double bank_ = kDemoBankBalance;
  std::string savingsPassword_ = kDemoSavingsPassword;
  int32_t score_ = 0;        // of the assessment under way
  int32_t lastScore_ = -1;   // of the last finished assessment; -1: none
  std::string lastTestDate_;  // of the last finished assessment, yyyy-mm-dd
  std::vector<std::string> contact_;
};

}  // namespace jysim
