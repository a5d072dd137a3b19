/*
 * Reads the fields of one answer straight from its bytes at the header's offsets. The fixed
 * offsets and the row arithmetic rely on IsValid having been checked first. Row takes its bound
 * from RowCount, so both agree on which rows exist.
 */
#include "common/TradeRequest.h"

#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstddef>

// For other codes byte 44 may be data: in a buy answer for 600010 it is the security code's fifth
// digit, '1'.
bool IsMultiPartCode(uint8_t code) {
  switch (code) {
    case 0x01: case 0x02: case 0x04: case 0x05: case 0x06: case 0x07:
    case 0x0A: case 0x0B: case 0x0C: case 0x0F: case 0x15: case 0x16: case 0x19:
    case '+': case '4': case '5': case '6': case '7': case '8':
    case 'G': case 'N': case 'O': case 'm':
    case 'o': case 'p': case 'q': case 'r': case 's':
      return true;
    default:
      return false;
  }
}

uint16_t TradeAnswer::Status() const {
  return platform::LoadLE<uint16_t>(bytes_.data() + offsetof(TradeAnswerHeader, status));
}

std::string TradeAnswer::Message() const {
  auto text = bytes_.subspan(kTradeAnswerMessageOffset);
  auto end = std::find(text.begin(), text.end(), uint8_t{0});
  return std::string(text.begin(), end);
}

uint32_t TradeAnswer::RowCount(size_t rowSize) const {
  // The count is a signed int32 on the wire.
  const int32_t stated = platform::LoadLE<int32_t>(bytes_.data() + offsetof(TradeAnswerHeader, rowCount));
  if (rowSize == 0 || stated <= 0) return 0;
  // Division drops a partial row: 2 rows and 10 bytes held give 2, even when 5 are stated.
  size_t held = (bytes_.size() - kTradeAnswerRowsOffset) / rowSize;
  return uint32_t(std::min<size_t>(size_t(stated), held));
}

std::span<const uint8_t> TradeAnswer::Row(uint32_t index, size_t rowSize) const {
  if (index >= RowCount(rowSize)) return {};
  return bytes_.subspan(kTradeAnswerRowsOffset + size_t(index) * rowSize, rowSize);
}
