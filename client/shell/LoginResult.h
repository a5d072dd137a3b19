// What a successful trading login leaves for the rest of the run: the
// digest of the trading password (for the later order-password checks),
// the customer's shareholder accounts and fund account, the texts,
// server time and market-price order types of the answer, the seven code
// tables, the branch that the account belongs to and the branch notice.
// The login dialog fills it; the main frame reads it after the login.
//
// The password itself is never kept: only its digest.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/LoginAnswer.h"
#include "client/shell/TaggedTable.h"
#include "client/shell/LoginState.h"
#include "common/ServerList.h"

namespace shell {
class CRiskTables;
}

inline constexpr size_t kTaggedTableCount = std::size(kTaggedTableTags);

class CLoginResult {
 public:
  // The two risk tables start with the built-in levels, the other five
  // empty; a login whose answer brings no tables keeps them so.
  CLoginResult();

  // Keeps the digest of the trading password typed at login.
  void KeepPasswordDigest(std::string_view password);
  const std::string& PasswordDigest() const { return passwordDigest_; }

  // Takes the accounts and blocks of an accepted answer; the tagged code
  // tables replace those they hold whole lists for. serverName is the
  // winning site's name.
  void TakeAnswer(const LoginAnswer& answer, std::string_view serverName);
  // The branch chosen at login (its name and code as UTF-8), its
  // four-character code when the account named it, and the login mode.
  void SetBranch(std::string branchName, std::string branchCode, std::string accountBranchCode,
                 int exchangeId);
  // The answer of a notice (function 0x0E), at most 100 characters.
  void SetNoticeText(std::string text) { noticeText_ = std::move(text); }
  // Reads the stored notice of the branch from folder ("yyb<code>msg.dat")
  // and marks the gateway's notice as new when it was sent and differs.
  void ReadStoredNotice(const std::string& folder);
  // Copies the user and fund risk tables into the program's tables.
  void CopyRiskTables(shell::CRiskTables& tables) const;

  // The main frame's view: shareholder rows, fund account, server date and
  // name.
  const shell::CLoginState& State() const { return state_; }
  const std::vector<JY::LoginRecord>& Accounts() const { return accounts_; }
  const LoginBlocks& Blocks() const { return blocks_; }
  // The market-price order types of one market character ('1'..'4').
  std::vector<JY::MarketOrderType> OrderTypesOf(char market) const;
  const TaggedTable& Table(size_t index) const { return tables_[index]; }
  std::optional<int> BranchNumber() const { return blocks_.branchNumber; }
  const std::string& BranchName() const { return branchName_; }
  const std::string& BranchCode() const { return branchCode_; }
  // The four-character code of the account's branch; empty when unknown.
  const std::string& AccountBranchCode() const { return accountBranchCode_; }
  int ExchangeId() const { return exchangeId_; }
  const std::string& NoticeText() const { return noticeText_; }
  const std::string& StoredNotice() const { return storedNotice_; }
  bool NewNotice() const { return newNotice_; }

 private:
  std::string passwordDigest_;
  shell::CLoginState state_;
  std::vector<JY::LoginRecord> accounts_;
  LoginBlocks blocks_;
  std::array<TaggedTable, kTaggedTableCount> tables_;
  std::string branchName_;
  std::string branchCode_;
  std::string accountBranchCode_;
  int exchangeId_ = 0;
  std::string noticeText_;
  std::string storedNotice_;
  bool newNotice_ = false;
};

// The branch notice file of a branch code: "yyb%smsg.dat"; empty for a
// code that could not be a plain file name.
std::string BranchNoticeFileName(std::string_view branchCode);

// The branch that the first account's default fund account names (its
// first length - 8 characters, padded to four): its index, when a branch
// has exactly that code.
std::optional<size_t> SelectBranchFromAccount(const std::vector<BranchRecord>& branches,
                                              const std::vector<JY::LoginRecord>& accounts);
