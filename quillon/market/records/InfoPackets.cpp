/*
 * Builds the 22-byte information requests and takes text replies apart by fixed offsets. Both
 * requests go through MakeInfoRequest and ToPacket, and the sent packet is later what
 * AnswersInfoRequest holds a reply against.
 */
#include "quillon/market/records/InfoPackets.h"

#include <cstring>

#include "quillon/market/records/QuoteRequests.h"

namespace {

static_assert(sizeof(InfoRequest22) == kInfoPacketBytes);

InfoPacket ToPacket(const InfoRequest22& request) {
  InfoPacket packet{};
  std::memcpy(packet.data(), &request, sizeof request);
  return packet;
}

}  // namespace

InfoPacket MakeInfoIndexRequest(uint8_t vendor, uint8_t kind, const StockKey& key) {
  return ToPacket(MakeInfoRequest(HQ_INFO_INDEX, vendor, kind, key, 0, 0));
}

InfoPacket MakeInfoTextRequest(const InfoIndexEntry& entry, uint8_t kind, const StockKey& key) {
  return ToPacket(MakeInfoRequest(HQ_INFO_TEXT, entry.vendor, kind, key, entry.id, entry.version));
}

bool ReadInfoTextReply(const uint8_t* reply, size_t length, InfoTextReply& out) {
  // The whole head must be present before any field is read; this also keeps the subtraction for
  // held from wrapping.
  if (!reply || length < kInfoPacketData) return false;
  out.kind = reply[kInfoPacketKind];
  out.key = ReadAt<StockKey>(reply, kInfoPacketKey);
  out.id = ReadAt<int32_t>(reply, kInfoPacketId);
  out.contentType = reply[kInfoPacketType];
  // A refused reply can still have changed out, so its fields count only after a true result.
  out.data.clear();
  const int32_t textLength = ReadAt<int32_t>(reply, kInfoPacketTextLength);
  if (textLength == 0) return true;
  // A web address starts right at the data; a text after the title.
  const size_t skip = out.contentType == kInfoWebAddress ? 0 : ReadAt<uint16_t>(reply, kInfoPacketTextSkip);
  const size_t held = length - kInfoPacketData;
  // The order matters: the sign is tested before the cast, and skip before held - skip. With 9
  // data bytes and skip 5, a length of 4 just fits.
  if (textLength < 0 || skip > held || static_cast<size_t>(textLength) > held - skip) return false;
  out.data.assign(reinterpret_cast<const char*>(reply) + kInfoPacketData + skip, static_cast<size_t>(textLength));
  return true;
}

// Kind and version are not compared, so a reply differing only there still matches.
bool AnswersInfoRequest(const InfoTextReply& reply, const InfoPacket& pending) {
  return reply.id == ReadAt<int32_t>(pending.data(), kInfoPacketId) &&
         std::memcmp(&reply.key, pending.data() + kInfoPacketKey, sizeof(StockKey)) == 0;
}
