/*
 * Checks the login inputs, packs the login request, gathers the answer's parts and does the work
 * around them: loading the client keys, finding the account's branch and signing the messaging
 * client on. CheckJYLoginInputs yields the type letter, account and password that
 * BuildJYLoginRequest writes into a fixed record. CJYLoginAnswers collects rows over several
 * deliveries and must be cleared between attempts, or old rows would count for the new login. The
 * other functions keep no state between calls, though some read or write files and the registry.
 */
#include "quillon/tradegw/JYLoginFlow.h"

#include <cstring>

#include "common/AccountInput.h"
#include "common/ClientKeyContainer.h"
#include "common/LoginAnswer.h"
#include "common/RegValues.h"
#include "common/TradeRequest.h"
#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FolderNames.h"
#include "platform/MessageBox.h"
#include "platform/PrivateFolder.h"
#include "platform/Registry.h"
#include "platform/RegistryKeys.h"
#include "platform/WholeFile.h"

namespace tradegw {
namespace {

constexpr char kLoginTitle[] = "登录到营业部";
constexpr char kFixedCode[] = "402817";
constexpr char kVersionText[] = "0";
constexpr char kKeyFileName[] = "pri.dat";
constexpr char kKeyContainerFile[] = "Key.dat";
constexpr char kDefaultKeyPassword[] = "470315";
constexpr char kMessagingFailed[] = "登陆岚曜通失败!";
// The messaging client's sign-on modes: with a ticket, with an account.
constexpr int kTicketMode = 2;
constexpr int kAccountMode = 0;

JYLoginCheck Refuse(std::string message, int focus) {
  JYLoginCheck check;
  check.message = std::move(message);
  check.focus = focus;
  return check;
}

// Accounts of other markets are counted and reported, not kept.
bool HandledMarket(char market) { return market >= '1' && market <= '4'; }

}  // namespace

char JYAccountTypeChar(int accountType) {
  // The letters do not follow the row order: row 1 gives '2' and row 2 gives '1', row 3 gives '4'
  // and row 4 gives '3'. A row out of range gives 0, which the input check takes as no type
  // chosen.
  static constexpr char kTypes[] = {'0', '2', '1', '4', '3', '5'};
  return accountType >= 0 && accountType < kAccountTypeCount ? kTypes[accountType] : 0;
}

// Stops at the first fault, so the order decides which message the user sees; the picture code
// comes last.
JYLoginCheck CheckJYLoginInputs(const JYLoginInputs& inputs) {
  if (inputs.branchIndex < 0) return Refuse("请选择营业部", kBranchList);
  const char typeChar = JYAccountTypeChar(inputs.accountType);
  if (typeChar == 0) return Refuse("请选择账号类型", kTypeList);
  const std::string typed(platform::TrimAscii(inputs.account, " "));
  if (typed.empty()) return Refuse(inputs.accountType == 0 ? "请输入资金账号" : "请输入股东代码", kAccountCombo);
  // This upper-case form is used for the messaging type; for the others CheckAccountInput gets the
  // text as typed and its result takes over.
  std::string account = platform::ToUpperAscii(typed);
  if (inputs.accountType != kMessagingAccountType) {
    const AccountCheck check = CheckAccountInput(inputs.accountType, typed, inputs.branchCode);
    if (!check.accepted) return Refuse(check.message, kAccountCombo);
    account = check.account;
  }
  // The trimmed text is also what gets sent, so a password cannot begin or end with a space.
  const std::string password(platform::TrimAscii(inputs.password, " "));
  if (password.empty()) return Refuse("请输入交易密码", kPasswordEdit);
  if (inputs.code.empty()) return Refuse("请输入右边图片中的4位验证码", kCodeEdit);
  if (inputs.code != inputs.pictureCode) {
    JYLoginCheck check = Refuse("请输入正确的验证码", kCodeEdit);
    // Tells the dialog to keep the typed password, which other refusals clear.
    check.wrongCode = true;
    return check;
  }
  JYLoginCheck check;
  check.accepted = true;
  check.typeChar = typeChar;
  check.account = account;
  check.password = password;
  return check;
}

std::vector<uint8_t> BuildJYLoginRequest(char typeChar, const std::string& account, const std::string& password) {
  // Zero-filled, so the copies below, each one byte short of the size they are given, leave a
  // terminator; longer text is cut.
  TradeRequest request{};
  request.functionCode = kTradeLogin;
  request.market = typeChar;
  // Type '0' logs in by fund account, the other letters by shareholder code; the unused field
  // stays zero.
  char* accountField = typeChar == '0' ? request.fundAccount : request.shareholderCode;
  std::strncpy(accountField, account.c_str(), sizeof(request.fundAccount) - 1);
  std::strncpy(request.password, password.c_str(), sizeof(request.password) - 1);
  std::memcpy(request.securityCode, kFixedCode, sizeof(kFixedCode));
  // The length goes into quantity and the text into specific64: "0" gives 1 there, and two bytes
  // here with the terminator.
  request.quantity = static_cast<int32_t>(std::strlen(kVersionText));
  std::memcpy(request.specific64, kVersionText, sizeof(kVersionText));
  const auto* bytes = reinterpret_cast<const uint8_t*>(&request);
  // The record's memory is the message body, so changing the layout of TradeRequest changes what
  // is sent.
  return std::vector<uint8_t>(bytes, bytes + sizeof(request));
}

void CJYLoginAnswers::Clear() {
  rows_.clear();
  ticket_.reset();
  classLetter_ = 0;
  specialLetter_ = 0;
}

JYAnswerStep CJYLoginAnswers::OnTradeAnswer(uintptr_t wParam, std::span<const uint8_t> bytes) {
  static constexpr const char* kPackageFailures[] = {"处理失败!(rsaVerify)", "处理失败!(rsaDecryptAll)",
                                                     "处理失败!(desDecryptAllInECB)"};
  // Failure codes 1 to 3 pick their text by code minus one, so 2 shows the second. With 0 the
  // bytes are read.
  if (wParam >= 1 && wParam <= 3) {
    platform::MessageBox(kPackageFailures[wParam - 1], "警告");
    return JYAnswerStep::Reset;
  }
  const LoginAnswer answer = ReadLoginAnswer(bytes, "");
  if (answer.outcome == LoginOutcome::Invalid || answer.outcome == LoginOutcome::Notice) {
    platform::MessageBox("处理失败!返回结果非法", "警告");
    return JYAnswerStep::Reset;
  }
  if (answer.outcome == LoginOutcome::Refused) {
    // Every refusal is shown and lets the user try again; the count is
    // kept for the program's run.
    ++rejectedLogins_;
    platform::MessageBox(platform::AnsiToUtf8(answer.message), kLoginTitle);
    return JYAnswerStep::Reset;
  }
  // Starts from the reader's own count. A count of 1 with rows of markets '1', '2' and '7' keeps
  // two rows and makes foreign 2, so the notice below appears twice.
  int foreign = answer.foreignAccounts;
  for (const JY::LoginRecord& row : answer.accounts) {
    if (HandledMarket(row.market)) {
      rows_.push_back(row);
    } else {
      ++foreign;
    }
  }
  for (int i = 0; i < foreign; ++i) {
    platform::MessageBox(
        "\r\n该资金账号下存在非沪A.沪B.深A.深B和创业板市场的股东账户,\r\n本网上交易系统只能处理上述四个市场的账户!\r\n",
        kLoginTitle);
  }
  // '0' marks the last part. Earlier parts add their rows and return here, so the letters and the
  // ticket come from the last part alone.
  if (bytes[kLoginAnswerLastPart] != '0') return JYAnswerStep::MoreParts;
  classLetter_ = answer.classLetter;
  specialLetter_ = answer.specialLetter;
  // A ticket of no bytes is none: the session stays for the keep-alive.
  if (answer.blocks.hasMessagingLogin && !answer.blocks.messagingLogin.empty()) {
    ticket_ = answer.blocks.messagingLogin;
  }
  // Looks at the rows of all parts together, so a last part without rows is fine if an earlier one
  // had some.
  if (rows_.empty()) {
    platform::MessageBox("您没有股东代码信息！请与证券部联系。", kLoginTitle);
    return JYAnswerStep::Reset;
  }
  return JYAnswerStep::Done;
}

// Goes by the first row's default fund account; the first branch with the code wins. No rows, no
// code in the account or an unknown code give nullopt, and the caller keeps its branch.
std::optional<int> SelectBranchFromAccount(const std::vector<JY::LoginRecord>& rows,
                                           const std::vector<BranchRecord>& branches) {
  if (rows.empty()) return std::nullopt;
  const JY::LoginRecord& first = rows.front();
  const std::string account(first.defaultFundAccount,
                            strnlen(first.defaultFundAccount, sizeof(first.defaultFundAccount)));
  const std::optional<std::string> code = BranchCodeFromAccount(account);
  if (!code) return std::nullopt;
  for (size_t i = 0; i < branches.size(); ++i) {
    const BranchRecord& branch = branches[i];
    if (std::string(branch.code, strnlen(branch.code, sizeof(branch.code))) == *code) return static_cast<int>(i);
  }
  return std::nullopt;
}

int LoadJYKeyContainer(const std::string& programFolder, std::vector<uint8_t>& image) {
  // Used when the registry key cannot be opened or holds no password.
  std::string password = kDefaultKeyPassword;
  platform::RegKey key;
  if (key.Open(platform::RegRoot::CurrentUser, platform::kTradeLoginKey) == platform::kRegSuccess) {
    // Kept protected for the user; a plain value of an older installation
    // is read and protected in its place.
    const std::string stored = RegKeyGetPassword(key, "KeyPassword");
    if (!stored.empty()) password = std::string(platform::AnsiPrefix(platform::Utf8ToAnsi(stored), 100));
  }
  std::vector<uint8_t> container;
  const std::string path = programFolder + "/" + platform::kConfigFolderName + "/" + kKeyContainerFile;
  // An unreadable file gives the same code as a wrong password, so OnOK shows the same text for
  // both.
  if (!platform::ReadWholeFile(path, container)) return kKeyContainerWrongPassword;
  ClientKeyImage loaded;
  const int result = LoadKeyContainer(password, container, loaded);
  if (result != kKeyContainerOk) return result;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&loaded);
  // Assigned after success, so a failed load leaves the earlier image as it was.
  image.assign(bytes, bytes + sizeof(loaded));
  return kKeyContainerOk;
}

// Copies the key file from the program folder to the folder of the registry file and returns the
// copy's path; a failure at any step returns an empty string.
std::string PrivateKeyFile(const std::string& programFolder) {
  std::vector<uint8_t> key;
  if (!platform::ReadWholeFile(programFolder + "/" + kKeyFileName, key)) return {};
  const std::string registry = platform::RegistryFilePath();
  // Cuts the file name: a/b/reg becomes a/b.
  const std::string folder = registry.substr(0, registry.find_last_of('/'));
  if (!platform::CreatePrivateFolders(folder)) return {};
  platform::AtomicFile file(folder + "/" + kKeyFileName);
  // Read and write for the owning user alone, set before the file is opened.
  file.SetMode(0600);
  if (!file.Open() || !file.Write(key.data(), key.size()) || !file.Commit()) return {};
  return file.GetPath();
}

bool HandOverTicket(CMessagingClient* messaging, const MessagingServer& server, const std::string& ticket,
                    const std::string& programFolder) {
  int32_t result = 0;
  // Without a client no copy of the key is made. A missing client, a failed copy and a failed
  // sign-on all end in the same message.
  const std::string keyFile = messaging != nullptr ? PrivateKeyFile(programFolder) : std::string();
  if (messaging != nullptr && !keyFile.empty()) {
    messaging->SetServer(server.address, server.port);
    // Two things must hold: the call itself succeeds and the result it fills in is 0.
    if (messaging->Login(ticket, keyFile, kTicketMode, result) && result == 0) return true;
  }
  platform::MessageBox(kMessagingFailed);
  return false;
}

bool MessagingLogin(CMessagingClient* messaging, const MessagingServer& server, const std::string& account,
                    const std::string& password) {
  int32_t result = 0;
  if (messaging != nullptr) {
    messaging->SetServer(server.address, server.port);
    // Account and password take the places that the ticket and key file have in the other mode.
    if (messaging->Login(account, password, kAccountMode, result) && result == 0) return true;
  }
  platform::MessageBox(kMessagingFailed);
  return false;
}

}  // namespace tradegw
