/*
 * Stores the outcome of a trading login under the user's registry keys and reads back what later
 * steps decide from it: the VIP test, the messaging switch and the trade site picked by hand.
 * Writers chain their steps with &&, so the first failure skips the rest and comes back as false;
 * those that store several values run the chain inside platform::WriteAsOne. The letters
 * AddCustomerClass collects are the ones IsVipCustomer compares with the VIP sets. Readers turn a
 * missing key or value into an empty text, a false or an Unreadable result.
 */
#include "client/login/LoginStore.h"

#include <cstdio>

#include "common/LoginAnswer.h"
#include "client/shell/ClientSettings.h"
#include "client/shell/RegistryText.h"
#include "common/SiteRace.h"
#include "common/RegValues.h"
#include "platform/Ascii.h"
#include "platform/Profile.h"
#include "platform/RegistryBatch.h"

namespace {

constexpr size_t kLetterListBytes = 100;
constexpr size_t kQmvTValueSize = 50;
constexpr size_t kQmvTSectionBytes = 10240;
constexpr size_t kOwnSiteTextBytes = 100;
// The limit itself is still a valid choice: 100 is kept, 101 becomes 0.
constexpr int kMaxSiteChoice = 100;

// Reads the list, then writes it back longer, so the caller must hold both steps in one
// WriteAsOne. A value that cannot be read counts as an empty list: '6' is stored as "6", and a
// later '9' makes it "69". True also means that there was nothing to add.
bool AddLetter(platform::RegKey& key, const char* name, char letter) {
  if (letter == 0) return true;
  std::string letters;
  shell::ReadText(key, name, letters, kLetterListBytes);
  if (letters.find(letter) != std::string::npos) return true;
  return shell::WriteText(key, name, letters + letter) == platform::kRegSuccess;
}

// A missing key or value gives an empty text, which SharesLetter then treats as no match.
std::string TextOf(const char* path, const char* name) {
  std::string text;
  const platform::RegKey key = platform::OpenUserKey(path);
  if (key.IsOpen()) shell::ReadText(key, name, text, kLetterListBytes);
  return text;
}

// Whether the section holds the branch number as four digits.
bool SectionNamesBranch(std::string_view section, std::optional<int> branchNumber) {
  // The range keeps "%04d" at exactly four digits, which fit the buffer with their closing zero.
  if (!branchNumber || *branchNumber < 0 || *branchNumber > 9999) return false;
  char number[8];
  // The zero padding matters for small numbers: branch 12 is looked up as "0012", so a section
  // that holds only "12" does not name it.
  std::snprintf(number, sizeof number, "%04d", *branchNumber);
  return section.find(number) != std::string_view::npos;
}

bool SharesLetter(const std::string& letters, const std::string& set) {
  return !letters.empty() && letters.find_first_of(set) != std::string::npos;
}

}  // namespace

bool SaveLoginChoice(const LoginChoice& choice) {
  return platform::WriteAsOne([&] {
    platform::RegKey trade = platform::CreateUserKey(shell::kJySvr1Key);
    platform::RegKey user = platform::CreateUserKey(shell::kUserAccountsKey);
    // Both keys must be open before the first value is written.
    return trade.IsOpen() && user.IsOpen() &&
           shell::WriteText(trade, "BrokerName", choice.branchName) == platform::kRegSuccess &&
           shell::WriteFixedText(trade, "BrokerCode", choice.branchCode, shell::kBrokerCodeSize) ==
               platform::kRegSuccess &&
           shell::WriteFixedText(trade, "LoginBroker", choice.branchCode, shell::kBrokerCodeSize) ==
               platform::kRegSuccess &&
           shell::WriteDword(trade, "ExchangeID", choice.loginMode) &&
           shell::WriteDword(trade, "CurrentSel", choice.manualSite) &&
           shell::WriteDword(user, "UserCurrentSel", choice.presetAccount);
  });
}

bool AddCustomerClass(char classLetter, char specialLetter) {
  // Each letter list is read and extended in one transaction, so another
  // client's login cannot slip a letter in between and lose it.
  return platform::WriteAsOne([&] {
    platform::RegKey key = platform::CreateUserKey(kHollisQuoteKey);
    return key.IsOpen() && AddLetter(key, "CUST_CLS", classLetter) && AddLetter(key, "SPECIAL_CUST", specialLetter);
  });
}

bool SaveInfoLoginAccount(std::string_view fundAccount, char classLetter) {
  const int customerClass = CustomerClass(classLetter);
  // Without a class the function returns before it opens the key, so an earlier class and acc stay
  // as they are.
  if (customerClass == 0) return true;
  return platform::WriteAsOne([&] {
    platform::RegKey key = platform::CreateUserKey(kHollisKey);
    return key.IsOpen() && shell::WriteDword(key, "class", customerClass) &&
           shell::WriteText(key, "acc", EncodeInfoAccount(fundAccount)) == platform::kRegSuccess;
  });
}

bool UpdateQmvTSwitch(std::string_view qmvtSection, std::string_view branchCode,
                      std::optional<int> branchNumber) {
  // Upper case lets "all" in the file count as ALL; the digits of branch numbers are not affected.
  const std::string section = platform::ToUpperAscii(qmvtSection);
  const bool all = section.find("ALL") != std::string::npos;
  // Leaves the stored switch untouched, which differs from writing "Disable": without a branch
  // code only ALL can decide.
  if (branchCode.empty() && !all) return true;
  const bool listed = all || SectionNamesBranch(section, branchNumber);
  platform::RegKey key = platform::CreateUserKey(kHollisQuoteKey);
  return key.IsOpen() &&
         shell::WriteFixedText(key, "QmvT", listed ? "Enable" : "Disable", kQmvTValueSize) == platform::kRegSuccess;
}

std::string ReadQmvTSection(const std::string& serverListPath) {
  std::string section;
  for (const std::string& line : platform::GetPrivateProfileSection("QmvT", serverListPath)) {
    section += line;
    // The line end keeps neighbouring lines apart, so that "80" followed by "01" cannot be found
    // as branch 8001.
    section += '\n';
  }
  // The limit applies to the joined text, line ends included, and may cut the last line short.
  return section.substr(0, kQmvTSectionBytes);
}

bool IsVipCustomer() {
  const platform::RegKey quotes = platform::OpenUserKey(kHollisQuoteKey);
  uint32_t readVipList = 0;
  // Only the value 1 turns the test on; a missing value or another number ends it before the
  // letter lists are read.
  if (!quotes.IsOpen() || !shell::ReadDword(quotes, "ReadVipList", readVipList) || readVipList != 1) return false;
  // The two pairs are not mixed: a CUST_CLS letter that occurs only in SPECIAL_CUSTSET does not
  // make a VIP.
  return SharesLetter(TextOf(kHollisQuoteKey, "CUST_CLS"), TextOf(platform::kVipQuoteSiteKey, "VIPSET")) ||
         SharesLetter(TextOf(kHollisQuoteKey, "SPECIAL_CUST"), TextOf(platform::kVipQuoteSiteKey, "SPECIAL_CUSTSET"));
}

ManualSite ChooseManualSite(std::span<const TradeEntryRecord> tradeEntries, int currentSel) {
  const std::vector<TradeEntryRecord> visible = PublicRaceGroup(tradeEntries);
  // The count only decides whether there is anything to choose from; whether a given own site
  // exists is settled by reading its values.
  const int own = shell::ReadTradeEntryCount();
  ManualSite choice;
  if (visible.empty() && own == 0) return choice;
  const int selection = currentSel > kMaxSiteChoice || currentSel < 0 ? 0 : currentSel;
  choice.result = ManualSiteResult::Found;
  if (static_cast<size_t>(selection) < visible.size()) {
    choice.site = visible[static_cast<size_t>(selection)];
    return choice;
  }
  // Own sites are numbered from 0 behind the visible entries: with two visible entries, selection
  // 3 reads own site 1, that is Name1, Ip1 and Port1.
  if (!ReadOwnTradeSite(selection - static_cast<int>(visible.size()), choice.site)) {
    choice.result = ManualSiteResult::Unreadable;
  }
  return choice;
}

bool ReadOwnTradeSite(int index, TradeEntryRecord& site) {
  const platform::RegKey key = platform::OpenUserKey(shell::kJySvr1Key);
  std::string name, host;
  uint32_t port = 0;
  if (!key.IsOpen() || !shell::ReadText(key, RegValueName("Name", index), name, kOwnSiteTextBytes) ||
      !shell::ReadText(key, RegValueName("Ip", index), host, kOwnSiteTextBytes) ||
      !shell::ReadDword(key, RegValueName("Port", index), port)) {
    return false;
  }
  // The record is set only after all three values were read, so on false the caller's site is
  // unchanged.
  site = MakeTradeEntry(name, host, static_cast<int>(port));
  return true;
}

std::string TokenPinForLogin() {
  const std::string pin = ReadTokenPin();
  return pin.empty() ? kDefaultTokenPin : pin;
}

// Unlike UpdateQmvTSwitch, this does not count ALL: the section must hold the branch's own four
// digits.
bool BranchHasMessaging(std::string_view qmvtSection, std::string_view branchCode,
                        std::optional<int> branchNumber) {
  return !branchCode.empty() && SectionNamesBranch(qmvtSection, branchNumber);
}

bool MessagingAutoLoginDisabled() {
  const platform::RegKey key = platform::OpenUserKey(shell::kInterfaceKey);
  uint32_t disabled = 0;
  // A missing key or value leaves the automatic sign-on enabled; any number but 0 disables it.
  return key.IsOpen() && shell::ReadDword(key, "DisableQmvTAuto", disabled) && disabled != 0;
}
