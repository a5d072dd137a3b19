/*
 * Formats index and stock quotes as display texts and keeps them in two rows that roll through
 * their entries. BuildIndexEntry makes the texts, AddEntry and SetEntry store them, and Tick
 * advances the pixel offset and the current entry that GetShown then reads.
 */
#include "quillon/shell/IndexRows.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/CodePage.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/settings/SharedHelpers.h"
#include "quillon/objects/BaseTable.h"
#include "quillon/quotes/QuoteRowTexts.h"

namespace shell {

namespace {

constexpr double kHundredMillion = 100000000.0;
constexpr double kTenThousand = 10000.0;

// Holds from 0 to about 0.000002; a negative value does not count as zero.
bool NearlyZero(double value) { return std::fabs(value - 1e-6) <= 1e-6; }

std::string Printf(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

IndexEntry BuildIndexEntry(const MarketDirectory& directory, const StockEntry31& stock, const QuoteRecord129& quote) {
  const int decimals = GetPriceDecimals(stock.flags);
  const float close = quote.prevClose, last = quote.last;
  IndexEntry entry;
  entry.texts[0] = platform::AnsiToUtf8(std::string_view(stock.name, strnlen(stock.name, sizeof stock.name)));
  entry.texts[1] = FormatSignedFloat(last, close, 1, decimals);
  // Before the first trade there is no last price: no change either (the
  // difference would show the whole previous close as a fall).
  entry.texts[2] = NearlyZero(last) ? FormatSignedInt(0, 0, 0, 0) : FormatSignedFloat(last - close, 0, 1, decimals);
  // A close of 3000 and a last of 3030 give 30 * 100 / 3000 = 1 percent. The test of close also
  // keeps the division from a zero divisor.
  entry.texts[3] = NearlyZero(close) || NearlyZero(last)
                       ? FormatSignedInt(0, 0, 0, 0)
                       : FormatSignedFloat((last - close) * 100 / close, 0, 1, decimals) + "%";
  const MarketTable* market = directory.GetMarket(stock.key.market);
  if (market && market->IsIndexClass(stock.key.classCode)) {
    entry.texts[4] = Printf("%.2f亿", quote.amount / kHundredMillion);
    entry.texts[5] = Printf("%.2f亿股", quote.volume / kHundredMillion);
    return entry;
  }
  const double amount = quote.amount / kTenThousand;
  // From 1000000 up the amount is shown in whole ten-thousands with the fraction cut off, below
  // that with two decimals: 1239999 gives 123, 125000 gives 12.50.
  entry.texts[4] = quote.amount >= 1000000 ? std::to_string(static_cast<long long>(amount)) : Printf("%.2f", amount);
  entry.texts[5] = std::to_string(static_cast<long long>(quote.volume / stock.GetVolumeUnit()));
  return entry;
}

bool CIndexRows::AddEntry(int row, IndexEntry entry) {
  if (row != 0 && row != 1) return false;
  Row& target = rows_[static_cast<size_t>(row)];
  // Names are compared within this row alone, so the same index may stand in both rows.
  for (const IndexEntry& held : target.entries)
    if (held.GetName() == entry.GetName()) return false;
  target.entries.push_back(std::move(entry));
  target.rolling = target.entries.size() >= 2;
  return true;
}

bool CIndexRows::SetEntry(int row, int index, IndexEntry entry) {
  if (row != 0 && row != 1) return false;
  Row& target = rows_[static_cast<size_t>(row)];
  if (index >= 0 && static_cast<size_t>(index) < target.entries.size())
    target.entries[static_cast<size_t>(index)] = std::move(entry);
  return true;
}

// The offsets are left as they are, which keeps the two rows in step; the rolling flag is set anew
// by the next AddEntry.
void CIndexRows::Clear() {
  for (Row& row : rows_) {
    row.entries.clear();
    row.current = 0;
  }
}

// With a row height of 20 the offset runs from 0 to 20, the next tick turns the entry and sets
// -20, and 20 more ticks bring it back to 0. Both offsets change only here and by the same steps,
// so the rows come to rest on the same tick. The height must be above 0, or no rest is ever
// reported.
bool CIndexRows::Tick(int rowHeight) {
  bool rest = false;
  for (Row& row : rows_) {
    if (++row.offset == 0) {
      rest = true;
      continue;
    }
    if (row.offset <= rowHeight) continue;
    ++row.current;
    // Wraps to the first entry; an empty row stays at 0 this way too.
    if (static_cast<size_t>(row.current) >= row.entries.size()) row.current = 0;
    row.offset = -rowHeight;
  }
  return rest;
}

// The pointer leads into the row's vector, so it must not be kept across AddEntry or Clear.
const IndexEntry* CIndexRows::GetShown(int row) const {
  const Row& shown = rows_[Checked(row)];
  if (shown.current < 0 || static_cast<size_t>(shown.current) >= shown.entries.size()) return nullptr;
  return &shown.entries[static_cast<size_t>(shown.current)];
}

}  // namespace shell
