/*
 * Fills the packed requests that go to the quote server. Each builder starts from a zeroed record,
 * so the serial and reserved bytes are 0 unless set later, and then writes the type and its
 * arguments. Fixed-size requests come back as records, while those with a name or a key list come
 * back as finished byte vectors with the head in front. Fields are stored in the host's byte
 * order, so the little-endian layout relies on a little-endian machine.
 */
#include "quillon/market/records/QuoteRequests.h"

#include <limits>

namespace {

// Head, then each key in order.
std::vector<uint8_t> WithKeys(const void* head, size_t headSize, std::span<const StockKey> keys) {
  // Sized once for both copies: a 6-byte head and three 8-byte keys give 30 bytes.
  std::vector<uint8_t> out(headSize + keys.size() * sizeof(StockKey));
  std::memcpy(out.data(), head, headSize);
  // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!keys.empty()) std::memcpy(out.data() + headSize, keys.data(), keys.size() * sizeof(StockKey));
  return out;
}

}  // namespace

KLineRequest29 MakeKLineRequest(const StockKey& key, uint8_t period, int32_t held, uint16_t asked) {
  // The braces also clear the ten reserved bytes, which the layout wants as zeros.
  KLineRequest29 request{};
  request.head.type = HQ_KLINE;
  request.key = key;
  request.period = period;
  request.held = held;
  request.asked = asked;
  return request;
}

KLineDownloadRequest21 MakeKLineDownloadRequest(const StockKey& key, uint8_t period, int32_t firstDate,
                                                int32_t lastDate) {
  KLineDownloadRequest21 request{};
  request.head.type = HQ_KLINE_DOWNLOAD;
  request.key = key;
  request.period = period;
  request.firstDate = firstDate;
  request.lastDate = lastDate;
  return request;
}

// Both ex-rights types share this layout, so the caller's type goes in unchanged and unchecked.
ExRightsRequest16 MakeExRightsRequest(uint16_t type, const StockKey& key, int32_t stamp) {
  ExRightsRequest16 request{};
  request.head.type = type;
  request.key = key;
  request.stamp = stamp;
  return request;
}

// The layout is the same for index and text; only the type decides how first and second are read.
InfoRequest22 MakeInfoRequest(uint16_t type, uint8_t vendor, uint8_t kind, const StockKey& key, int32_t first,
                              int32_t second) {
  InfoRequest22 request{};
  request.head.type = type;
  request.vendor = vendor;
  request.kind = kind;
  request.key = key;
  request.first = first;
  request.second = second;
  return request;
}

FinanceRequest9 MakeFinanceRequest(uint8_t market, uint32_t checksum) {
  FinanceRequest9 request{};
  request.head.type = HQ_FINANCE;
  request.market = market;
  request.checksum = checksum;
  return request;
}

MarketInitRequest9 MakeMarketInitRequest(uint8_t market) {
  MarketInitRequest9 request{};
  request.head.type = HQ_MARKET_INIT;
  request.market = market;
  return request;
}

ReadyRequest6 MakeReadyRequest() {
  ReadyRequest6 request{};
  request.head.type = HQ_READY;
  request.ready = 1;
  return request;
}

// The initialisers follow the field order: serial, then type.
HqPacketHead MakeBeginRequest() { return HqPacketHead{0, HQ_BEGIN}; }

std::vector<uint8_t> BuildFileRequest(int32_t stamp, std::string_view name) {
  FileRequestHead8 head{};
  head.head.type = HQ_FILE;
  head.stamp = stamp;
  // The extra zero-filled byte becomes the name's NUL. A 14-character name gives 8 + 14 + 1 = 23
  // bytes.
  std::vector<uint8_t> out(sizeof head + name.size() + 1, 0);
  std::memcpy(out.data(), &head, sizeof head);
  if (!name.empty()) std::memcpy(out.data() + sizeof head, name.data(), name.size());
  return out;
}

std::vector<uint8_t> BuildRealtimeRequest(std::span<const StockKey> keys) {
  // 65535 keys still fit the 16-bit count; 65536 would be cast to 0 with all the keys behind it.
  // An empty result therefore means refusal, whereas an empty list still yields the 6-byte head.
  if (keys.size() > std::numeric_limits<uint16_t>::max()) return {};
  RealtimeRequestHead6 head{};
  head.head.type = HQ_REALTIME;
  head.count = static_cast<uint16_t>(keys.size());
  return WithKeys(&head, sizeof head, keys);
}

SortMarketRequest10 MakeSortMarketRequest(uint8_t market, uint8_t classCode, uint16_t offset, uint16_t width) {
  SortMarketRequest10 request{};
  request.head.type = HQ_SORT_MARKET;
  request.market = market;
  request.classCode = classCode;
  request.offset = offset;
  request.width = width;
  return request;
}

std::vector<uint8_t> BuildSortListRequest(uint16_t offset, uint16_t width, std::span<const StockKey> keys) {
  // Same limit as in BuildRealtimeRequest, checked before the cast below.
  if (keys.size() > std::numeric_limits<uint16_t>::max()) return {};
  SortListRequestHead10 head{};
  head.head.type = HQ_SORT_LIST;
  head.offset = offset;
  head.width = width;
  head.count = static_cast<uint16_t>(keys.size());
  return WithKeys(&head, sizeof head, keys);
}
