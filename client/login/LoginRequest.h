// The trading client's login request: the 136-byte 'L' trade request, or
// the 1432-byte token login request when a hardware token signs the
// gateway's challenge. Both carry the account, the password and the
// terminal identity at the same offsets.
//
//   'L' request (136 bytes, zero unless listed; texts NUL-terminated)
//     0   1   'L'
//     1   1   account type: '0' fund account, '1'..'4' shareholder code
//     3   13  fund account (type '0')
//     16  11  trading password
//     27  13  shareholder code (types '1' to '4')
//     41  7   "402817"
//     48  16  local IP address, dotted text
//     64  17  program version text
//     81  20  disk serial number text
//     111 20  network adapter address, 12 hex digits
//   The token request differs in: 40 '0' (hardware token), 48 int32 length
//   of the version text in place of the address, 136 the signature as
//   hexadecimal text (256), 392 the token serial (16).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kLoginRequestSize = 136;
inline constexpr size_t kTokenLoginRequestSize = 1432;
inline constexpr const char* kLoginFixedCode = "402817";
inline constexpr const char* kLoginProgramVersion = "4.93(100423)";

// What the login dialog fills in.
struct LoginRequestFields {
  char accountType = '0';
  std::string account;  // fund account for type '0', else shareholder code
  std::string password;
  std::string localAddress;
  std::string diskSerial;
  std::string adapterAddress;
};

// Every text is cut to its field, keeping the terminating zero.
std::vector<uint8_t> BuildLoginRequest(const LoginRequestFields& fields);
std::vector<uint8_t> BuildTokenLoginRequest(const LoginRequestFields& fields,
                                            std::string_view signatureHex,
                                            std::string_view tokenSerial);
