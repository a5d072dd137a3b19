// Reading the gateway's answer to a login request:
//
//   0   38  the request's first 38 bytes (3: the fund account)
//   38  2   u16 status: 0 accepted, else refused
//   40  ..  refused: the gateway's message text
//   40  4   accepted: int32 n, shareholder accounts
//   44  1   '0' when this is the last part of the answer
//   45  1   customer class letter
//   47  1   special-customer letter (0 when none)
//   60  80n JY::LoginRecord records
//   then the extension blocks, each read only when it fits:
//     A  u16 l1, l2, l3, l4, flags; texts of l1..l4 bytes (version,
//        download page, feature tags, branch notice), read when the low
//        byte of flags is 0 or 1
//     B  4 x int32: three reserved, the gateway's clock (seconds since 1970)
//     C  int32 m (1..20), m x JY::MarketOrderType
//     D  int32 k, k bytes: login text for the messaging client
//     E  int32 t, t bytes: the tagged code tables, the last four
//        characters the branch number
// Every length is checked against the bytes held: a negative or too large
// one skips its block (and the blocks after it).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/LoginRecords.h"

struct LoginBlocks {
  // Block A.
  bool hasTexts = false;
  uint16_t flags = 0;
  std::string version, downloadPage, features, notice;
  // Block B.
  bool hasServerTime = false;
  int32_t serverTime = 0;
  // Block C.
  std::vector<JY::MarketOrderType> orderTypes;
  // Blocks D and E.
  bool hasMessagingLogin = false;
  std::string messagingLogin;
  bool hasTaggedText = false;
  std::string taggedText;
  // The tagged text's last four characters, when they are digits.
  std::optional<int> branchNumber;
};

enum class LoginOutcome {
  Invalid,     // shorter than an answer
  Notice,      // a notice answer: message holds the text
  Refused,     // message holds the gateway's text
  NoAccounts,  // accepted, but no shareholder account the client handles
  Accepted,
};

struct LoginAnswer {
  LoginOutcome outcome = LoginOutcome::Invalid;
  std::string message;      // raw GB2312
  std::string fundAccount;  // echoed at offset 3
  std::vector<JY::LoginRecord> accounts;
  int foreignAccounts = 0;  // records of markets the client does not handle
  char classLetter = 0;
  char specialLetter = 0;
  LoginBlocks blocks;
};

// downloadPage replaces a download page text shorter than 3 characters.
LoginAnswer ReadLoginAnswer(std::span<const uint8_t> answer, std::string_view downloadPage);

// The extension blocks from their first byte to the answer's end.
LoginBlocks ReadLoginBlocks(std::span<const uint8_t> blocks, std::string_view downloadPage);

// The class (1..5) of a customer class letter; 0 for a letter of no class.
int CustomerClass(char letter);

// The fund account as stored for the analysis program's information login:
// reversed, each character code increased by 1, over its whole length.
std::string EncodeInfoAccount(std::string_view fundAccount);

// The branch code a default fund account of 8 to 12 characters begins
// with: its first length - 8 characters, padded with '0' to four.
std::optional<std::string> BranchCodeFromAccount(std::string_view defaultFundAccount);
