/*
 * Turns one request body from a quote client into the reply bodies of the demo market.
 * AnswerDemoRequest reads serial and type from the packet head and passes the body to the helper
 * for that type, here or in the history, intraday and finance code. Each helper here checks the
 * lengths and fields it depends on and returns a list of bodies, and an empty list means no
 * answer. Replies start in one of two ways: with a head carrying a serial, or with the request's
 * own bytes echoed. Of the helpers here, only AnswerRealtime takes the market as non-const,
 * because it may move the minute on.
 */
#include "sim/HqDemoReplies.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/CodePage.h"
#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/records/QuoteRequests.h"
#include "sim/HqDemoFinance.h"
#include "sim/HqDemoIntraday.h"
#include "sim/HqRanking.h"

namespace hqsim {
namespace {

// Grows the body when the value would end past it and never shrinks it; a gap left before the
// offset is filled with zeros. Fields can therefore be written in any order.
template <typename T>
void Put(Body& out, size_t offset, const T& value) {
  if (out.size() < offset + sizeof(T)) out.resize(offset + sizeof(T));
  WriteAt(out.data(), offset, value);
}

Body Head(uint16_t serial, uint16_t type) {
  Body out;
  Put(out, 0, serial);
  Put(out, 2, type);
  return out;
}

// The first body is a bare head that returns the request's serial; the vendor push and the stamps
// carry serial 0, since they answer no request.
std::vector<Body> AnswerBegin(const DemoMarket& market, uint16_t serial) {
  // The vendor goes first, so that the stamps after it make the vendor's
  // information folders at once.
  std::vector<Body> out{Head(serial, HQ_BEGIN), BuildDemoInfoVendors()};
  out.push_back(BuildDemoMarketStamp(market, 0));
  out.push_back(BuildDemoMarketStamp(market, 1));
  out.push_back(market.BuildBlockTable());
  return out;
}

std::vector<Body> AnswerMarketInit(const DemoMarket& market, uint16_t serial, const uint8_t* body,
                                   size_t size) {
  if (size < 5) return {};
  // Works on a copy, because the serial is written over its first two bytes and the next requester
  // needs its own.
  Body image = market.GetMarketInit(body[4]);
  if (image.empty()) return {};
  Put(image, 0, serial);
  return {image};
}

std::vector<Body> AnswerRealtime(DemoMarket& market, uint16_t serial, const uint8_t* body, size_t size, bool move) {
  RealtimeRequestHead6 head{};
  if (!ReadRequest(body, size, head)) return {};
  const size_t count = head.count;
  // Relies on ReadRequest having refused a body shorter than the head, as the unsigned subtraction
  // would otherwise wrap to a huge number. With two keys announced and 3 bytes left after the
  // head, the request is dropped.
  if (size - sizeof head < count * sizeof(StockKey)) return {};
  std::vector<StockKey> keys(count);
  // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (count > 0) std::memcpy(keys.data(), body + sizeof head, count * sizeof(StockKey));
  // Comes after the length checks, so a malformed request leaves the minute alone, and before the
  // reply is built, so the reply shows the new minute.
  if (move) market.Advance();
  return {market.BuildRealtimeReply(keys, serial)};
}

// A field a sort may ask for: inside the quote record and not empty.
bool SortFieldFits(uint16_t offset, uint16_t width) {
  // The field must end within the record: if that is 129 bytes, offset 125 with width 4 just fits,
  // and offset 127 with width 4 is refused.
  return width > 0 && size_t{offset} + width <= sizeof(QuoteRecord129);
}

// Copies raw bytes, so any width works whatever the field's type. There is no bounds check here:
// callers must have passed SortFieldFits first.
void AppendField(Body& out, const QuoteRecord129& quote, uint16_t offset, uint16_t width) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&quote);
  out.insert(out.end(), bytes + offset, bytes + offset + width);
}

// HQ_SORT_MARKET: the request's 10 bytes echoed, then the field of every
// stock of the market's class in the class's order.
std::vector<Body> AnswerSortMarket(const DemoMarket& market, const uint8_t* body, size_t size) {
  SortMarketRequest10 request{};
  if (!ReadRequest(body, size, request) || !SortFieldFits(request.offset, request.width)) return {};
  Body out(body, body + sizeof request);
  const StockTable& stocks = market.GetStocks();
  for (int i = 0; i < stocks.GetCount(); ++i) {
    StockEntry31 stock;
    stocks.GetStock(stock, i);
    // The reply holds neither keys nor a count, so the requester can match values to stocks only
    // by position. Changing the order or the filter here would give stocks each other's values.
    if (stock.key.market != request.market || stock.key.classCode != request.classCode) continue;
    QuoteRecord129 quote;
    stocks.GetQuote(quote, i);
    AppendField(out, quote, request.offset, request.width);
  }
  return {out};
}

// HQ_SORT_LIST: the request echoed (head and keys), then the field of each
// key in order; an unknown key gets zeros.
std::vector<Body> AnswerSortList(const DemoMarket& market, const uint8_t* body, size_t size) {
  SortListRequestHead10 head{};
  if (!ReadRequest(body, size, head)) return {};
  const size_t count = head.count;
  // Must precede the echo below, which copies all the announced keys out of the request.
  if (!SortFieldFits(head.offset, head.width) || size - sizeof head < count * sizeof(StockKey)) return {};
  Body out(body, body + sizeof head + count * sizeof(StockKey));
  for (size_t i = 0; i < count; ++i) {
    // A new zeroed entry for each key keeps one key's values from reaching the next. The lookup's
    // result is ignored on purpose: every key must add its field, or the later values would move
    // up a place.
    QuotePushEntry entry{};
    market.GetPushEntry(ReadAt<StockKey>(body, sizeof head + i * sizeof(StockKey)), entry);
    AppendField(out, entry.quote, head.offset, head.width);
  }
  return {out};
}

// HQ_MARKET_STATUS: the market's bid and ask totals and its shares up, down
// and unchanged at the current minute, without entries; unknown markets go
// unanswered.
std::vector<Body> AnswerMarketStatus(const DemoMarket& market, uint16_t serial, const uint8_t* body, size_t size) {
  if (size < 5 || market.GetMarketInit(body[4]).empty()) return {};
  const int minute = market.GetMinuteIndex();
  // The minute index is negative until the market first moves; the totals then come from an empty
  // Breadth.
  const DemoMarket::Breadth breadth = minute >= 0 ? market.GetBreadth(body[4], minute) : DemoMarket::Breadth{};
  Body out = Head(serial, HQ_MARKET_STATUS);
  out.push_back(body[4]);
  AppendValue(out, breadth.bidVolume);
  AppendValue(out, breadth.askVolume);
  AppendValue(out, static_cast<int16_t>(breadth.advancing));
  AppendValue(out, static_cast<int16_t>(breadth.declining));
  // Unchanged shares are what remains: of 100 stocks with 40 up and 35 down, 25 are sent.
  AppendValue(out, static_cast<int16_t>(breadth.stockCount - breadth.advancing - breadth.declining));
  AppendValue(out, int16_t{0});
  return {out};
}

// The (market, class) pairs that make up block `classCode` of the block
// push; empty for an unknown block.
std::vector<std::pair<uint8_t, uint8_t>> BlockMembers(const DemoMarket& market, uint8_t classCode) {
  constexpr size_t kBlocksOffset = 25;  // head, market, name, count
  const Body push = market.BuildBlockTable();
  if (push.size() < kBlocksOffset) return {};
  // A negative count is taken as no blocks; cast directly to size_t it would become enormous.
  const size_t blocks = static_cast<size_t>(std::max<int16_t>(ReadAt<int16_t>(push.data(), kBlocksOffset - 2), 0));
  const size_t members = kBlocksOffset + blocks * sizeof(BlockRecord23);
  std::vector<std::pair<uint8_t, uint8_t>> out;
  for (size_t b = 0; b < blocks && members <= push.size(); ++b) {
    const auto block = ReadAt<BlockRecord23>(push.data(), kBlocksOffset + b * sizeof(BlockRecord23));
    if (block.classCode != classCode || block.firstMember < 0 || block.memberCount < 0) continue;
    // Members are byte pairs in one list shared by all blocks, placed after the last block record.
    // A block with firstMember 4 and memberCount 2 takes the pairs 8 and 10 bytes into that list.
    // Pairs past the end of the push are left out.
    for (int m = block.firstMember; m < block.firstMember + block.memberCount; ++m) {
      const size_t at = members + static_cast<size_t>(m) * 2;
      if (at + 2 <= push.size()) out.emplace_back(push[at], push[at + 1]);
    }
  }
  return out;
}

// What the ranking reads of one demo stock; the price five minutes ago
// comes from the day's minutes the demo market serves.
RankQuote DemoRankQuote(const DemoMarket& market, const StockEntry31& stock, const QuoteRecord129& q) {
  RankQuote r;
  r.last = q.last;
  r.prevClose = q.prevClose;
  r.high = q.high;
  r.low = q.low;
  r.volume = q.volume;
  r.amount = q.amount;
  // An index has no order book: its layout carries the bid and ask totals
  // of its stocks in the place of the second bid level.
  const DemoMarket::BookTotals book = DemoMarket::GetBookTotals(stock, q);
  r.bidVolume = book.bid;
  r.askVolume = book.ask;
  // Minutes traded so far, at least 1 even before the market opens. At minute index 29 it is 30,
  // and the volume base is 30 times the stock's reference volume.
  const int minutes = std::max(market.GetMinuteIndex(), 0) + 1;
  r.volumeBase = stock.volumeRefer * static_cast<float>(minutes);
  std::vector<MinuteRecord28> day;
  // The last element is the current minute, so the sixth from the end lies five minutes back: with
  // 30 minutes, day[24] against day[29]. The first test also avoids building the minutes while
  // there are too few.
  if (minutes > 5 && DemoTodayMinutes(market, stock.key, day) && day.size() > 5) r.price5Ago = day[day.size() - 6].price;
  return r;
}

// HQ_RANK_MARKET and HQ_RANK_BLOCK: the request's 8 bytes echoed, then the
// nine lists of `rows` entries each; a list with fewer stocks is filled
// with empty entries.
std::vector<Body> AnswerRank(const DemoMarket& market, uint16_t type, const uint8_t* body, size_t size) {
  constexpr int kMaxRows = 100;
  if (size < sizeof(RankRequest)) return {};
  const auto request = ReadAt<RankRequest>(body, 0);
  // The limit bounds the reply, which always carries the full number of rows for each list.
  if (request.rows == 0 || request.rows > kMaxRows) return {};
  std::vector<std::pair<uint8_t, uint8_t>> classes{{request.market, request.classCode}};
  // An unknown block leaves no classes, so no stock is chosen, yet a reply of full length still
  // goes out.
  if (type == HQ_RANK_BLOCK) classes = BlockMembers(market, request.classCode);
  const StockTable& stocks = market.GetStocks();
  // The two vectors run in parallel. A pick's index counts within quotes, not within the stock
  // table: if chosen is {4, 9}, index 1 means quotes[1] and stock 9 of the table. Both must be
  // extended together.
  std::vector<int> chosen;
  std::vector<RankQuote> quotes;
  for (int i = 0; i < stocks.GetCount(); ++i) {
    StockEntry31 stock;
    stocks.GetStock(stock, i);
    if (std::find(classes.begin(), classes.end(), std::make_pair(stock.key.market, stock.key.classCode)) == classes.end())
      continue;
    QuoteRecord129 quote;
    stocks.GetQuote(quote, i);
    chosen.push_back(i);
    quotes.push_back(DemoRankQuote(market, stock, quote));
  }
  const RankLists lists = RankStocks(quotes, request.rows);
  Body out(body, body + sizeof(RankRequest));
  for (const std::vector<RankPick>& list : lists) {
    // Runs to the requested rows, not the list's length, so each list starts at a fixed place:
    // with 10 rows, the third begins after 20 entries.
    for (size_t row = 0; row < request.rows; ++row) {
      StockEntry31 stock;
      float value = 0;
      if (row < list.size()) {
        stocks.GetStock(stock, chosen[static_cast<size_t>(list[row].index)]);
        value = list[row].value;
      }
      const float price = row < list.size() ? quotes[static_cast<size_t>(list[row].index)].last : 0;
      // A block can mix markets and classes, so its entries name both. In a market ranking the
      // echoed request already gives them, and the code is enough.
      if (type == HQ_RANK_BLOCK) {
        RankBlockEntry16 entry{stock.key.market, stock.key.classCode, {}, price, value};
        std::memcpy(entry.code, stock.key.code, sizeof(entry.code));
        AppendValue(out, entry);
      } else {
        RankEntry14 entry{{}, price, value};
        std::memcpy(entry.code, stock.key.code, sizeof(entry.code));
        AppendValue(out, entry);
      }
    }
  }
  return {out};
}

}  // namespace

Body BuildDemoLoginAnswer(const DemoMarket& market) {
  Body out = Head(0, HQ_LOGIN);
  Put(out, 4, DemoTradeDate(market));
  out.resize(14);
  return out;
}

Body BuildDemoInfoVendors() {
  Body out = Head(0, HQ_INFO_VENDOR);
  Put(out, 4, int16_t{1});
  out.resize(kInfoListRecordOffset + kInfoVendorRecordSize);
  out[kInfoListRecordOffset] = kDemoInfoVendor;
  const std::string name = platform::Utf8ToAnsi("演示资讯");
  // The name follows the vendor's id byte without a terminator of its own; the zeros from the
  // resize end it. The copy checks no length, so a new name must fit the rest of the record.
  std::copy(name.begin(), name.end(), out.begin() + kInfoListRecordOffset + 1);
  return out;
}

Body BuildDemoMarketStamp(const DemoMarket& market, int marketId) {
  const std::vector<uint8_t>& image = market.GetMarketInit(marketId);
  Body out = Head(0, HQ_MARKET_STAMP);
  out.resize(18);
  out[4] = static_cast<uint8_t>(marketId);
  // Without an initialisation image long enough to hold the date, the push still goes out, with
  // the stamp, flag and date all zero.
  if (image.size() >= kMarketInitDateOffset + 4) {
    Put(out, 9, ReadAt<int32_t>(image.data(), kMarketInitStampOffset));
    out[13] = 1;
    Put(out, 14, ReadAt<int32_t>(image.data(), kMarketInitDateOffset));
  }
  return out;
}

std::vector<Body> AnswerDemoRequest(DemoMarket& market, const uint8_t* body, size_t size, bool move) {
  // Covers the reads of serial and type below; anything beyond the head is for the chosen helper
  // to check.
  if (size < sizeof(HqPacketHead)) return {};
  const uint16_t serial = ReadAt<uint16_t>(body, 0);
  switch (ReadAt<uint16_t>(body, 2)) {
    case HQ_BEGIN:
      return AnswerBegin(market, serial);
    case HQ_MARKET_INIT:
      return AnswerMarketInit(market, serial, body, size);
    case HQ_REALTIME:
      return AnswerRealtime(market, serial, body, size, move);
    case HQ_KLINE:
      return AnswerDemoKLine(market, body, size);
    case HQ_EXRIGHTS_EX:
      return AnswerDemoExRights(market, body, size);
    case HQ_KLINE_DOWNLOAD:
      return AnswerDemoKLineDownload(market, body, size);
    case HQ_MINUTE:
      return AnswerDemoMinute(market, body, size);
    case HQ_HISMINUTE:
      return AnswerDemoHisMinute(market, body, size);
    case HQ_TICKS:
    case HQ_TRACE:
      return AnswerDemoTicks(market, body, size);
    case HQ_INFO_INDEX:
      return AnswerDemoInfoIndex(market, body, size);
    case HQ_INFO_TEXT:
      return AnswerDemoInfoText(market, body, size);
    case HQ_SORT_MARKET:
      return AnswerSortMarket(market, body, size);
    case HQ_SORT_LIST:
      return AnswerSortList(market, body, size);
    case HQ_MARKET_STATUS:
      return AnswerMarketStatus(market, serial, body, size);
    case HQ_FINANCE:
      return AnswerDemoFinance(market, body, size);
    case HQ_RANK_MARKET:
    case HQ_RANK_BLOCK:
      // Both rankings share one function, which needs the type to choose the stocks and the entry
      // layout.
      return AnswerRank(market, ReadAt<uint16_t>(body, 2), body, size);
    default:
      return {};
  }
}

}  // namespace hqsim
