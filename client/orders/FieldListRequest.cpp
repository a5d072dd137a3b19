/*
 * Collects the values of a field-list request one at a time and turns them into bytes once all are
 * there. Append checks each value with FitsField before storing it, so Bytes passes on accepted
 * values only. The count of stored values is also the index of the next field, so values must come
 * in the order of the definitions.
 */
#include "client/orders/FieldListRequest.h"

#include <algorithm>
#include <cstdlib>

namespace orders {

namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The numbers in "NAME(a)" or "NAME(a,b)"; 0 for the ones not there.
void TypeSizes(std::string_view type, int& first, int& second) {
  first = second = 0;
  const size_t open = type.find('(');
  if (open == std::string_view::npos) return;
  const std::string sizes(type.substr(open + 1));
  char* end = nullptr;
  first = static_cast<int>(std::strtol(sizes.c_str(), &end, 10));
  // strtol leaves `end` at the first character it did not take: "DECIMAL(10,2)" stops at the comma
  // and gives 10 and 2, "CHAR(8)" stops at the bracket and leaves second at 0.
  if (*end == ',') second = static_cast<int>(std::strtol(end + 1, nullptr, 10));
}

}  // namespace

bool FitsField(const RequestFieldDef& field, std::string_view value) {
  if (value.find('|') != std::string_view::npos) return false;
  if (value.empty()) return true;
  const std::string_view type(field.type);
  int first = 0;
  int second = 0;
  TypeSizes(type, first, second);
  // A lone "-" is refused, because AllDigits is false for empty text.
  if (type == "INT") return AllDigits(value.starts_with('-') ? value.substr(1) : value);
  if (type.starts_with("CHAR") || type.starts_with("VARCHAR")) return value.size() <= static_cast<size_t>(first);
  if (type.starts_with("DECIMAL")) {
    const size_t point = value.find('.');
    const std::string_view whole = value.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : value.substr(point + 1);
    if (!AllDigits(whole) || (point != std::string_view::npos && !AllDigits(fraction))) return false;
    // With DECIMAL(5,2), "123.45" has 2 decimals and 5 digits and fits; "1234.56" has 6 digits and
    // is refused.
    return fraction.size() <= static_cast<size_t>(second) && whole.size() + fraction.size() <= static_cast<size_t>(first);
  }
  return false;
}

// The head is copied but the fields are a span, so the definitions must outlive the request.
CFieldListRequest::CFieldListRequest(const TradeRequest& head, std::span<const RequestFieldDef> fields)
    : head_(head), fields_(fields) {}

bool CFieldListRequest::Append(std::string_view value) {
  // IsComplete has to be tested first: it keeps the index below the number of fields.
  if (IsComplete() || !FitsField(fields_[values_.size()], value)) return false;
  values_.emplace_back(value);
  return true;
}

std::optional<std::vector<uint8_t>> CFieldListRequest::Bytes() const {
  return trade::FieldListRequestBytes(head_, fields_, values_);
}

}  // namespace orders
