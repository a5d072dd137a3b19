// The operations of the token library, one for each export of libClient.so
// (ClientExports.cpp), with the exports' names and arguments.
//
// Every operation that needs a token opens its own connection, finds the
// token, reads its answer to reset, sends its commands (TokenCommands.h)
// and drops the connection before it returns; the first command that fails
// ends it with the token's status word. Results that are texts are built in
// one 1000-byte result buffer and copied to the caller without a
// terminating zero; the caller clears its buffer first and gives room for
// the longest result. On a failure the caller's buffer is left as it was
// (KvxFindToken writes the serial before its last command).
//
// The operations share the result buffer and are not reentrant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "tokenlib/commands/TokenCommands.h"
#include "tokenlib/commands/TokenConnection.h"

namespace tokenlib {

// Results beside 0 and the token's status words.
enum TokenResult : int {
  kTokenOk = 0,
  kSignatureMismatch = -1,   // KvxVerifySign
  kNoToken = -10,
  kNoAnswerToReset = -20,
  kSerialReadFailed = -40,   // KvxFindToken
  kBadTokenAnswer = -50,     // an answer too short or too long for its use
  kBadLength = 9999,         // a data text, length or offset out of range
};

inline constexpr size_t kResultBufferSize = 1000;
inline constexpr size_t kMaxTokenDesText = 496;   // 248 bytes for the token
inline constexpr size_t kMaxAdminDesText = 1000;  // 500 bytes
inline constexpr size_t kReadNumberSize = 9;
inline constexpr size_t kDataChunk = 200;         // bytes per READ or UPDATE BINARY

// The card key of a token: the two-key triple-DES encryption of the
// diversifier (the token's serial) under the master key, then that of the
// diversifier's bitwise complement, each one block on its own.
void KvxDeriveCardKey(std::span<const uint8_t, 16> masterKey,
                      std::span<const uint8_t, 8> diversifier, std::span<uint8_t, 16> cardKey);

class TokenLibrary {
 public:
  // Makes one connection for each token operation; nullptr means no token.
  using ConnectionFactory = std::function<std::unique_ptr<TokenConnection>()>;

  // `defaultPin` gives the PIN that personalisation installs.
  TokenLibrary(ConnectionFactory openConnection, std::function<std::string()> defaultPin);

  // Arguments as the exports take them: PINs and texts zero-terminated (a
  // PIN longer than 8 characters is cut), binary values in hexadecimal.
  int KvxFindToken(char* serial);
  int KvxInitToken(const char* masterKey);
  [[nodiscard]] int KvxWriteData(const char* pin, const char* text, int offset);
  int KvxReadData(const char* pin, int length, int offset, char* out);
  int KvxGenKey(const char* pin);
  int KvxGetPublicKey(char* out);
  int KvxChangPIN(const char* oldPin, const char* newPin);
  int KvxSignMsg(const char* pin, const char* message, char* signature);
  int KvxDesEnCrypt(const char* pin, const char* data, char* out);
  int KvxDesDeCrypt(const char* pin, const char* data, char* out);
  int KvxAdminDesEnCrypt(const char* masterKey, const char* diversifier, const char* data,
                         char* out);
  int KvxAdminDesDeCrypt(const char* masterKey, const char* diversifier, const char* data,
                         char* out);
  int KvxVerifySign(const char* publicKey, const char* message, const char* signature);
  int KvxDesHexEnCrypt(const uint8_t* pin, const char* data, char* out);
  int KvxInitGenKey(const char* masterKey);
  int KvxVerifyPIN(const char* pin);
  int KvxReadNumber(char* out);

 private:
  class Session;
  using Commands = std::function<int(Session&)>;

  int WithToken(const Commands& commands);
  int Personalise(Session& session, const char* masterKey, const std::string& defaultPin);
  int TokenDes(const PinField& pin, const char* data, uint8_t direction, char* out);
  int AdminDes(const char* masterKey, const char* diversifier, const char* data, bool encrypt,
               char* out);

  void ClearResult();
  int HexResult(std::span<const uint8_t> bytes);
  void CopyResultText(char* out) const;

  ConnectionFactory openConnection_;
  std::function<std::string()> defaultPin_;
  char result_[kResultBufferSize];
};

}  // namespace tokenlib
