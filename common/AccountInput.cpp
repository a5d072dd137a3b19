/*
 * Turns an account typed at login into the form that is sent, or into a message saying why it is
 * refused. CheckAccountInput upper-cases the text and picks the rule by login mode. Fund accounts
 * are checked for digits and, when short, completed from the branch code and the prefix table;
 * shareholder codes are only limited in length and padded.
 */
#include "common/AccountInput.h"

#include <algorithm>
#include <cstdio>

#include "platform/Ascii.h"

namespace {

// For a branch `code`, a number from `low` to `high`, both included, gets `offset` added.
struct AccountPrefixRule {
  const char* code;
  long long offset, low, high;
};

// The first row that fits is used. A code may have several rows; their ranges do not overlap, so
// their order does not matter.
constexpr AccountPrefixRule kPrefixRules[] = {
    {"1000", 40000000, 1, 9999999},        {"1001", 40000000, 1, 9999999},
    {"1002", 82100000, 1, 99999},          {"1002", 72000000, 10000000, 19999999},
    {"1003", 83000000, 1, 999999},         {"1004", 84000000, 1, 999999},
    {"1005", 85000000, 1, 999999},         {"1006", 76000000, 10000000, 19999999},
    {"1006", 6100000, 80000000, 85999999}, {"1007", 87100000, 1, 99999},
    {"1007", 77000000, 10000000, 19999999}, {"1008", 88000000, 1, 999999},
    {"1009", 89000000, 1, 999999},         {"1010", 90000000, 1, 999999},
    {"1011", 11000000, 1, 999999},         {"1012", 80000000, 1, 9999999},
    {"1013", 13000000, 1, 999999},         {"1015", 15000000, 1, 999999},
    {"1016", 40000000, 1, 9999999},        {"1017", 17000000, 1, 999999},
    {"1018", 18000000, 1, 999999},         {"1019", 19000000, 0, 999999},
    {"1020", 30000000, 1, 999999},         {"1021", 31000000, 1, 999999},
    {"1022", 32100000, 1, 99999},          {"1022", 22000000, 10000000, 19999999},
    {"1024", 14000000, 10000000, 10999999}, {"1024", 13100000, 11000000, 11099999},
    {"1904", 84000000, 1, 999999},         {"1913", 13000000, 1, 999999},
};

constexpr size_t kMaxFundAccount = 12;
constexpr size_t kShortFundAccount = 8;
constexpr size_t kMaxShenzhenCode = 10;
constexpr size_t kMaxShanghaiCode = 9;

// `format` must hold exactly one %d; the limit is cast because a size_t does not match it.
AccountCheck Refuse(const char* format, size_t limit) {
  char text[128];
  std::snprintf(text, sizeof text, format, static_cast<int>(limit));
  return {false, {}, text};
}

AccountCheck Accept(std::string account) { return {true, std::move(account), {}}; }

std::string PadLeft(const std::string& text, size_t width) {
  // The size is compared first because the unsigned subtraction would wrap for a text longer than
  // `width`.
  return text.size() >= width ? text : std::string(width - text.size(), '0') + text;
}

AccountCheck CheckFundAccount(const std::string& account, std::string_view branchCode) {
  if (account.size() > kMaxFundAccount) return Refuse("资金账号长度必须小于%d", kMaxFundAccount);
  // A fund account is a number: letters would be sent to the gateway as
  // they stand, or turned into a wrong account by the prefix rule.
  if (!std::all_of(account.begin(), account.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return {false, {}, "资金账号只能由数字组成"};
  }
  // Nine to twelve digits count as a complete account and are sent unchanged, whatever the branch.
  if (account.size() > kShortFundAccount) return Accept(account);
  const std::string code(branchCode.substr(0, std::min<size_t>(branchCode.size(), 4)));
  long long number = std::stoll(account);
  for (const AccountPrefixRule& rule : kPrefixRules) {
    if (code == rule.code && number >= rule.low && number <= rule.high) {
      number += rule.offset;
      // Stops after one row, so that the raised number is not matched against a later one.
      break;
    }
  }
  char text[32];
  // With branch 1003, 123 becomes 83000123 and is sent as 100383000123. Branch 1099 has no row, so
  // 123 is only padded: 109900000123.
  std::snprintf(text, sizeof text, "%s%08lld", code.c_str(), number);
  return Accept(text);
}

}  // namespace

char AccountTypeOfMode(int mode) {
  static constexpr char kTypes[kLoginModeCount] = {'0', '2', '1', '4', '3'};
  return mode >= 0 && mode < kLoginModeCount ? kTypes[mode] : 0;
}

AccountCheck CheckAccountInput(int mode, std::string_view typed, std::string_view branchCode) {
  // Done before any check, so a shareholder code typed as a12345 is sent with a capital A.
  const std::string account = platform::ToUpperAscii(typed);
  switch (mode) {
    case 0:
      return CheckFundAccount(account, branchCode);
    case 1:
    case 3:
      if (account.size() > kMaxShenzhenCode) {
        return Refuse(mode == 1 ? "深圳A股股东代码长度必须小于%d" : "深圳B股股东代码长度必须小于%d",
                      kMaxShenzhenCode);
      }
      // Shenzhen codes have two widths: up to eight characters are padded to 8, nine or ten to 10.
      // So 12345 becomes 00012345 and 123456789 becomes 0123456789.
      return Accept(PadLeft(account, account.size() <= 8 ? 8 : kMaxShenzhenCode));
    case 2:
    case 4:
      if (account.size() > kMaxShanghaiCode) return Refuse("上海股东代码长度必须小于%d", kMaxShanghaiCode);
      // Shanghai codes have one width: A12345 becomes 000A12345.
      return Accept(PadLeft(account, kMaxShanghaiCode));
    default:
      return {false, {}, "请选择账号类型"};
  }
}
