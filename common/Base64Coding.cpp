/*
 * Converts between bytes and Base64 text, with one alphabet string serving both directions: Encode
 * indexes it and Decode uses a reverse table built from it.
 */
#include "common/Base64Coding.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both markers lie above 63, so they cannot be taken for a decoded value.
constexpr unsigned char kInvalid = 255;
constexpr unsigned char kSkipped = 254;

// 0-63 for the alphabet, kSkipped for white space, kInvalid otherwise.
const std::array<unsigned char, 256>& DecodeTable() {
  // Built once, on the first call.
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t;
    t.fill(kInvalid);
    for (unsigned char i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = i;
    for (unsigned char c : {'\t', '\n', '\r', ' '}) t[c] = kSkipped;
    return t;
  }();
  return table;
}

}  // namespace

std::string CBase64Coding::Encode(const void* data, size_t length) const {
  const auto* in = static_cast<const unsigned char*>(data);
  std::string out;
  out.reserve((length + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    // Three bytes make 24 bits, cut into four 6-bit indices: "Man" gives "TWFu".
    const unsigned v = in[i] << 16 | in[i + 1] << 8 | in[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (i < length) {
    const bool two = i + 1 < length;
    // Absent bytes count as zero bits, so a lone "M" gives "TQ==".
    const unsigned v = in[i] << 16 | (two ? in[i + 1] << 8 : 0);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += two ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool CBase64Coding::Decode(std::string_view text, std::vector<unsigned char>* out) const {
  const auto& table = DecodeTable();
  // Collected apart from `out`, which is replaced only once the whole text has proved valid.
  std::vector<unsigned char> bytes;
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    const unsigned char v = table[static_cast<unsigned char>(c)];
    if (v == kSkipped) continue;
    if (v == kInvalid) {
      out->clear();
      return false;
    }
    // Old bits are never masked off; they shift out at the top, and only the lowest `count` bits
    // still matter.
    bits = bits << 6 | v;
    count += 6;
    if (count >= 8) {
      count -= 8;
      // The cast keeps the eight bits wanted. Bits left at the end are dropped: "TQ" holds 12,
      // giving one byte and four spare bits.
      bytes.push_back(static_cast<unsigned char>(bits >> count));
    }
  }
  *out = std::move(bytes);
  return true;
}
