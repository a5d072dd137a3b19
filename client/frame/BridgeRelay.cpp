/*
 * Classifies a raw bridge record by its leading little-endian 32-bit value and returns that type,
 * or 0 when the size does not suit it.
 */
#include "client/frame/BridgeRelay.h"

#include "platform/ByteOrder.h"

namespace frame {

uint32_t BridgeRecordType(std::span<const uint8_t> record) {
  if (record.size() < sizeof(uint32_t)) return 0;
  const uint32_t type = platform::LoadLE<uint32_t>(record.data());
  size_t needed = 0;  // 0: the type alone is enough
  switch (type) {
    case JY_TEST:
    case JY_ACCOUNTS:
    case JY_SHOW: break;
    case JY_BUY:
    case JY_SELL:
    case JY_PRICE: needed = kBridgeOrderRecordSize; break;
    case JY_POSITION: needed = kBridgePositionRecordSize; break;
    case JY_PEER: needed = kBridgePeerRecordSize; break;
    default: return 0;
  }
  // A fixed size must match exactly: a JY_PEER record of 12 bytes gives 0, just like one of 4.
  return needed == 0 || record.size() == needed ? type : 0;
}

}  // namespace frame
