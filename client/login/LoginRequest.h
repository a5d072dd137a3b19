// The trading client's login request: the 136-byte 'L' trade request, or
// the 1432-byte token login request when a hardware token signs the
// gateway's challenge. Both carry the account, the password and the
// terminal identity at the same offsets, the places the trade request's
// head gives them (texts NUL-terminated, zero where not listed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/TradeRequest.h"

#pragma pack(push, 1)

//   0   'L'
//   1   account type: '0' fund account, '1'..'4' shareholder code
//   3   fund account (type '0')
//   16  trading password
//   27  shareholder code (types '1' to '4')
//   40  the token request: '0' (hardware token)
//   41  "402817"
//   48  local IP address, dotted text; the token request: i32 length of
//       the version text
//   64  program version text
//   81  disk serial number text
//   111 network adapter address, 12 hex digits
struct LoginRequestRecord {
  uint8_t functionCode;
  char accountType;
  char spare2;
  char fundAccount[13];
  char password[11];
  char shareholderCode[13];
  char tokenFlag;
  char fixedCode[7];
  uint8_t at48[16];
  char version[17];
  char diskSerial[21];
  char spare102[9];
  char adapterAddress[21];
  char spare132[4];
};
static_assert(sizeof(LoginRequestRecord) == kTradeRequestSize);
static_assert(offsetof(LoginRequestRecord, fundAccount) == offsetof(TradeRequest, fundAccount));
static_assert(offsetof(LoginRequestRecord, password) == offsetof(TradeRequest, password));
static_assert(offsetof(LoginRequestRecord, shareholderCode) == offsetof(TradeRequest, shareholderCode));
static_assert(offsetof(LoginRequestRecord, fixedCode) == offsetof(TradeRequest, securityCode));
static_assert(offsetof(LoginRequestRecord, at48) == 48 && offsetof(LoginRequestRecord, version) == 64);
static_assert(offsetof(LoginRequestRecord, diskSerial) == 81 && offsetof(LoginRequestRecord, adapterAddress) == 111);

// The token login request: the 'L' request, then from 136 the signature
// as 256 hexadecimal digits and from 392 the token serial (16, filled).
struct TokenLoginRequestRecord {
  LoginRequestRecord head;
  char signature[256];
  char tokenSerial[16];
  uint8_t spare408[1024];
};
static_assert(sizeof(TokenLoginRequestRecord) == 1432);
static_assert(offsetof(TokenLoginRequestRecord, tokenSerial) == 392);

#pragma pack(pop)

inline constexpr size_t kLoginRequestSize = sizeof(LoginRequestRecord);
inline constexpr size_t kTokenLoginRequestSize = sizeof(TokenLoginRequestRecord);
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
