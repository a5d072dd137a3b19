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
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/TradeRequest.h"

namespace orders {

struct RequestFieldDef {
  const char* label;  // UTF-8, for the customer
  const char* name;   // the server's field name
  const char* type;   // INT, CHAR(n), VARCHAR(n) or DECIMAL(p,s)
  bool required;
};

inline constexpr size_t kFieldListRequestSize = 10240;
inline constexpr size_t kFieldListTextOffset = 48;

// True when the value (GB2312) fits the field's type: INT an optional '-'
// and digits; CHAR(n) and VARCHAR(n) at most n bytes; DECIMAL(p,s) digits
// with at most s decimals and p digits in all. Empty values fit every
// type; no value may hold "|".
bool FitsField(const RequestFieldDef& field, std::string_view value);

class CFieldListRequest {
 public:
  CFieldListRequest(const TradeRequest& head, std::span<const RequestFieldDef> fields);

  // Appends the next field's value; false, with nothing appended, when it
  // does not fit its field, holds "|", overflows the request or every
  // field already has its value.
  bool Append(std::string_view value);
  bool IsComplete() const { return values_ == fields_.size(); }
  // The bytes to send: the head, the counts and the text with its NUL,
  // 136 bytes plus the text's length in all.
  std::vector<uint8_t> Bytes() const;
  const std::string& Text() const { return text_; }

 private:
  TradeRequest head_;
  std::span<const RequestFieldDef> fields_;
  size_t values_ = 0;
  std::string text_;
};

}  // namespace orders
