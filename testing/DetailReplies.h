// Replies and quotes the tests of the detail tables, tick lists and quote
// board feed to their tables, over the small test market.
#pragma once

#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/records/QuoteRequests.h"
#include "testing/FakeFrame.h"
#include "testing/MarketTestImages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace detail_test {

using Bytes = std::vector<std::uint8_t>;

inline TickRecord26 Tick(int16_t minute, float price, float volume, float amount, float bid = 0, float ask = 0,
                         int32_t count = 0) {
  TickRecord26 t{};
  t.minute = minute;
  t.price = price;
  t.volume = volume;
  t.amount = amount;
  t.extra1.price = bid;
  t.extra2.price = ask;
  t.count = count;
  return t;
}

// A reply for the key: its records after a 16-bit count at countOffset.
template <typename Record>
Bytes KeyedReply(uint16_t type, const StockKey& key, std::size_t countOffset, const std::vector<Record>& records) {
  Bytes out;
  AppendValue(out, uint16_t{1});
  AppendValue(out, type);
  AppendValue(out, key);
  out.resize(countOffset);
  AppendValue(out, static_cast<int16_t>(records.size()));
  for (const Record& r : records) AppendValue(out, r);
  return out;
}

// A 29-byte HQ_KLINE request for the key's bars of the period.
inline Bytes BarRequest(const StockKey& key, uint8_t period) {
  return RequestBytes(MakeKLineRequest(key, period, 0, 0));
}

inline KLineBar Bar(uint32_t time, float close, float volume) {
  return KLineBar{time, close, close, close, close, volume, volume * close};
}

inline Bytes Push(const StockKey& key, const QuoteRecord129& quote, int16_t minute) {
  Bytes out;
  AppendValue(out, uint16_t{1});
  AppendValue(out, HQ_REALTIME);
  AppendValue(out, int16_t{1});
  QuotePushEntry entry{};
  entry.minuteIndex = minute;
  entry.key = key;
  entry.quote = quote;
  AppendValue(out, entry);
  return out;
}

inline QuoteRecord129 Quote(float last, float volume, float amount, int32_t trades = 0) {
  QuoteRecord129 q{};
  q.last = last;
  q.volume = volume;
  q.amount = amount;
  q.tradeCount = trades;
  return q;
}

// A frame whose directory holds the small test market (trading date
// 5 January 2024, sessions from 9:30).
struct MarketFrame {
  MarketFrame() {
    const Bytes image = market_test::SmallMarket();
    EXPECT_EQ(frame.directory.ApplyMarketInit(image.data(), image.size(), frame.programFolder),
              MarketInitResult::kRebuilt);
  }
  StockEntry31 Stock(uint8_t classCode, const char* code) const {
    return frame.directory.FindStockByKey(market_test::Key(0, classCode, code));
  }
  // Makes the directory's quote of the stock the given one.
  void SetQuote(const StockKey& key, const QuoteRecord129& quote) {
    const Bytes push = Push(key, quote, 0);
    EXPECT_TRUE(frame.directory.ApplyQuoteReply(push.data(), push.size()));
  }
  hollis::test::FakeFrame frame;
};

}  // namespace detail_test
