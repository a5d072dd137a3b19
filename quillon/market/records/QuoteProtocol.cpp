/*
 * Builds and reads the byte layouts of the quote protocol: the 13-byte frame header, the login
 * body and the info login record. FrameQuoteBody puts a header before a body, and FindQuoteMagic
 * and ParseQuoteLength take such a header apart again. ParseQuoteLogin accepts just the layout
 * that BuildQuoteLogin writes.
 */
#include "quillon/market/records/QuoteProtocol.h"

#include "common/trade/FieldText.h"
#include "platform/Ascii.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void WriteQuoteHeader(uint8_t* out, uint32_t bodyLength) {
  std::memset(out, 0xFD, 4);
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", bodyLength);
  std::memcpy(out + 4, digits, 8);
  out[12] = 0;
}

std::vector<uint8_t> FrameQuoteBody(const void* body, size_t length) {
  std::vector<uint8_t> frame(kQuoteHeaderSize + length);
  WriteQuoteHeader(frame.data(), static_cast<uint32_t>(length));
  if (length) std::memcpy(frame.data() + kQuoteHeaderSize, body, length);
  return frame;
}

// The bound `to` limits where a magic may start, not where it ends, so data must be readable up to
// index to + 2.
ptrdiff_t FindQuoteMagic(const uint8_t* data, size_t from, size_t to) {
  while (from < to) {
    const void* hit = std::memchr(data + from, 0xFD, to - from);
    if (!hit) return -1;
    const size_t at = static_cast<size_t>(static_cast<const uint8_t*>(hit) - data);
    if (data[at + 1] == 0xFD && data[at + 2] == 0xFD && data[at + 3] == 0xFD) {
      return static_cast<ptrdiff_t>(at);
    }
    // Moving on by four would miss the magic in FD 00 FD FD FD FD, which starts at 2.
    from = at + 1;
  }
  return -1;
}

bool ParseQuoteLength(const uint8_t* digits, uint32_t* length) {
  uint32_t value = 0;
  for (int i = 0; i < 8; ++i) {
    const int v = platform::HexDigitValue(static_cast<char>(digits[i]));
    if (v < 0) return false;
    value = value << 4 | static_cast<uint32_t>(v);
  }
  if (value >= 0x80000000u) return false;
  *length = value;
  return true;
}

std::vector<uint8_t> BuildQuoteLogin(uint8_t flags, std::string_view user,
                                     std::string_view version) {
  user = user.substr(0, 0xFFFF);
  // Leaves room for the 5 added below, so that the sum still fits its 16-bit field.
  version = version.substr(0, 0xFFFF - 5);
  std::vector<uint8_t> body;
  body.reserve(user.size() + version.size() + 11);
  body.push_back(flags);
  platform::AppendLE<uint16_t>(body, static_cast<uint16_t>(user.size()));
  body.insert(body.end(), user.begin(), user.end());
  // This count covers the version and five of the six tail bytes. For user "ab" and version "1.0"
  // it is 8, and the whole body is 2 + 3 + 11 = 16 bytes.
  platform::AppendLE<uint16_t>(body, static_cast<uint16_t>(version.size() + 5));
  body.insert(body.end(), version.begin(), version.end());
  const uint8_t tail[] = {0, 'F', 'L', '2', 0, 0};
  body.insert(body.end(), std::begin(tail), std::end(tail));
  return body;
}

std::optional<QuoteLogin> ParseQuoteLogin(const uint8_t* body, size_t length) {
  if (length < 11) return std::nullopt;
  const size_t u = platform::LoadLE<uint16_t>(body + 1);
  if (length < u + 11) return std::nullopt;
  const size_t follow = platform::LoadLE<uint16_t>(body + 3 + u);
  // A count below 5 would wrap v around. The exact length check makes the tail comparison end at
  // the body's last byte.
  if (follow < 5 || length != u + follow + 6) return std::nullopt;
  const size_t v = follow - 5;
  QuoteLogin login;
  login.flags = body[0];
  login.user.assign(reinterpret_cast<const char*>(body + 3), u);
  login.version.assign(reinterpret_cast<const char*>(body + 5 + u), v);
  if (std::memcmp(body + 5 + u + v, "\0FL2\0\0", 6) != 0) return std::nullopt;
  return login;
}

uint8_t QuoteLoginFlags(const std::optional<std::string>& loginBroker, bool classMatch,
                        bool specialMatch) {
  uint8_t flags = 0;
  // strtol gives 0 for text without a leading number, so such a broker leaves the bit clear.
  if (loginBroker && std::strtol(loginBroker->c_str(), nullptr, 10) > 0) flags |= 1;
  if (classMatch) flags |= 2;
  if (specialMatch) flags |= 4;
  return flags;
}

std::string UnscrambleAccount(std::string_view stored) {
  std::string text(stored.substr(0, 31));
  const size_t lowered = std::min<size_t>(text.size(), 12);
  // Lowering must come before the reversal, because it applies to the first 12 stored characters,
  // which end up last: "4321" becomes "3210", then "0123".
  for (size_t i = 0; i < lowered; ++i) text[i] = static_cast<char>(text[i] - 1);
  std::reverse(text.begin(), text.end());
  return text;
}

InfoLoginRecord BuildInfoLogin(std::string_view storedAccount, uint32_t customerClass,
                               std::string_view userName, std::string_view password) {
  InfoLoginRecord record{};
  record.head = HqPacketHead{0, HQ_INFO_LOGIN};
  // The account is stored in changed form and is restored here; the user name and password go in
  // as given.
  trade::PutFieldText(record.account, UnscrambleAccount(storedAccount));
  record.customerClass = customerClass;
  trade::PutFieldText(record.userName, userName);
  trade::PutFieldText(record.password, password);
  return record;
}
