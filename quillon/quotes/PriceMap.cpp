#include "quillon/quotes/PriceMap.h"

#include "platform/Printf.h"
#include "quillon/objects/BaseTable.h"
#include "quillon/quotes/DetailTexts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

using platform::Printf;

namespace {

// The number a key shows. Only a sign character is skipped: a price equal
// to the reference at 0 decimals has none, and its first digit counts.
double ValueOfKey(const std::string& key) {
  const char* text = key.c_str();
  if (*text == '+' || *text == '-' || *text == '=') ++text;
  return std::strtod(text, nullptr);
}

// The whole part of a quantity for its row. A damaged reply can carry a
// total that is no number or beyond int: it shows as 0 or as the bound.
int WholeOf(double quantity) {
  if (std::isnan(quantity)) return 0;
  return static_cast<int>(std::clamp(quantity, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

void PriceMap::Reset(double reference, int decimals, double handSize) {
  reference_ = reference;
  decimals_ = decimals;
  handSize_ = handSize == 0 ? 1 : handSize;
  Clear();
  loaded_ = false;
}

void PriceMap::Clear() {
  entries_.clear();
  last_ = 0;
}

std::string PriceMap::KeyOf(double price) const { return FormatSignedDouble(price, reference_, 1, decimals_); }

bool PriceMap::Add(double price, double quantity) {
  // A price that is no number would break the order of the rows.
  if (IsBlank(price) || !std::isfinite(price)) return false;
  std::string key = KeyOf(price);
  const double value = ValueOfKey(key);
  // The first key of a value stays: the reference only changes the sign.
  Entry& entry = entries_.try_emplace(value, Entry{std::move(key), 0}).first->second;
  entry.quantity += quantity;
  return true;
}

bool PriceMap::AddGrowth(double price, double cumulative) {
  if (!Add(price, cumulative - last_)) return false;
  last_ = cumulative;
  return true;
}

void PriceMap::LoadTicks(const std::vector<TickRecord26>& ticks) {
  Clear();
  loaded_ = true;
  for (const TickRecord26& t : ticks) AddGrowth(t.price, measure_ == Measure::kAmount ? t.amount : t.volume);
}

bool PriceMap::AddQuote(const QuoteRecord129& quote) {
  const double cumulative = measure_ == Measure::kAmount ? quote.amount : quote.volume;
  if (IsBlank(quote.last)) return false;
  if (!loaded_) {
    last_ = cumulative;
    return false;
  }
  return AddGrowth(quote.last, cumulative);
}

void PriceMap::LoadBars(const std::vector<KLineBar>& bars) {
  Clear();
  for (const KLineBar& bar : bars) Add(bar.close, bar.volume);
}

std::vector<PriceMap::Row> PriceMap::Rows() const {
  std::vector<Row> rows;
  rows.reserve(entries_.size());
  for (const auto& [value, entry] : entries_) {
    const std::string quantity = measure_ == Measure::kAmount
                                     ? Printf("%d万", WholeOf(entry.quantity / 10000))
                                     : Printf("%d", WholeOf(entry.quantity / handSize_));
    rows.emplace_back(entry.key, quantity);
  }
  return rows;
}
