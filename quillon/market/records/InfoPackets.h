// The two information packets as the information views build and read
// them: the text request of one list entry, and the reply that carries the
// entry's text or web address.
//
// HQ_INFO_TEXT request, 22 bytes:
//   0 u16 serial, 2 u16 type 0x0B05, 4 u8 vendor (the entry's), 5 u8 kind,
//   6 StockKey (as far as the sender fills it), 14 i32 item id,
//   18 i32 the entry's number (its version stamp).
// HQ_INFO_TEXT reply, fields read here:
//   5 u8 kind, 6 StockKey, 14 i32 item id, 34 u8 content type (1 a web
//   address, 3 plain text), 35 u16 text offset, 37 i32 text length, data
//   from 41. A plain text starts at 41 plus the offset, a web address at 41.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/MarketRecords.h"

constexpr size_t kInfoPacketBytes = 22;
constexpr size_t kInfoPacketKind = 5;
constexpr size_t kInfoPacketKey = 6;
constexpr size_t kInfoPacketId = 14;
constexpr size_t kInfoPacketStamp = 18;
constexpr size_t kInfoPacketType = 34;
constexpr size_t kInfoPacketTextSkip = 35;
constexpr size_t kInfoPacketTextLength = 37;
constexpr size_t kInfoPacketData = 41;

// Content types of a text reply.
constexpr uint8_t kInfoWebAddress = 1;
constexpr uint8_t kInfoPlainText = 3;

// The texts a text pane shows while it waits or when nothing came.
inline constexpr char kInfoWaitText[] = "请求数据，请等待...";
inline constexpr char kInfoNoLocalText[] = "没有本地数据";
inline constexpr char kInfoNoServerText[] = "服务器上没有数据";

using InfoPacket = std::array<uint8_t, kInfoPacketBytes>;

// An HQ_INFO_INDEX request: vendor, kind and key, both dates zero.
InfoPacket MakeInfoIndexRequest(uint8_t vendor, uint8_t kind, const StockKey& key);
// The HQ_INFO_TEXT request of an entry; the serial is left 0.
InfoPacket MakeInfoTextRequest(const InfoIndexEntry& entry, uint8_t kind, const StockKey& key);

struct InfoTextReply {
  uint8_t kind = 0;
  StockKey key{};
  int32_t id = 0;
  uint8_t contentType = 0;
  // Raw bytes in the ANSI code page: the text, or the web address.
  std::string data;
};

// Reads a text reply; false when it is shorter than its head or its text
// (offset and length) does not lie inside the bytes received. A text
// length of 0 reads as an empty text.
bool ReadInfoTextReply(const uint8_t* reply, size_t length, InfoTextReply& out);
// The reply answers the pending request: same item id and same 8 key bytes.
bool AnswersInfoRequest(const InfoTextReply& reply, const InfoPacket& pending);
