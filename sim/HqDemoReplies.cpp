#include "sim/HqDemoReplies.h"

#include <cstring>

#include "quillon/market/records/QuoteProtocol.h"
#include "sim/HqDemoIntraday.h"

namespace hqsim {
namespace {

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

std::vector<Body> AnswerBegin(const DemoMarket& market, uint16_t serial) {
  std::vector<Body> out{Head(serial, HQ_BEGIN)};
  out.push_back(BuildDemoMarketStamp(market, 0));
  out.push_back(BuildDemoMarketStamp(market, 1));
  out.push_back(market.BuildBlockTable());
  return out;
}

std::vector<Body> AnswerMarketInit(const DemoMarket& market, uint16_t serial, const uint8_t* body,
                                   size_t size) {
  if (size < 5) return {};
  Body image = market.GetMarketInit(body[4]);
  if (image.empty()) return {};
  Put(image, 0, serial);
  return {image};
}

std::vector<Body> AnswerRealtime(DemoMarket& market, uint16_t serial, const uint8_t* body, size_t size) {
  if (size < 6) return {};
  const size_t count = ReadAt<uint16_t>(body, 4);
  if (size - 6 < count * sizeof(StockKey)) return {};
  std::vector<StockKey> keys(count);
  if (count > 0) std::memcpy(keys.data(), body + 6, count * sizeof(StockKey));
  market.Advance();
  return {market.BuildRealtimeReply(keys, serial)};
}

// A field a sort may ask for: inside the quote record and not empty.
bool SortFieldFits(uint16_t offset, uint16_t width) {
  return width > 0 && size_t{offset} + width <= sizeof(QuoteRecord129);
}

void AppendField(Body& out, const QuoteRecord129& quote, uint16_t offset, uint16_t width) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&quote);
  out.insert(out.end(), bytes + offset, bytes + offset + width);
}

// HQ_SORT_MARKET: the request's 10 bytes echoed, then the field of every
// stock of the market's class in the class's order.
std::vector<Body> AnswerSortMarket(const DemoMarket& market, const uint8_t* body, size_t size) {
  if (size < 10) return {};
  const uint16_t offset = ReadAt<uint16_t>(body, 6), width = ReadAt<uint16_t>(body, 8);
  if (!SortFieldFits(offset, width)) return {};
  Body out(body, body + 10);
  const StockTable& stocks = market.GetStocks();
  for (int i = 0; i < stocks.GetCount(); ++i) {
    StockEntry31 stock;
    stocks.GetStock(stock, i);
    if (stock.key.market != body[4] || stock.key.classCode != body[5]) continue;
    QuoteRecord129 quote;
    stocks.GetQuote(quote, i);
    AppendField(out, quote, offset, width);
  }
  return {out};
}

// HQ_SORT_LIST: the request echoed (head and keys), then the field of each
// key in order; an unknown key gets zeros.
std::vector<Body> AnswerSortList(const DemoMarket& market, const uint8_t* body, size_t size) {
  if (size < 10) return {};
  const uint16_t offset = ReadAt<uint16_t>(body, 4), width = ReadAt<uint16_t>(body, 6);
  const size_t count = ReadAt<uint16_t>(body, 8);
  if (!SortFieldFits(offset, width) || size - 10 < count * sizeof(StockKey)) return {};
  Body out(body, body + 10 + count * sizeof(StockKey));
  for (size_t i = 0; i < count; ++i) {
    QuotePushEntry entry{};
    market.GetPushEntry(ReadAt<StockKey>(body, 10 + i * sizeof(StockKey)), entry);
    AppendField(out, entry.quote, offset, width);
  }
  return {out};
}

// HQ_MARKET_STATUS: the market's bid and ask totals and its shares up, down
// and unchanged at the current minute, without entries; unknown markets go
// unanswered.
std::vector<Body> AnswerMarketStatus(const DemoMarket& market, uint16_t serial, const uint8_t* body, size_t size) {
  if (size < 5 || market.GetMarketInit(body[4]).empty()) return {};
  const int minute = market.GetMinuteIndex();
  const DemoMarket::Breadth breadth = minute >= 0 ? market.GetBreadth(body[4], minute) : DemoMarket::Breadth{};
  Body out = Head(serial, HQ_MARKET_STATUS);
  out.push_back(body[4]);
  AppendValue(out, breadth.bidVolume);
  AppendValue(out, breadth.askVolume);
  AppendValue(out, static_cast<int16_t>(breadth.advancing));
  AppendValue(out, static_cast<int16_t>(breadth.declining));
  AppendValue(out, static_cast<int16_t>(breadth.stockCount - breadth.advancing - breadth.declining));
  AppendValue(out, int16_t{0});
  return {out};
}

}  // namespace

Body BuildDemoLoginAnswer(const DemoMarket& market) {
  Body out = Head(0, HQ_LOGIN);
  Put(out, 4, DemoTradeDate(market));
  out.resize(14);
  return out;
}

Body BuildDemoMarketStamp(const DemoMarket& market, int marketId) {
  const std::vector<uint8_t>& image = market.GetMarketInit(marketId);
  Body out = Head(0, HQ_MARKET_STAMP);
  out.resize(18);
  out[4] = static_cast<uint8_t>(marketId);
  if (image.size() >= kMarketInitDateOffset + 4) {
    Put(out, 9, ReadAt<int32_t>(image.data(), kMarketInitStampOffset));
    out[13] = 1;
    Put(out, 14, ReadAt<int32_t>(image.data(), kMarketInitDateOffset));
  }
  return out;
}

std::vector<Body> AnswerDemoRequest(DemoMarket& market, const uint8_t* body, size_t size) {
  if (size < sizeof(HqPacketHead)) return {};
  const uint16_t serial = ReadAt<uint16_t>(body, 0);
  switch (ReadAt<uint16_t>(body, 2)) {
    case HQ_BEGIN:
      return AnswerBegin(market, serial);
    case HQ_MARKET_INIT:
      return AnswerMarketInit(market, serial, body, size);
    case HQ_REALTIME:
      return AnswerRealtime(market, serial, body, size);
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
    default:
      return {};
  }
}

}  // namespace hqsim
