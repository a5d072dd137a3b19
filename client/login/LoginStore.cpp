#include "client/login/LoginStore.h"

#include <cstdio>

#include "client/login/LoginAnswer.h"
#include "client/shell/ClientSettings.h"
#include "client/shell/RegistryText.h"
#include "platform/Ascii.h"

namespace {

constexpr size_t kLetterListBytes = 100;
constexpr size_t kQmvTValueSize = 50;

platform::RegKey CreateKey(const char* path) {
  platform::RegKey key;
  key.Create(platform::RegRoot::CurrentUser, path);
  return key;
}

void AddLetter(platform::RegKey& key, const char* name, char letter) {
  if (letter == 0) return;
  std::string letters;
  shell::ReadText(key, name, letters, kLetterListBytes);
  if (letters.find(letter) != std::string::npos) return;
  shell::WriteText(key, name, letters + letter);
}

}  // namespace

bool SaveLoginChoice(const LoginChoice& choice) {
  platform::RegKey trade = CreateKey(shell::kJySvr1Key);
  if (!trade.IsOpen()) return false;
  const bool saved = shell::WriteText(trade, "BrokerName", choice.branchName) == platform::kRegSuccess &&
                     shell::WriteFixedText(trade, "BrokerCode", choice.branchCode, shell::kBrokerCodeSize) ==
                         platform::kRegSuccess &&
                     shell::WriteFixedText(trade, "LoginBroker", choice.branchCode, shell::kBrokerCodeSize) ==
                         platform::kRegSuccess &&
                     shell::WriteDword(trade, "ExchangeID", choice.loginMode) &&
                     shell::WriteDword(trade, "CurrentSel", choice.manualSite);
  if (!saved) return false;
  platform::RegKey user = CreateKey(shell::kUserAccountsKey);
  return user.IsOpen() && shell::WriteDword(user, "UserCurrentSel", choice.presetAccount);
}

void AddCustomerClass(char classLetter, char specialLetter) {
  platform::RegKey key = CreateKey(kHollisQuoteKey);
  if (!key.IsOpen()) return;
  AddLetter(key, "CUST_CLS", classLetter);
  AddLetter(key, "SPECIAL_CUST", specialLetter);
}

bool SaveInfoLoginAccount(std::string_view fundAccount, char classLetter) {
  const int customerClass = CustomerClass(classLetter);
  if (customerClass == 0) return false;
  platform::RegKey key = CreateKey(kHollisKey);
  return key.IsOpen() && shell::WriteDword(key, "class", customerClass) &&
         shell::WriteText(key, "acc", EncodeInfoAccount(fundAccount)) == platform::kRegSuccess;
}

void UpdateQmvTSwitch(std::string_view qmvtSection, std::string_view branchCode,
                      std::optional<int> branchNumber) {
  const std::string section = platform::ToUpperAscii(qmvtSection);
  const bool all = section.find("ALL") != std::string::npos;
  if (branchCode.empty() && !all) return;
  bool listed = all;
  if (branchNumber && *branchNumber >= 0 && *branchNumber <= 9999) {
    char number[8];
    std::snprintf(number, sizeof number, "%04d", *branchNumber);
    listed = listed || section.find(number) != std::string::npos;
  }
  platform::RegKey key = CreateKey(kHollisQuoteKey);
  if (!key.IsOpen()) return;
  shell::WriteFixedText(key, "QmvT", listed ? "Enable" : "Disable", kQmvTValueSize);
}
