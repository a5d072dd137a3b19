/*
 * Turns one-character codes into display texts, and formats amounts, prices and dates. The small
 * tables are searched row by row through Lookup, which gives null for an unknown code; functions
 * with a text parameter then leave it as it was, while those returning a string give an empty one.
 * Prices get two or three decimals, chosen by the currency, by a given number of decimals or by
 * the security's flag.
 */
#include "client/shell/CodeTables.h"

#include <cstdio>
#include <cstring>

namespace shell {
namespace {

struct CodeText {
  char code;
  const char* text;
};

constexpr CodeText kMarketNames[] = {{'1', "沪Ａ"}, {'2', "深Ａ"}, {'3', "沪Ｂ"}, {'4', "深Ｂ"}, {'6', "三板"}};
constexpr CodeText kCurrencyNames[] = {{'1', "人民币"}, {'2', "美　元"}, {'3', "港　币"}};
constexpr CodeText kOrderStates[] = {
    {'\0', "未 成 交"}, {' ', "未 成 交"}, {'9', "未 成 交"}, {'0', "已 成 交"},
    {'1', "部分成交"},  {'2', "场内撤单"}, {'3', "部分撤单"}, {'4', "场外撤单"},
    {'5', "股票不足"},  {'C', "撤单请求"}, {'D', "撤单已发"}, {'E', "尚未撤单"}};
constexpr CodeText kDividendModes[] = {{'0', "红利转投资"}, {'1', "现金分红"}};
constexpr CodeText kLargeRedeemModes[] = {{'1', "未赎回部分自动顺延"}, {'0', "未赎回部分自动取消"}};

// Codes that begin with one of these have no daily price limit.
constexpr const char* kNoLimitPrefixes[] = {"10", "11", "12", "13", "201", "751"};
constexpr const char* kNoLimitCodes[] = {"000195", "000396", "000696", "000796", "000896", "009701",
                                         "009703", "009704", "009905", "009908", "010004", "010010",
                                         "010103", "010107", "010110", "010112"};

// Orders of these two codes cannot be cancelled.
constexpr const char* kUncancellableCodes[] = {"799999", "799998"};

template <size_t N>
const char* Lookup(const CodeText (&table)[N], char code) {
  for (const CodeText& row : table) {
    if (row.code == code) return row.text;
  }
  return nullptr;
}

template <size_t N>
void CopyFound(const CodeText (&table)[N], char code, std::string& text) {
  if (const char* found = Lookup(table, code)) text = found;
}

std::string Format(const char* format, double value) {
  char text[64];
  // A result longer than 63 characters is cut to fit the buffer.
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

void GetMarketName(char market, std::string& text) { CopyFound(kMarketNames, market, text); }
void GetCurrencyName(char currency, std::string& text) { CopyFound(kCurrencyNames, currency, text); }
void GetOrderStatusName(char state, std::string& text) { CopyFound(kOrderStates, state, text); }

std::string GetDividendModeName(char mode) {
  const char* text = Lookup(kDividendModes, mode);
  return text ? text : "";
}

std::string GetLargeRedeemModeName(char mode) {
  const char* text = Lookup(kLargeRedeemModes, mode);
  return text ? text : "";
}

char MarketToCurrency(char market) {
  switch (market) {
    case '1':
    case '2':
      return '1';
    case '3':
      return '2';
    case '4':
      return '3';
    default:
      // Market '6' has a name in the table above but no currency here, so it ends up with '0' as
      // well.
      return '0';
  }
}

int IsCurrencyOfMarket(char currency, char market) {
  // Without this check an unknown market, which maps to '0', would match a currency of '0'.
  if (market < '1' || market > '4') return 0;
  return MarketToCurrency(market) == currency ? 1 : 0;
}

std::string FormatAmount(char currency, double value) {
  // An amount of 1.5 becomes 1.500 for currency '2' and 1.50 for the others.
  return Format(currency == '2' ? "%.3f" : "%.2f", value);
}

std::string FormatPrice(char currency, double value, int decimals) {
  if (decimals == 3) return Format("%.3f", value);
  // Any number other than 3 and 0 gives two decimals, even 4; 0 leaves the choice to the currency.
  if (decimals != 0) return Format("%.2f", value);
  return FormatAmount(currency, value);
}

std::string FormatPriceByCode(double value, std::string_view code, std::span<const SecurityEntry> securityTable) {
  // A table of one entry or none is not searched, and the price gets three decimals, as for a code
  // that is not found.
  if (code.empty() || securityTable.size() <= 1) return Format("%.3f", value);
  const std::string_view key = code.substr(0, 6);
  for (const SecurityEntry& entry : securityTable) {
    if (trade::FieldView(entry.code) != key) continue;
    return Format((entry.flag & kThousandthsFlag) ? "%.3f" : "%.2f", value);
  }
  return Format("%.3f", value);
}

int HasNoPriceLimit(std::string_view code) {
  // The length is checked before the two-character prefixes: "10" alone gives 0, "101" gives 1.
  if (code.size() < 3) return 0;
  for (const char* prefix : kNoLimitPrefixes) {
    if (code.starts_with(prefix)) return 1;
  }
  for (const char* listed : kNoLimitCodes) {
    // Matching the beginning lets a listed code count even when more characters follow it.
    if (code.starts_with(listed)) return 1;
  }
  return 0;
}

int CanCancelOrder(const trade::OrderRow& orderRow) {
  // The six code characters, as the two fixed codes have them.
  const std::string_view code(orderRow.code, 6);
  for (const char* fixed : kUncancellableCodes) {
    if (code == fixed) return 0;
  }
  return 1;
}

std::string FormatDateText(std::string_view yyyymmdd) {
  // Only the length is checked, not the digits, and characters after the eighth are dropped:
  // 12345678 gives 1234年56月78日.
  if (yyyymmdd.size() < 8) return {};
  return std::string(yyyymmdd.substr(0, 4)) + "年" + std::string(yyyymmdd.substr(4, 2)) + "月" +
         std::string(yyyymmdd.substr(6, 2)) + "日";
}

// The target needs room for the text and its terminator, and the two must not overlap. The result
// counts the terminator: "abc" gives 4.
size_t CopyString(char* target, const char* source) {
  const size_t length = std::strlen(source);
  std::memcpy(target, source, length + 1);
  return length + 1;
}

}  // namespace shell
