/*
 * Keeps three quotes, one for a stock and one for each of two indexes, and turns them into toned
 * text parts. SetStock and RefreshIndexes fill the entries whose keys OnReply later compares with
 * incoming records, so a record finds its quote only after the matching key is set. BuildRequest
 * names the same three keys, and BuildStoredReply packs the stock's quote in the layout OnReply
 * reads. BuildParts changes nothing: its helpers derive tone, arrow and percentage from last price
 * and previous close on each call.
 */
#include "quillon/shell/MiniQuotes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/QuoteProtocol.h"

namespace shell {

namespace {

constexpr double kNearZero = 1e-6;

bool NearZero(double value) { return std::fabs(value) <= kNearZero; }

MiniTone ToneOf(const QuoteRecord129& quote) {
  const double difference = static_cast<double>(quote.last) - quote.prevClose;
  if (NearZero(difference)) return MiniTone::Level;
  return difference > 0 ? MiniTone::Rise : MiniTone::Fall;
}

// The change in percent of the previous close; 0 without a previous close
// (a new listing), which would otherwise divide by zero.
double Percent(const QuoteRecord129& quote) {
  if (NearZero(quote.prevClose)) return 0;
  return (static_cast<double>(quote.last) - quote.prevClose) * 100 / quote.prevClose;
}

const char* ArrowOf(MiniTone tone) {
  if (tone == MiniTone::Rise) return "▲";
  return tone == MiniTone::Level ? "  " : "▼";
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
  char text[96];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

MiniPart PriceAndChange(const StockEntry31& stock, const QuoteRecord129& quote) {
  MiniPart part{"", ToneOf(quote)};
  // The tone is already set from the difference, so a missing price against a close of 10 shows
  // dashes in the Fall tone.
  if (NearZero(quote.last)) {
    part.text = "  --  " + std::string("   --   ");
    return part;
  }
  const double last = quote.last;
  part.text = Format((stock.flags & kStockFlagThreeDecimals) ? "%.03f " : "%.02f ", last);
  // The percentage keeps its own sign beside the arrow: 1.5 against a close of 2 ends in
  // "▼-25.00%".
  part.text += ArrowOf(part.tone) + Format("%.02f%%", Percent(quote));
  return part;
}

MiniPart IndexPart(const QuoteRecord129& quote) {
  MiniPart part{"   --   ", ToneOf(quote)};
  if (NearZero(quote.last)) return part;
  const double difference = static_cast<double>(quote.last) - quote.prevClose;
  part.text = Format("  %.02f %.02f ", static_cast<double>(quote.last), difference) + ArrowOf(part.tone) +
              Format("%.02f%%", Percent(quote));
  return part;
}

}  // namespace

int* MiniSettings::Switch(std::string_view key) {
  if (key == "SHOWCODE") return &showCode;
  if (key == "SHOWSHINDEX") return &showShIndex;
  if (key == "SHOWSZINDEX") return &showSzIndex;
  if (key == "AUTOHIDE") return &autoHide;
  return nullptr;
}

void CMiniQuotes::SetStock(const StockList& list, const StockEntry31& stock, const QuoteRecord129& quote) {
  list_ = list;
  stock_ = stock;
  quote_ = quote;
}

void CMiniQuotes::RefreshIndexes(const MarketDirectory& directory) {
  // The quote is looked up by the key that GetIndexStock has just filled in; when that call fails,
  // the earlier quote stays.
  if (directory.GetIndexStock(kShIndexKind, shIndex_)) shQuote_ = directory.GetQuote(shIndex_.key);
  if (directory.GetIndexStock(kSzIndexKind, szIndex_)) szQuote_ = directory.GetQuote(szIndex_.key);
}

int CMiniQuotes::OnReply(const uint8_t* reply, size_t length) {
  // The length test must come before the type is read, and it also keeps the unsigned subtraction
  // below from wrapping.
  if (!reply || length < kRealtimeEntryOffset || ReadAt<uint16_t>(reply, kPacketTypeOffset) != HQ_REALTIME) return 0;
  // The count is taken as far as the reply holds records.
  const size_t held = (length - kRealtimeEntryOffset) / sizeof(QuotePushEntry);
  // A negative count is raised to 0 while still signed; converted first, it would become a huge
  // size_t.
  const size_t count = std::min<size_t>(std::max<int16_t>(ReadAt<int16_t>(reply, kRealtimeCountOffset), 0), held);
  int taken = 0;
  for (size_t i = 0; i < count; ++i) {
    const auto entry = ReadAt<QuotePushEntry>(reply, kRealtimeEntryOffset + i * sizeof(QuotePushEntry));
    // The first matching key wins, so one record never fills two quotes. A key repeated in the
    // reply counts each time, and its last record stays.
    if (StockKey::IsEqual(entry.key, stock_.key)) quote_ = entry.quote;
    else if (StockKey::IsEqual(entry.key, shIndex_.key)) shQuote_ = entry.quote;
    else if (StockKey::IsEqual(entry.key, szIndex_.key)) szQuote_ = entry.quote;
    else continue;
    ++taken;
  }
  return taken;
}

std::vector<uint8_t> CMiniQuotes::BuildRequest() const {
  const StockKey keys[] = {stock_.key, shIndex_.key, szIndex_.key};
  return BuildRealtimeRequest(keys);
}

std::vector<uint8_t> CMiniQuotes::BuildStoredReply() const {
  std::vector<uint8_t> reply;
  AppendValue(reply, uint16_t{0});
  AppendValue(reply, HQ_REALTIME);
  AppendValue(reply, int16_t{1});
  QuotePushEntry entry{};
  entry.key = stock_.key;
  entry.quote = quote_;
  AppendValue(reply, entry);
  return reply;
}

bool CMiniQuotes::Wheel(bool towardsUser) {
  if (towardsUser) list_.PageForward(1);
  else list_.PageBack(1);
  StockEntry31 current;
  if (!list_.GetCurrent(current)) return false;
  // Only the entry changes here; quote_ keeps its old values until SetStock or a matching reply
  // replaces them.
  stock_ = current;
  return true;
}

bool CMiniQuotes::HasStock() const {
  static const StockKey kNone{};
  return !StockKey::IsEqual(stock_.key, kNone);
}

std::vector<MiniPart> CMiniQuotes::BuildParts(const MiniSettings& settings) const {
  std::vector<MiniPart> parts;
  // The precision stops reading after six characters, so the code needs no terminator.
  if (settings.showCode) parts.push_back({Format("%.6s ", stock_.key.code), MiniTone::Code});
  parts.push_back(PriceAndChange(stock_, quote_));
  if (settings.showShIndex) parts.push_back(IndexPart(shQuote_));
  if (settings.showSzIndex) parts.push_back(IndexPart(szQuote_));
  return parts;
}

int CMiniQuotes::DragAlpha(int alpha, int dx) {
  return std::clamp(alpha + dx, MiniSettings::kMinAlpha, MiniSettings::kMaxAlpha);
}

}  // namespace shell
