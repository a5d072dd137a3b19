// The analysis program's trading login without its window: the checks of
// the typed inputs, the login request, the gateway's answer in one or more
// parts, and what a successful login leaves behind (the branch, the login
// choice, the customer letters, the messaging client's sign-on).
//
//   Login request (136 bytes, zero unless listed)
//     0   'L'
//     1   account type: '0' fund account, '2' Shenzhen A, '1' Shanghai A,
//         '4' Shenzhen B, '3' Shanghai B
//     3   the account (type '0')
//     16  the trading password
//     27  the account (other types)
//     41  "402817"
//     48  int32 length of the version text (1)
//     64  the version text "0"
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/LoginRecords.h"
#include "common/MessagingClient.h"
#include "common/ServerList.h"
#include "quillon/tradegw/TradeLoginStore.h"

namespace tradegw {

// Control ids of the login dialog that a refusal puts the focus on.
enum JYLoginControl : int {
  kBranchList = 1003,
  kTypeList = 1004,
  kAccountCombo = 1005,
  kPasswordEdit = 1183,
  kCodeEdit = 1184,
};
// The messaging client's own account type: it signs on directly.
inline constexpr int kMessagingAccountType = 5;

struct JYLoginInputs {
  int branchIndex = -1;  // -1: none selected
  std::string branchCode;
  int accountType = -1;  // index in the type list; -1: none
  std::string account;   // as typed
  std::string password;
  std::string code;         // the verification code typed
  std::string pictureCode;  // the code the picture shows
};

struct JYLoginCheck {
  bool accepted = false;
  std::string message;     // status-line text of a refusal
  int focus = 0;           // control to focus after a refusal
  bool wrongCode = false;  // shown as a message box instead
  char typeChar = 0;
  std::string account;  // the form sent
  std::string password;
};

JYLoginCheck CheckJYLoginInputs(const JYLoginInputs& inputs);
// '0', '2', '1', '4', '3', '5' for the types 0 to 5; 0 for any other.
char JYAccountTypeChar(int accountType);
std::vector<uint8_t> BuildJYLoginRequest(char typeChar, const std::string& account, const std::string& password);

enum class JYAnswerStep {
  Reset,      // a message was shown; the dialog returns to its inputs
  MoreParts,  // rows kept; further parts follow
  Done,       // the last part with shareholder rows
};

// The parts of the login answer of one attempt.
class CJYLoginAnswers {
 public:
  // `rejectedLogins` counts refused logins over the program's run.
  explicit CJYLoginAnswers(int& rejectedLogins) : rejectedLogins_(rejectedLogins) {}
  void Clear();
  // wParam 1, 2, 3 for a package that failed; `answer` the answer bytes.
  JYAnswerStep OnTradeAnswer(uintptr_t wParam, std::span<const uint8_t> answer);

  const std::vector<JY::LoginRecord>& Rows() const { return rows_; }
  const std::optional<std::string>& Ticket() const { return ticket_; }
  char ClassLetter() const { return classLetter_; }
  char SpecialLetter() const { return specialLetter_; }

 private:
  int& rejectedLogins_;
  std::vector<JY::LoginRecord> rows_;
  std::optional<std::string> ticket_;
  char classLetter_ = 0;
  char specialLetter_ = 0;
};

// The branch whose code the first row's default fund account begins with;
// nullopt when the account is not 8 to 12 characters or no branch has it.
std::optional<int> SelectBranchFromAccount(const std::vector<JY::LoginRecord>& rows,
                                           const std::vector<BranchRecord>& branches);

// The messaging server the messaging client is pointed at.
struct MessagingServer {
  std::string address;
  int port = 8001;
};

// Hands the gateway's ticket to the messaging client with the firm's key
// file. The key file is copied from the program folder into a file of the
// user's private folder (mode 0600) first, so it is never handed on from a
// folder others may write. False, after "登陆岚曜通失败!", when the client
// is missing or refuses.
bool HandOverTicket(CMessagingClient* messaging, const MessagingServer& server, const std::string& ticket,
                    const std::string& programFolder);
// The messaging client's direct sign-on with its own account.
bool MessagingLogin(CMessagingClient* messaging, const MessagingServer& server, const std::string& account,
                    const std::string& password);

// The analysis program's client key container: the file config/Key.dat of
// the program folder, opened with the installation's KeyPassword (under
// JySvr1; 470315 when none is set). kKeyContainerOk with the image filled,
// or the failure KeyContainerErrorText explains; a missing file counts as
// damaged.
int LoadJYKeyContainer(const std::string& programFolder, std::vector<uint8_t>& image);

// The private copy of the key file: its path, or empty when the program
// folder holds none or it cannot be written.
std::string PrivateKeyFile(const std::string& programFolder);

}  // namespace tradegw
