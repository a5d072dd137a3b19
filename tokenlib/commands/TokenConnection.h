// The connection through which the token library talks to a USB token: it
// finds the tokens, reads a token's answer to reset, and carries one ISO
// 7816-4 command APDU to the token and its response back. Each export of
// the library opens one connection and drops it before it returns.
//
// The one implementation is the software token of tokenlib/soft, chosen by
// the HOLLIS_TOKEN setting (TokenSettings.h); hardware tokens are not
// supported.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tokenlib {

class TokenConnection {
 public:
  virtual ~TokenConnection() = default;

  // Looks for tokens: how many there are, 0 when there is none.
  virtual int KvxFindHIDTokens() = 0;

  // Reads the answer to reset of token `index` into `atr`: its length, 0
  // when it cannot be read.
  virtual int GetATR(int index, std::vector<uint8_t>& atr) = 0;

  // Sends one command APDU to token `index`; `response` gets the response
  // data without the status word. 0 when the token answered 90 00, else its
  // status word SW1 * 256 + SW2.
  virtual int SendAndGetResp(int index, std::span<const uint8_t> command,
                             std::vector<uint8_t>& response) = 0;
};

}  // namespace tokenlib
