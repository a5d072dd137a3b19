/*
 * Builds plain replies field by field, in wire order, for the encoder's tests and seed files.
 * Writer starts each with serial and type, and the Sample functions append the stock, the counts
 * and the records. Quotes are computed from position and minute alone, while ticks, minutes and
 * bars draw from one generator handed from call to call. The order of those calls is therefore
 * part of the result, and tests also pick replies by their position in the list.
 */
#include "sim/encoder/SampleReplies.h"

#include "testing/DemoMarket.h"
#include "testing/MarketTestImages.h"
#include "quillon/market/link/ReplyExpander.h"

#include <cstring>
#include <random>
#include <string>

namespace {

// Takes the type first but writes the serial first, as the replies have it.
struct Writer {
  std::vector<uint8_t> bytes;

  Writer(uint16_t type, uint16_t serial) {
    Put(serial);
    Put(type);
  }
  // The argument's type sets the width in the reply, which is why callers spell out uint16_t{0} or
  // cast their counts.
  template <typename T>
  void Put(const T& value) {
    AppendValue(bytes, value);
  }
};

// The code is six digits without a terminator, which holds for numbers from 0 to 399999.
StockKey SampleKey(uint8_t classCode, int number) {
  StockKey key{0, classCode, {}};
  const std::string code = std::to_string(600000 + number);
  std::memcpy(key.code, code.data(), 6);
  return key;
}

// Depends on i, the place in the key list, not on the stock's code: the same key at another place
// gets other prices. For i = 3 and minute = 5, base is 3000 + 111 = 3111, traded is 100 * 6 * 4 =
// 2400 and last is 3111 + 20 - 80 = 3051.
WireQuoteRecord184 SampleWireQuote(const StockKey& key, int i, int minute) {
  WireQuoteRecord184 wire{};
  const uint32_t base = 3000 + static_cast<uint32_t>(i * 37 % 20000);
  const int64_t traded = int64_t{100} * (minute + 1) * (i % 50 + 1);
  wire.index = static_cast<uint32_t>(minute);
  wire.prevClose = base;
  wire.open = base + 10;
  wire.high = base + 150;
  wire.low = base - 90;
  // Adds 0 to 199 and takes off 80, so last stays between base - 80 and base + 119, inside low and
  // high.
  wire.last = base + static_cast<uint32_t>(minute * (i % 7 + 1) % 200) - 80;
  wire.volume = traded;
  wire.amount = traded * wire.last / 1000;
  wire.tradeCount = minute * 3 + i;
  // traded is at least 100 * (minute + 1), so half of it plus minute stays below the whole volume
  // and leaves a sell side.
  wire.buyVolume = traded / 2 + minute;
  wire.lastVolume = 100 * (minute % 9 + 1);
  // An index gets its own volumes, counts and price at the kWireIndex offsets and returns before
  // the order book is written.
  if (key.classCode == 0) {
    auto* bytes = reinterpret_cast<uint8_t*>(&wire);
    const int64_t volumes[2] = {traded * 1000, traded / 3};
    const int32_t counts[3] = {400 + minute, 300 - minute, 12};
    std::memcpy(bytes + kWireIndexVolumeOffset, volumes, sizeof(volumes));
    std::memcpy(bytes + kWireIndexCountOffset, counts, sizeof(counts));
    WriteAt(bytes, kWireIndexPriceOffset, static_cast<int32_t>(wire.last) * 100);
    return wire;
  }
  for (uint32_t level = 0; level < 5; ++level) {
    wire.bid[level] = {wire.last - 10 * (level + 1), 100 * (level + 1 + minute % 3)};
    wire.ask[level] = {wire.last + 10 * level, 100 * (level + 2)};
  }
  // Every fifth quote carries a value here, so both the zero and the non-zero case are packed.
  wire.further = i % 5 == 0 ? 1250 : 0;
  return wire;
}

std::vector<uint8_t> SampleTicks(uint16_t type, const StockKey& key, int count, std::mt19937& random) {
  Writer out(type, 3);
  out.Put(key);
  if (type == HQ_TRACE) out.Put(uint16_t{0});
  out.Put(static_cast<uint16_t>(count));
  int64_t volume = 0;
  int32_t trades = 0;
  for (int j = 0; j < count; ++j) {
    const int32_t price = 10000 + static_cast<int32_t>(random() % 300);
    // Volume and trades are running totals and never fall. At most 60 * 4900 = 294000 shares, they
    // stay below 2^24 and a float holds them exactly, as it does the amount of about 3 million.
    volume += 100 * (random() % 50);
    trades += static_cast<int32_t>(random() % 4);
    TickRecord26 tick{};
    // Three ticks share a minute: ticks 0 to 2 are minute 0, tick 59 is minute 19.
    tick.minute = static_cast<int16_t>(j / 3);
    tick.price = PriceFromThousandths(price);
    tick.volume = static_cast<float>(volume);
    tick.amount = static_cast<float>(volume * price / 1000);
    // The class decides which view of extra1 and extra2 is filled: counts for an index, prices for
    // a stock, the second one negative to cover the sign.
    if (key.classCode == 0) {
      tick.extra1.index.count = static_cast<int16_t>(random() % 1000);
      tick.extra2.index.count = static_cast<int16_t>(random() % 1000);
    } else {
      tick.extra1.price = PriceFromThousandths(price - 10);
      tick.extra2.price = PriceFromThousandths(-price);
    }
    tick.count = trades;
    out.Put(tick);
  }
  return out.bytes;
}

std::vector<uint8_t> SampleMinutes(uint16_t type, const StockKey& key, int count, std::mt19937& random) {
  Writer out(type, 4);
  out.Put(key);
  // The two types differ between key and count: HQ_HISMINUTE has dates and two prices there,
  // HQ_MINUTE a single uint16_t.
  if (type == HQ_HISMINUTE) {
    out.Put(int32_t{20091217});
    out.Put(uint16_t{1});
    out.Put(int32_t{20091217});
    out.Put(PriceFromThousandths(10250));
    out.Put(PriceFromThousandths(10000));
  } else {
    out.Put(uint16_t{0});
  }
  out.Put(static_cast<uint16_t>(count));
  int64_t volume = 0;
  for (int j = 0; j < count; ++j) {
    volume += 100 * (random() % 80);
    MinuteRecord28 minute{};
    minute.price = PriceFromThousandths(10000 + static_cast<int32_t>(random() % 400));
    minute.volume = static_cast<float>(volume);
    // After 241 minutes this can reach 19,039,000, past 2^24, but a multiple of 1000 is also one
    // of 8 and so still fits a float exactly.
    minute.amount = static_cast<float>(volume * 10);
    minute.bidVolume = static_cast<float>(random() % 100000);
    minute.askVolume = static_cast<float>(random() % 100000);
    if (key.classCode == 0) {
      minute.extra20.counts.first = static_cast<int16_t>(random() % 900);
      minute.extra20.counts.second = static_cast<int16_t>(random() % 900);
      minute.extra24.indexValue = PriceFromThousandths(3000000 + static_cast<int32_t>(random() % 9000));
    } else {
      minute.extra20.value = static_cast<float>(random() % 500000);
      minute.extra24.value = static_cast<int32_t>(random() % 5000) - 2500;
    }
    out.Put(minute);
  }
  return out.bytes;
}

std::vector<uint8_t> SampleKLines(const StockKey& key, int count, std::mt19937& random) {
  Writer out(HQ_KLINE, 5);
  out.Put(key);
  out.Put(uint8_t{1});
  out.Put(int32_t{count + 100});
  out.Put(uint16_t{0});
  out.Put(uint16_t{0});
  out.Put(static_cast<uint16_t>(count));
  for (int j = 0; j < count; ++j) {
    const uint32_t open = 9000 + random() % 2000;
    KLineBar bar;
    bar.time = static_cast<uint32_t>(20090101 + j);
    bar.open = PriceFromThousandths(open);
    bar.high = PriceFromThousandths(open + random() % 300);
    bar.low = PriceFromThousandths(open - random() % 300);
    bar.close = PriceFromThousandths(open + random() % 100);
    // Large values are rounded to the nearest float, which at this size is still a whole number.
    bar.volume = static_cast<float>(100 * (random() % 1000000));
    bar.amount = static_cast<float>(random() % 100000000);
    out.Put(bar);
  }
  return out.bytes;
}

// Vendor 3, kind 1, the stock, then an item head (id, value, version,
// date, time).
Writer InfoReply(uint16_t type, uint16_t serial, const StockKey& key) {
  Writer out(type, serial);
  out.Put(uint8_t{3});
  out.Put(uint8_t{1});
  out.Put(key);
  return out;
}
void PutItemHead(Writer& out, int32_t id) {
  const int32_t fields[5] = {id, 7, 20091218, 20091218, 93000};
  out.Put(fields);
}

std::vector<uint8_t> SampleInfoIndex(const StockKey& key) {
  Writer out = InfoReply(HQ_INFO_INDEX, 6, key);
  // Covers an empty title, one with bytes above 0x7F and one of the full kInfoItemTitleSize. A
  // test computes byte offsets from the first being empty.
  const std::string titles[] = {"", "\xB9\xAB\xCB\xBE\xB9\xAB\xB8\xE6 2009", std::string(kInfoItemTitleSize, 'T')};
  out.Put(static_cast<int16_t>(std::size(titles)));
  int32_t id = 1000;
  for (const std::string& title : titles) {
    PutItemHead(out, id++);
    out.Put(static_cast<uint16_t>(title.size()));
    out.bytes.insert(out.bytes.end(), title.begin(), title.end());
  }
  return out.bytes;
}

std::vector<uint8_t> SampleInfoText(const StockKey& key) {
  Writer out = InfoReply(HQ_INFO_TEXT, 7, key);
  PutItemHead(out, 1001);
  out.Put(uint8_t{0});
  const std::string title = "Notice";
  std::string text;
  // Forty lines that differ only in their number give the LZ blocks something to shorten.
  for (int i = 0; i < 40; ++i) text += "The company's board announces line " + std::to_string(i) + ".\r\n";
  out.Put(static_cast<uint16_t>(title.size()));
  out.Put(static_cast<int32_t>(text.size()));
  out.bytes.insert(out.bytes.end(), title.begin(), title.end());
  out.bytes.insert(out.bytes.end(), text.begin(), text.end());
  return out.bytes;
}

// Market 0 of the demo market cut to its indices and first A shares: the
// demo's names and prices in an image small enough to cut at every length.
std::vector<uint8_t> SampleMarketInit(uint32_t seed) {
  const DemoMarket demo(seed);
  // Position in this list must equal the class code, because the loop below uses the code as the
  // index.
  std::vector<market_test::TestClass> classes = {{0, "指数", kIndexClassKind, {}}, {1, "A股", 0, {}}};
  for (const StockEntry31& stock : demo.GetStocks().GetStocks()) {
    if (stock.key.market != 0 || stock.key.classCode >= classes.size()) continue;
    std::vector<StockListEntry>& items = classes[stock.key.classCode].stocks;
    if (items.size() < 40) items.push_back(PackListEntry(stock));
  }
  return market_test::MarketInit(0, static_cast<int32_t>(seed), 20091218, classes);
}

}  // namespace

std::vector<StockKey> BuildSampleKeys(int count) {
  std::vector<StockKey> keys;
  for (int i = 0; i < count; ++i) keys.push_back(SampleKey(i < 10 ? 0 : 1, i));
  return keys;
}

std::vector<uint8_t> BuildSampleQuoteReply(const std::vector<StockKey>& keys, int minute, uint16_t serial) {
  Writer out(HQ_REALTIME, serial);
  out.Put(static_cast<uint16_t>(keys.size()));
  for (size_t i = 0; i < keys.size(); ++i) {
    QuotePushEntry entry;
    const WireQuoteRecord184 wire = SampleWireQuote(keys[i], static_cast<int>(i), minute);
    entry.minuteIndex = static_cast<int16_t>(minute);
    entry.key = keys[i];
    // The plain quote is made by converting a wire record, so the fields derived from others agree
    // with their sources.
    ConvertWireQuote(entry.quote, wire, keys[i].classCode);
    out.Put(entry);
  }
  return out.bytes;
}

std::vector<std::vector<uint8_t>> BuildSamplePlainReplies(uint32_t seed) {
  std::mt19937 random(seed);
  const StockKey stock = SampleKey(1, 0);
  const StockKey index = SampleKey(0, 1);
  // A braced list is evaluated left to right, so the draws from random come in a fixed order.
  // Inserting or moving an entry changes the bytes of the later random ones and the positions the
  // tests use (2 for ticks, 9 for the info index, last for the text).
  return {
      SampleMarketInit(seed),
      BuildSampleQuoteReply(BuildSampleKeys(30), 5),
      SampleTicks(HQ_TICKS, stock, 40, random),
      SampleTicks(HQ_TICKS, index, 20, random),
      SampleTicks(HQ_TRACE, stock, 60, random),
      SampleMinutes(HQ_MINUTE, stock, 241, random),
      SampleMinutes(HQ_MINUTE, index, 120, random),
      SampleMinutes(HQ_HISMINUTE, stock, 241, random),
      SampleKLines(stock, 80, random),
      SampleInfoIndex(stock),
      SampleInfoText(stock),
  };
}
