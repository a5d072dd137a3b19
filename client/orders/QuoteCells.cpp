/*
 * Turns a quote record and the previous close into text cells and works out the day's price
 * limits. ShowPriceLimits sets the currency that later prices are formatted with and fills what
 * the previous close gives; ShowQuote adds the record's figures and decides the limits again. In
 * both, an entry in the limit list comes before the rules by name and code. ShowLimit writes a
 * limit's text and figure together, and Clear drops both; the bond and fund marks, raised from the
 * security table's flags, also stay until Clear.
 */
#include "client/orders/QuoteCells.h"

#include <cmath>
#include <cstring>

#include "client/shell/CodeTables.h"
#include "platform/Printf.h"

namespace orders {

// ShowQuote walks the record's levels up to kBookLevels, so the two counts must agree.
static_assert(std::size(quotesite::QuoteRecord{}.bids) == kBookLevels);

namespace {

bool StartsWithAny(std::string_view text, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view prefix : prefixes) {
    if (text.starts_with(prefix)) return true;
  }
  return false;
}

// A volume or amount field: with the top bit set, the low 31 bits count
// hundreds. Kept in 64 bits, where the hundreds always fit.
int64_t Scaled(uint32_t raw) {
  // For example, 0x80000005 gives 500, while 0x00000005 stays 5.
  if (raw & 0x80000000u) return int64_t{raw & 0x7FFFFFFFu} * 100;
  return raw;
}

}  // namespace

// Rounds half up. The little above 0.5 lifts products that floating point leaves just below a
// half. Decimals other than 3 are treated as 2.
double CQuoteCells::RoundPrice(double price, int decimals) {
  const double scale = decimals == 3 ? 1000 : 100;
  return std::floor(price * scale + 0.50001) / scale;
}

std::string CQuoteCells::Price(double value) const { return shell::FormatPrice(currency_, value, decimals_); }

void CQuoteCells::Clear() {
  cells_ = {};
  limitUp_.reset();
  limitDown_.reset();
  bond_ = false;
  fund_ = false;
}

bool CQuoteCells::HasFlag(uint8_t bit, const QuoteContext& context) const {
  for (const shell::SecurityEntry& entry : context.securities) {
    // A code that fills its whole field has no terminator, so its length is bounded by the field.
    // The search goes on past a matching code without the flag, as a later entry may carry it.
    if (std::string_view(entry.code, strnlen(entry.code, sizeof entry.code)) == code_ && (entry.flag & bit)) {
      return true;
    }
  }
  return false;
}

bool CQuoteCells::IsStName() const { return StartsWithAny(name_, {"st", "ST", "*st", "*ST"}); }

bool CQuoteCells::IsPtName() const { return StartsWithAny(name_, {"pt", "PT"}); }

bool CQuoteCells::ApplyLimitList(const QuoteContext& context) {
  // False means that the list gave nothing for this code and the caller's own rules may apply;
  // true settles the limits, even when one of them is blank.
  if (context.limits == nullptr || !context.limits->HasArrived()) return false;
  for (const quotesite::LimitEntry& entry : context.limits->Entries()) {
    if (std::string_view(entry.code, strnlen(entry.code, sizeof entry.code)) != code_) continue;
    // Copies: the entry is a packed record, whose fields a reference
    // must not bind to.
    const double limitUp = entry.limitUp, limitDown = entry.limitDown;
    // A figure at either end of the range stands for no limit on that side, and ShowLimit then
    // empties the cell.
    const auto up = limitUp >= 99999.999f ? std::nullopt : std::optional<double>(limitUp);
    const auto down = limitDown > 0.01f ? std::optional<double>(limitDown) : std::nullopt;
    ShowLimit(cells_.limitUp, limitUp_, up);
    ShowLimit(cells_.limitDown, limitDown_, down);
    return true;
  }
  return false;
}

// A previous close of 10.25 with the factors 1.1 and 0.9 gives 11.275 and 9.225, shown with two
// decimals as 11.28 and 9.23.
void CQuoteCells::SetLimits(double upFactor, double downFactor) {
  ShowLimit(cells_.limitUp, limitUp_, RoundPrice(prevClose_ * upFactor, decimals_));
  ShowLimit(cells_.limitDown, limitDown_, RoundPrice(prevClose_ * downFactor, decimals_));
}

void CQuoteCells::ShowLimit(std::string& cell, std::optional<double>& shown, std::optional<double> price) {
  shown = price;
  cell = price ? Price(*price) : std::string();
}

// Codes with a daily limit of 10 %: "18", or '0', '2', '5', '6', '9' but
// not "003", for securities other than bonds and the exempt codes.
static bool IsTenPercentCode(std::string_view code, bool bond) {
  // "18" needs its own test because '1' is not among the leading digits that count.
  const bool prefix = code.starts_with("18") ||
                      (!code.empty() && std::string_view("02569").find(code[0]) != std::string_view::npos &&
                       !code.starts_with("003"));
  return prefix && !bond && shell::HasNoPriceLimit(code) == 0;
}

static bool IsUnlimitedCode(std::string_view code) { return StartsWithAny(code, {"580", "582", "03"}); }

bool CQuoteCells::ShowPriceLimits(char currency, const QuoteContext& context) {
  // Set before the first call of Price, which formats with it.
  currency_ = currency;
  // Without a previous close there is nothing to work the limits out from, so the cells stay as
  // they are.
  if (prevClose_ == 0) return false;
  cells_.prevClose = Price(prevClose_);
  const bool bond = HasFlag(shell::kBondFlag, context);
  const bool listed = ApplyLimitList(context);
  // Names with ST or PT and the unlimited codes get no limit here; ShowQuote has its own branches
  // for them.
  if (!listed && !IsStName() && !IsPtName() && shell::HasNoPriceLimit(code_) == 0 && !IsUnlimitedCode(code_) &&
      IsTenPercentCode(code_, bond)) {
    SetLimits(1.1, 0.9);
  }
  if (bond) {
    // Only the mark is set now. The figure comes with the quote record, so the cell is emptied
    // until then.
    bond_ = true;
    cells_.interest.clear();
  }
  if (HasFlag(shell::kFundFlag, context)) {
    fund_ = true;
    cells_.netValue.clear();
  }
  return true;
}

bool CQuoteCells::ShowQuote(std::span<const uint8_t> record, const QuoteContext& context) {
  quotesite::QuoteRecord quote;
  // A short record changes no cell; of a longer one only the leading bytes are read.
  if (record.size() < sizeof quote) return false;
  std::memcpy(&quote, record.data(), sizeof quote);
  cells_.prevClose = Price(prevClose_);
  const int16_t lot = quote.lot;
  const double last = quote.last * 0.001;
  // The volumes are divided by the lot, so without a positive one the whole book keeps its former
  // cells.
  if (lot > 0) {
    for (int i = 0; i < kBookLevels; ++i) {
      const quotesite::QuoteLevel& bid = quote.bids[i];
      const quotesite::QuoteLevel& ask = quote.asks[i];
      cells_.bidPrice[i] = Price(bid.price * 0.001);
      cells_.bidVolume[i] = platform::Printf("%lld", static_cast<long long>(bid.volume / lot));
      cells_.askPrice[i] = Price(ask.price * 0.001);
      cells_.askVolume[i] = platform::Printf("%lld", static_cast<long long>(ask.volume / lot));
    }
    cells_.lastCopy = Price(last);
    cells_.totalVolume = platform::Printf("%lld", static_cast<long long>(Scaled(quote.totalVolume) / lot));
  }
  cells_.last = Price(last);
  cells_.open = Price(quote.open * 0.001);
  cells_.high = Price(quote.high * 0.001);
  cells_.low = Price(quote.low * 0.001);
  // The remainder is cut off: 12345678 is shown as 1234万, while exactly 10000 is still written out
  // in full.
  const int64_t amount = Scaled(quote.totalAmount);
  cells_.totalAmount = amount > 10000 ? platform::Printf("%lld万", static_cast<long long>(amount / 10000))
                                      : platform::Printf("%lld", static_cast<long long>(amount));
  // One field with two readings: the interest of a bond, which is added to the last price for the
  // full price, or the net value of a fund.
  const double extra = quote.extra * 0.001;
  if (HasFlag(shell::kBondFlag, context)) {
    bond_ = true;
    cells_.interest = platform::Printf("%.2f", extra);
    cells_.fullPrice = last > 0 ? platform::Printf("%.2f", extra + last) : std::string("-");
  }
  if (HasFlag(shell::kFundFlag, context)) {
    fund_ = true;
    cells_.netValue = platform::Printf("%.3f", extra);
  }
  if (ApplyLimitList(context)) return true;
  // The name is tested before the code, so a 600001 whose name starts with "ST" gets 5 % and not
  // 10 %: 10.50 and 9.50 from a close of 10.00.
  if (IsStName()) {
    SetLimits(1.05, 0.95);
  } else if (IsPtName()) {
    // This branch sets the upper limit only and leaves the lower one as it was.
    ShowLimit(cells_.limitUp, limitUp_, RoundPrice(prevClose_ * 1.05, decimals_));
  } else if (IsUnlimitedCode(code_)) {
    ShowLimit(cells_.limitUp, limitUp_, std::nullopt);
    ShowLimit(cells_.limitDown, limitDown_, std::nullopt);
  } else if (IsTenPercentCode(code_, bond_)) {
    SetLimits(1.1, 0.9);
  }
  return true;
}

bool CQuoteCells::IsBookEmpty() const {
  // The text of a zero depends on the decimals, so both spellings are tried, each for the whole
  // book. Cells not yet filled hold empty texts and do not count as an empty book.
  for (const char* zero : {"0.00", "0.000"}) {
    bool all = true;
    for (int i = 0; i < kBookLevels && all; ++i) all = cells_.askPrice[i] == zero && cells_.bidPrice[i] == zero;
    if (all) return true;
  }
  return false;
}

std::string CQuoteCells::ChangeText(int& sign) const {
  sign = 0;
  // Reads the price back from its cell, so the change agrees with the last price on show.
  const double last = std::atof(cells_.last.c_str());
  if (cells_.last.empty() || !(prevClose_ > 0) || !(last > 0)) return {};
  // From a close of 10.00 to a last price of 10.25 this gives 2.5, shown as "+2.50%".
  const double change = (last - prevClose_) / prevClose_ * 100;
  // Compared in whole thousandths, as the prices travel.
  const long lastUnits = std::lround(last * 1000);
  const long closeUnits = std::lround(prevClose_ * 1000);
  if (lastUnits > closeUnits) {
    sign = 1;
    return platform::Printf("+%.2f%%", change);
  }
  if (lastUnits < closeUnits) {
    sign = -1;
    // No sign in the format, since the negative number brings its own.
    return platform::Printf("%.2f%%", change);
  }
  return "-";
}

}  // namespace orders
