// What a successful login stores:
//   JySvr1        BrokerName (text, no zero), BrokerCode and LoginBroker (100-byte
//                 texts), ExchangeID (login mode), CurrentSel (manual site choice)
//   User1         UserCurrentSel (current preset account)
//   Hollis\HqSvr  CUST_CLS, SPECIAL_CUST (the customer letters seen, which pick the
//                 VIP quote sites), QmvT ("Enable"/"Disable", 50 bytes)
//   Hollis        class and acc, read by the analysis program's information login
// and what the login reads besides the application's settings: the user's
// own trade sites (Name%d, Ip%d, Port%d under JySvr1), the token PIN, the
// VIP test and the [QmvT] section of the server list.
// Each call stops at its first write error and returns false.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/ServerList.h"
#include "platform/RegistryKeys.h"

inline constexpr const char* kHollisKey = platform::kHollisKey;
inline constexpr const char* kHollisQuoteKey = platform::kQuoteSiteKey;

struct LoginChoice {
  std::string branchName;
  std::string branchCode;
  int loginMode = 0;
  int manualSite = 0;
  int presetAccount = 0;
};

[[nodiscard]] bool SaveLoginChoice(const LoginChoice& choice);

// Adds the letters to CUST_CLS and SPECIAL_CUST when they are not there; a
// zero letter adds nothing.
[[nodiscard]] bool AddCustomerClass(char classLetter, char specialLetter);

// class and acc for a customer class letter with a class; nothing else
// (which is no failure).
[[nodiscard]] bool SaveInfoLoginAccount(std::string_view fundAccount, char classLetter);

// QmvT from the [QmvT] section of the server list: "Enable" when it names
// the branch number ("%04d") or ALL. Nothing is written when the branch
// code is empty and the section holds no ALL (which is no failure).
[[nodiscard]] bool UpdateQmvTSwitch(std::string_view qmvtSection, std::string_view branchCode,
                                    std::optional<int> branchNumber);

// The [QmvT] section of the server list file, its lines joined, at most
// 10240 bytes; empty when the file or section is missing.
std::string ReadQmvTSection(const std::string& serverListPath);

// A VIP customer: ReadVipList under HqSvr is 1 and a letter of CUST_CLS
// occurs in VIPSET of VIPSvr, or one of SPECIAL_CUST in SPECIAL_CUSTSET.
bool IsVipCustomer();

// The site chosen by hand: an index over the visible trade entries, then
// the user's own sites (TransEntryCount of them); a choice above 100
// counts as 0.
enum class ManualSiteResult {
  NoSites,     // neither visible entries nor own sites
  Unreadable,  // the own site's values cannot be read: the login does nothing
  Found,
};
struct ManualSite {
  ManualSiteResult result = ManualSiteResult::NoSites;
  TradeEntryRecord site{};
};
// The user's own site i (Name%d, Ip%d, Port%d under JySvr1); false when a
// value cannot be read.
bool ReadOwnTradeSite(int index, TradeEntryRecord& site);
ManualSite ChooseManualSite(std::span<const TradeEntryRecord> tradeEntries, int currentSel);

// The token PIN of the installation (TokenPIN under JySvr1); the PIN a new
// token is given when none is set.
inline constexpr char kDefaultTokenPin[] = "90357246";
std::string TokenPinForLogin();

// Whether the messaging client signs on after a login at this branch: the
// account named its branch (branchCode not empty) and the branch number
// ("%04d") occurs in the [QmvT] section.
bool BranchHasMessaging(std::string_view qmvtSection, std::string_view branchCode,
                        std::optional<int> branchNumber);
// DisableQmvTAuto under the interface settings: the user turned the
// messaging client's sign-on after a login off.
bool MessagingAutoLoginDisabled();
