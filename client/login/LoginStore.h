// What a successful login stores:
//   JySvr1        BrokerName (text, no zero), BrokerCode and LoginBroker (100-byte
//                 texts), ExchangeID (login mode), CurrentSel (manual site choice)
//   User1         UserCurrentSel (current preset account)
//   Hollis\HqSvr  CUST_CLS, SPECIAL_CUST (the customer letters seen, which pick the
//                 VIP quote sites), QmvT ("Enable"/"Disable", 50 bytes)
//   Hollis        class and acc, read by the analysis program's information login
// Write errors are ignored by the login; each call stops at its first one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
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

bool SaveLoginChoice(const LoginChoice& choice);

// Adds the letters to CUST_CLS and SPECIAL_CUST when they are not there; a
// zero letter adds nothing.
void AddCustomerClass(char classLetter, char specialLetter);

// class and acc for a customer class letter with a class; nothing else.
bool SaveInfoLoginAccount(std::string_view fundAccount, char classLetter);

// QmvT from the [QmvT] section of the server list: "Enable" when it names
// the branch number ("%04d") or ALL. Nothing is written when the branch
// code is empty and the section holds no ALL.
void UpdateQmvTSwitch(std::string_view qmvtSection, std::string_view branchCode,
                      std::optional<int> branchNumber);
