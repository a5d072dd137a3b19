// The text fields of the answer rows: GB2312 bytes up to the first zero or
// the field's end (a full field has no terminator), shown as UTF-8.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/CodePage.h"

namespace queries {

template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return platform::AnsiToUtf8(std::string(field, strnlen(field, N)));
}

}  // namespace queries
