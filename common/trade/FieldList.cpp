/*
 * Builds the field-list request in three steps, each resting on the one before: a value is rid of
 * separators, names and values are joined into one text, and the text is placed behind the copied
 * request head with its length and field count. A refusal in an early step comes out of the last
 * one as nullopt, so the caller gets a whole request or none.
 */
#include "common/trade/FieldList.h"

#include <cstring>

#include "platform/ByteOrder.h"

namespace trade {

std::optional<std::string> ReplaceFieldSeparators(std::string_view gb2312) {
  std::string value(gb2312);
  for (size_t i = 0; i < value.size(); ++i) {
    // char may be signed: without the cast a byte such as 0x81 would be negative and would not be
    // seen as a lead byte.
    const auto byte = static_cast<uint8_t>(value[i]);
    // A lead byte takes the next byte with it.
    if (byte >= 0x81 && byte != 0xFF && i + 1 < value.size()) {
      if (value[i + 1] == '|') return std::nullopt;
      ++i;
    } else if (value[i] == '|') {
      value[i] = 'T';
    }
  }
  return value;
}

std::optional<std::string> FieldListText(std::span<const RequestFieldDef> fields,
                                         std::span<const std::string> values) {
  if (values.size() != fields.size()) return std::nullopt;
  std::string text;
  for (const RequestFieldDef& field : fields) text.append(field.name).append("|");
  for (const std::string& value : values) {
    const std::optional<std::string> replaced = ReplaceFieldSeparators(value);
    if (!replaced) return std::nullopt;
    text.append(*replaced).append("|");
  }
  return text;
}

std::optional<std::vector<uint8_t>> FieldListRequestBytes(const TradeRequest& head,
                                                          std::span<const RequestFieldDef> fields,
                                                          std::span<const std::string> values) {
  const std::optional<std::string> text = FieldListText(fields, values);
  if (!text || kFieldListTextOffset + text->size() + 1 > kFieldListRequestSize) return std::nullopt;
  // The zero fill also supplies the text's NUL, since the text ends 88 bytes before the buffer
  // does.
  std::vector<uint8_t> bytes(kTradeRequestSize + text->size(), 0);
  std::memcpy(bytes.data(), &head, kFieldListHeadSize);
  platform::StoreLE<int32_t>(bytes.data() + kFieldListLengthOffset, static_cast<int32_t>(text->size()));
  platform::StoreLE<int32_t>(bytes.data() + kFieldListCountOffset, static_cast<int32_t>(fields.size()));
  std::memcpy(bytes.data() + kFieldListTextOffset, text->data(), text->size());
  return bytes;
}

}  // namespace trade
