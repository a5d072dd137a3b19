// The variable-length request of the business functions whose inputs do
// not fit the fixed trade request: the request head, then a text that
// names the server's fields and gives their values, each followed by "|".
//
//   0   the TradeRequest head (function, market, currency, fund account,
//       password, shareholder code, business sub-code)
//   40  int32 length of the text at 48, without its NUL
//   44  int32 number of fields
//   48  NAME1|...|NAMEn|value1|...|valuen|  (NUL-terminated; the whole
//       request fits 10240 bytes)
//
// A value is checked against its field's type and refused when it does
// not fit or holds the separator, so that no value can shift the others.
// The bytes come from the one field-list builder of common/trade.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/TradeRequest.h"
#include "common/trade/FieldList.h"

namespace orders {

using trade::RequestFieldDef;

// True when the value (GB2312) fits the field's type: INT an optional '-'
// and digits; CHAR(n) and VARCHAR(n) at most n bytes; DECIMAL(p,s) digits
// with at most s decimals and p digits in all. Empty values fit every
// type; no value may hold "|".
bool FitsField(const RequestFieldDef& field, std::string_view value);

class CFieldListRequest {
 public:
  CFieldListRequest(const TradeRequest& head, std::span<const RequestFieldDef> fields);

  // Appends the next field's value; false, with nothing appended, when it
  // does not fit its field, holds "|" or every field already has its value.
  bool Append(std::string_view value);
  bool IsComplete() const { return values_.size() == fields_.size(); }
  // The bytes to send: the head, the counts and the text with its NUL,
  // 136 bytes plus the text's length in all; none before every field has
  // its value or when the text would overflow the request.
  std::optional<std::vector<uint8_t>> Bytes() const;

 private:
  TradeRequest head_;
  std::span<const RequestFieldDef> fields_;
  std::vector<std::string> values_;
};

}  // namespace orders
