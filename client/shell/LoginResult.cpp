/*
 * Turns the answer of an accepted login into the state read after it. The constructor seeds the
 * two risk tables, TakeAnswer copies the answer in and lets its tagged text replace tables, and
 * ReadStoredNotice compares the notice on disk with the one received. That comparison uses the
 * branch code and the blocks, so SetBranch and TakeAnswer have to run before it. Level names stay
 * in the ANSI code page inside the tables and become UTF-8 in CopyRiskTables.
 */
#include "client/shell/LoginResult.h"

#include <ctime>
#include <utility>

#include "client/shell/PasswordDigest.h"
#include "client/shell/RiskTables.h"
#include "common/trade/FieldText.h"
#include "platform/CodePage.h"
#include "platform/WholeFile.h"
#include "platform/LocalDate.h"

namespace {

// Positions in tables_. TakeAnswer pairs tag i of kTaggedTableTags with table i, so both numbers
// must follow the order of that list.
constexpr size_t kUserRiskTable = 0;
constexpr size_t kFundRiskTable = 1;

// The built-in names are converted to ANSI because Utf8Levels later decodes every table as ANSI,
// whether it was built in or came with an answer.
TaggedTable AnsiTable(const std::vector<shell::RiskLevelEntry>& levels) {
  TaggedTable table;
  for (const shell::RiskLevelEntry& level : levels) {
    TaggedListEntry entry{};
    entry.key = level.level;
    const std::string name = platform::Utf8ToAnsi(level.name);
    trade::PutFieldText(entry.text, name);
    table.push_back(entry);
  }
  return table;
}

std::vector<shell::RiskLevelEntry> Utf8Levels(const TaggedTable& table) {
  std::vector<shell::RiskLevelEntry> levels;
  for (const TaggedListEntry& entry : table) {
    // strnlen stops at the end of the field, so a name that fills it without a closing zero byte
    // is still read within bounds.
    levels.push_back({entry.key, platform::AnsiToUtf8(std::string(entry.text, strnlen(entry.text, sizeof entry.text)))});
  }
  return levels;
}

// yyyymmdd of the gateway's clock in local time.
int LocalDateOf(int32_t seconds) { return platform::LocalDateNumber(seconds); }

}  // namespace

CLoginResult::CLoginResult() {
  shell::CRiskTables builtIn;
  builtIn.LoadRiskTables();
  tables_[kUserRiskTable] = AnsiTable(builtIn.UserTable());
  tables_[kFundRiskTable] = AnsiTable(builtIn.FundTable());
}

void CLoginResult::KeepPasswordDigest(std::string_view password) { passwordDigest_ = shell::HashPassword(password); }

void CLoginResult::TakeAnswer(const LoginAnswer& answer, std::string_view serverName) {
  accounts_ = answer.accounts;
  blocks_ = answer.blocks;
  state_.shareholders = accounts_;
  state_.fundAccount = answer.fundAccount;
  // Zero stands for no server time and makes GetServerDate fall back to the local date.
  state_.serverDate = blocks_.hasServerTime ? LocalDateOf(blocks_.serverTime) : 0;
  shell::SetServerName(state_, serverName);
  // Without tagged text the tables keep what they held before, at first the built-in levels.
  if (!blocks_.hasTaggedText) return;
  for (size_t i = 0; i < kTaggedTableCount; ++i) ParseTaggedTable(kTaggedTableTags[i], tables_[i], blocks_.taggedText);
}

void CLoginResult::SetBranch(std::string branchName, std::string branchCode, std::string accountBranchCode,
                             int exchangeId) {
  branchName_ = std::move(branchName);
  branchCode_ = std::move(branchCode);
  accountBranchCode_ = std::move(accountBranchCode);
  exchangeId_ = exchangeId;
}

void CLoginResult::ReadStoredNotice(const std::string& folder) {
  storedNotice_.clear();
  const std::string name = BranchNoticeFileName(branchCode_);
  std::vector<uint8_t> bytes;
  const bool read = !name.empty() && !folder.empty() && platform::ReadWholeFile(folder + "/" + name, bytes);
  if (read) storedNotice_.assign(bytes.begin(), bytes.end());
  // A notice counts as new only when the gateway sent a non-empty one. The comparison is byte for
  // byte, and a file that could not be read counts as different.
  newNotice_ = blocks_.hasTexts && !blocks_.notice.empty() && (!read || storedNotice_ != blocks_.notice);
}

void CLoginResult::CopyRiskTables(shell::CRiskTables& tables) const {
  // Each assignment replaces the whole table, so a level the login's table lacks is gone from the
  // program's table too.
  tables.UserTable() = Utf8Levels(tables_[kUserRiskTable]);
  tables.FundTable() = Utf8Levels(tables_[kFundRiskTable]);
}

std::vector<JY::MarketOrderType> CLoginResult::OrderTypesOf(char market) const {
  std::vector<JY::MarketOrderType> types;
  for (const JY::MarketOrderType& type : blocks_.orderTypes) {
    if (type.market == market) types.push_back(type);
  }
  return types;
}

// The length 3 is given because the searched set ends in a zero byte, which a plain literal would
// drop. Code "8001" gives "yyb8001msg.dat"; a refused code gives an empty name, and
// ReadStoredNotice then reads no file.
std::string BranchNoticeFileName(std::string_view branchCode) {
  // The code comes from the server list: a separator or a zero byte in it
  // must not lead the notice file out of its folder.
  if (branchCode.empty() || branchCode.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
    return {};
  }
  return "yyb" + std::string(branchCode) + "msg.dat";
}

std::optional<size_t> SelectBranchFromAccount(const std::vector<BranchRecord>& branches,
                                              const std::vector<JY::LoginRecord>& accounts) {
  if (accounts.empty()) return std::nullopt;
  const JY::LoginRecord& first = accounts.front();
  // Only the first account decides. "800100000001" has 12 characters, so its first 12 - 8 = 4 name
  // branch "8001".
  const std::optional<std::string> code = BranchCodeFromAccount(
      std::string_view(first.defaultFundAccount, strnlen(first.defaultFundAccount, sizeof first.defaultFundAccount)));
  if (!code) return std::nullopt;
  for (size_t i = 0; i < branches.size(); ++i) {
    if (std::string_view(branches[i].code, strnlen(branches[i].code, sizeof branches[i].code)) == *code) return i;
  }
  return std::nullopt;
}
