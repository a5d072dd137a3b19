// Base64 with the standard alphabet and padding, on one line (RFC 4648).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CBase64Coding {
 public:
  // Each 3 bytes give 4 characters; a last group of 1 or 2 bytes gives 2 or
  // 3 characters and "==" or "=". No line breaks.
  std::string Encode(const void* data, size_t length) const;
  // Skips tab, line feed, carriage return and blank, stops at the first
  // "="; false (and nothing in `out`) at any other character outside the
  // alphabet.
  bool Decode(std::string_view text, std::vector<unsigned char>* out) const;
};
