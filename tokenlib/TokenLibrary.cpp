/*
 * Turns library calls into sequences of smart-card commands, and does on the host the DES and RSA
 * work that needs no token. An operation that needs a token hands WithToken a lambda, which runs
 * on a Session once a connection is open and a token has answered. The Session keeps the answer of
 * the last command sent; answers meant for the caller go through result_, as hex digits or raw
 * data, and are then copied out. Personalise and AdminDes derive the card key the same way, one
 * from the serial the token reports, the other from a diversifier the caller passes.
 */
#include "tokenlib/TokenLibrary.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "common/DesCipher.h"
#include "common/RsaKey.h"
#include "common/Sha1.h"
#include "tokenlib/commands/TokenHex.h"

namespace tokenlib {

// One connection to the first token: sends commands and keeps the last
// response.
class TokenLibrary::Session {
 public:
  explicit Session(TokenConnection& connection) : connection_(connection) {}

  // Replaces response_, so an answer must be used before the next Send.
  int Send(const Apdu& command) { return connection_.SendAndGetResp(0, command, response_); }

  // Sends the commands in order; the first failing status ends the run.
  int SendAll(std::initializer_list<Apdu> commands) {
    // The whole list is built before the first command goes out, so no command in it can depend on
    // an earlier answer. After a full run response() is the answer of the last command.
    for (const Apdu& command : commands) {
      if (const int status = Send(command); status != kSwOk) return status;
    }
    return kSwOk;
  }

  const std::vector<uint8_t>& response() const { return response_; }

 private:
  // Borrowed from WithToken, whose unique_ptr outlives the Session.
  TokenConnection& connection_;
  std::vector<uint8_t> response_;
};

namespace {

constexpr size_t kMasterKeySize = 16;
constexpr size_t kDiversifierSize = 8;
constexpr size_t kModulusTextSize = 2 * kRsaModulusSize;
// Offsets of READ and UPDATE BINARY are 15 bits: the highest bit of P1
// would make the command name a file instead.
constexpr size_t kOffsetLimit = 0x8000;

// The first bytes a hex text gives, 0xFF where it gives none.
template <size_t N>
void KeyFromText(const char* text, std::array<uint8_t, N>& key) {
  key.fill(0xFF);
  // The cap at 2 * N characters keeps a long text from writing past the key. A 16-digit text for a
  // 16-byte key sets the first 8 bytes and leaves the other 8 at 0xFF.
  KvxHexToBytes(text, key.data(), std::min(std::strlen(text), 2 * N));
}

// True when `length` bytes from `offset` stay within the 15-bit offsets.
bool FitsOffsets(int offset, size_t length) {
  // The length test comes before the subtraction, which would otherwise wrap round. With 3 bytes
  // the last offset that fits is 0x8000 - 3 = 0x7FFD.
  return offset >= 0 && length <= kOffsetLimit && size_t(offset) <= kOffsetLimit - length;
}

// The first commands of the data-file operations.
template <typename Session>
int OpenDataFile(Session& s, const char* pin) {
  // Session is a private class of TokenLibrary, so this free function cannot name it and takes it
  // as a deduced template parameter.
  return s.SendAll(
      {SelectApplicationCommand(), VerifyPinCommand(MakePinField(pin)), SelectDataFileCommand()});
}

std::array<uint8_t, kDigestSize> Sha1Of(const char* message) {
  std::array<uint8_t, kDigestSize> digest;
  Sha1Digest(digest, {reinterpret_cast<const uint8_t*>(message), std::strlen(message)});
  return digest;
}

}  // namespace

void KvxDeriveCardKey(std::span<const uint8_t, 16> masterKey,
                      std::span<const uint8_t, 8> diversifier, std::span<uint8_t, 16> cardKey) {
  DesKeySchedule schedule;
  // Weak keys have to be accepted: a missing master key text becomes sixteen 0xFF bytes through
  // KeyFromText.
  DesSetKeyAllowWeak(masterKey, schedule);
  uint8_t complement[kDiversifierSize];
  // A diversifier byte of 0x11 becomes 0xEE here, so the two halves of the card key come from
  // different blocks.
  for (size_t i = 0; i < kDiversifierSize; ++i) complement[i] = uint8_t(~diversifier[i]);
  Des3EncryptBlock(schedule, diversifier, cardKey.first<8>());
  Des3EncryptBlock(schedule, complement, cardKey.last<8>());
}

TokenLibrary::TokenLibrary(ConnectionFactory openConnection,
                           std::function<std::string()> defaultPin)
    : openConnection_(std::move(openConnection)), defaultPin_(std::move(defaultPin)) {
  ClearResult();
}

// Runs the commands before it returns, so the lambdas may capture the caller's locals by
// reference. A missing connection, no token and no answer to reset end the call before any command
// is sent; the content of the answer to reset is not looked at.
int TokenLibrary::WithToken(const Commands& commands) {
  std::unique_ptr<TokenConnection> connection = openConnection_();
  if (!connection || connection->KvxFindHIDTokens() <= 0) return kNoToken;
  std::vector<uint8_t> atr;
  if (connection->GetATR(0, atr) <= 0) return kNoAnswerToReset;
  Session session(*connection);
  return commands(session);
}

// Clears all of the buffer, so that a short result is followed by zeros and not by the tail of a
// longer one before it.
void TokenLibrary::ClearResult() { std::memset(result_, 0, sizeof result_); }

int TokenLibrary::HexResult(std::span<const uint8_t> bytes) {
  // Two digits a byte plus the terminating zero: 499 bytes need 999 characters and fit, 500 need
  // 1001 and are refused with the buffer unchanged.
  if (2 * bytes.size() + 1 > sizeof result_) return kBadTokenAnswer;
  ClearResult();
  KvxBytesToHex(bytes.data(), bytes.size(), result_);
  return kTokenOk;
}

void TokenLibrary::CopyResultText(char* out) const {
  // The length is bounded because a read of 1000 data bytes can fill the buffer and leave no zero
  // in it. Copying ends at the first zero byte, also when that byte is part of the data read.
  std::memcpy(out, result_, strnlen(result_, sizeof result_));
}

int TokenLibrary::KvxFindToken(char* serial) {
  return WithToken([&](Session& s) {
    // The casts to int in these lambdas give all their returns one type, which return type
    // deduction requires.
    if (s.Send(ReadSerialCommand()) != kSwOk) return int(kSerialReadFailed);
    if (const int rc = HexResult(s.response()); rc != kTokenOk) return rc;
    CopyResultText(serial);
    return s.Send(SelectApplicationCommand());
  });
}

int TokenLibrary::Personalise(Session& s, const char* masterKey, const std::string& defaultPin) {
  std::array<uint8_t, kMasterKeySize> master;
  KeyFromText(masterKey, master);
  if (const int status = s.Send(ReadSerialCommand()); status != kSwOk) return status;
  // The fixed-size span below reads kSerialSize bytes, so a shorter answer must stop here. This
  // also comes before the erase, while the token is still unchanged.
  if (s.response().size() < kSerialSize) return kBadTokenAnswer;
  uint8_t cardKey[kCardKeySize];
  KvxDeriveCardKey(master, std::span<const uint8_t, kSerialSize>(s.response().data(), kSerialSize),
                   cardKey);

  // A blank token has nothing to erase and says so with 6985.
  if (const int status = s.Send(EraseCommand());
      status != kSwOk && status != kSwConditionsNotSatisfied) {
    return status;
  }

  const std::vector<uint8_t> script = PersonalisationScript(MakePinField(defaultPin.c_str()));
  // Walks commands laid end to end, each a header whose fifth byte gives the number of data bytes
  // after it. A zero length byte or a remainder shorter than a header ends the script. `at` never
  // passes the end, so the subtraction cannot wrap.
  for (size_t at = 0; script.size() - at >= kApduHeaderSize && script[at + 4] != 0;) {
    const size_t length = kApduHeaderSize + script[at + 4];
    assert(script.size() - at >= length);  // the script is built whole
    Apdu command(script.begin() + ptrdiff_t(at), script.begin() + ptrdiff_t(at + length));
    // The script is the same for all tokens apart from the PIN, so the card key is put into a copy
    // of its install command. Size and head must both match, which keeps the copy of the key
    // inside the command.
    if (command.size() == kCardKeyValueOffset + kCardKeySize &&
        std::equal(kCardKeyInstallHead.begin(), kCardKeyInstallHead.end(), command.begin())) {
      std::memcpy(&command[kCardKeyValueOffset], cardKey, kCardKeySize);
    }
    if (const int status = s.Send(command); status != kSwOk) return status;
    at += length;
  }
  return kSwOk;
}

int TokenLibrary::KvxInitToken(const char* masterKey) {
  // The PIN is fetched before a connection is opened.
  const std::string defaultPin = defaultPin_();
  return WithToken([&](Session& s) { return Personalise(s, masterKey, defaultPin); });
}

int TokenLibrary::KvxInitGenKey(const char* masterKey) {
  const std::string defaultPin = defaultPin_();
  return WithToken([&](Session& s) {
    // Personalisation and key generation share one connection. The PIN verified next is the one
    // the script has just installed.
    if (const int rc = Personalise(s, masterKey, defaultPin); rc != kSwOk) return rc;
    return s.SendAll({SelectApplicationCommand(), VerifyPinCommand(MakePinField(defaultPin.c_str())),
                      GenerateKeyPairCommand()});
  });
}

int TokenLibrary::KvxWriteData(const char* pin, const char* text, int offset) {
  const size_t length = std::strlen(text);
  // An empty text skips the range check, whatever the offset, and sends just the opening commands.
  if (length > 0 && !FitsOffsets(offset, length)) return kBadLength;
  return WithToken([&](Session& s) {
    if (const int status = OpenDataFile(s, pin); status != kSwOk) return status;
    for (size_t done = 0; done < length;) {
      const size_t chunk = std::min(kDataChunk, length - done);
      const auto bytes = std::span(reinterpret_cast<const uint8_t*>(text) + done, chunk);
      // FitsOffsets has bounded offset + length, so the cast loses nothing. If a later chunk
      // fails, the earlier ones have already been sent.
      if (const int status = s.Send(UpdateBinaryCommand(uint16_t(offset + done), bytes));
          status != kSwOk) {
        return status;
      }
      done += chunk;
    }
    return int(kSwOk);
  });
}

int TokenLibrary::KvxReadData(const char* pin, int length, int offset, char* out) {
  // A negative length counts as zero: the file is opened, nothing is read and the offset is not
  // checked.
  const size_t wanted = length > 0 ? size_t(length) : 0;
  if (wanted > sizeof result_ || (wanted > 0 && !FitsOffsets(offset, wanted))) return kBadLength;
  return WithToken([&](Session& s) {
    if (const int status = OpenDataFile(s, pin); status != kSwOk) return status;
    ClearResult();
    for (size_t done = 0; done < wanted; done += kDataChunk) {
      const size_t chunk = std::min(kDataChunk, wanted - done);
      const int status = s.Send(ReadBinaryCommand(uint16_t(offset + done), uint8_t(chunk)));
      // Leaves before the copy to the caller, so chunks already read are not handed out when a
      // later one fails.
      if (status != kSwOk) return status;
      // A short answer leaves zeros; a long one is cut to the chunk.
      std::memcpy(result_ + done, s.response().data(), std::min(chunk, s.response().size()));
    }
    CopyResultText(out);
    return int(kSwOk);
  });
}

int TokenLibrary::KvxGenKey(const char* pin) {
  return WithToken([&](Session& s) {
    return s.SendAll({SelectApplicationCommand(), VerifyPinCommand(MakePinField(pin)),
                      GenerateKeyPairCommand()});
  });
}

int TokenLibrary::KvxGetPublicKey(char* out) {
  return WithToken([&](Session& s) {
    if (const int status = s.SendAll({SelectApplicationCommand(), ReadPublicKeyCommand()});
        status != kSwOk) {
      return status;
    }
    if (s.response().size() < kPublicKeyAnswerSize) return int(kBadTokenAnswer);
    uint8_t modulus[kPublicKeyModulusSize];
    // Reverses the byte order of the modulus, so the hex text starts with the last modulus byte of
    // the answer.
    std::reverse_copy(s.response().begin() + kPublicKeyModulusOffset,
                      s.response().begin() + kPublicKeyAnswerSize, modulus);
    HexResult(modulus);
    CopyResultText(out);
    return int(kSwOk);
  });
}

int TokenLibrary::KvxChangPIN(const char* oldPin, const char* newPin) {
  return WithToken([&](Session& s) {
    return s.SendAll({SelectApplicationCommand(),
                      ChangePinCommand(MakePinField(oldPin), MakePinField(newPin))});
  });
}

int TokenLibrary::KvxVerifyPIN(const char* pin) {
  return WithToken([&](Session& s) {
    return s.SendAll({SelectApplicationCommand(), VerifyPinCommand(MakePinField(pin))});
  });
}

int TokenLibrary::KvxSignMsg(const char* pin, const char* message, char* signature) {
  // Hashed on the host; just the digest goes to the token.
  const auto digest = Sha1Of(message);
  return WithToken([&](Session& s) {
    if (const int status = s.SendAll({SelectApplicationCommand(),
                                      VerifyPinCommand(MakePinField(pin)),
                                      MseSetSignatureCommand(), PsoHashCommand(digest),
                                      PsoComputeSignatureCommand()});
        status != kSwOk) {
      return status;
    }
    // The response is now that of PsoComputeSignatureCommand, the last command in the list.
    if (const int rc = HexResult(s.response()); rc != kTokenOk) return rc;
    CopyResultText(signature);
    return int(kSwOk);
  });
}

int TokenLibrary::TokenDes(const PinField& pin, const char* data, uint8_t direction, char* out) {
  const size_t length = std::strlen(data);
  if (length % 8 != 0 || length > kMaxTokenDesText) return kBadLength;
  // Zeroed because conversion stops at the first character that is not a hex digit; the bytes
  // after it are then sent as zeros.
  uint8_t bytes[kMaxTokenDesText / 2] = {};
  KvxHexToBytes(data, bytes, length);
  return WithToken([&](Session& s) {
    if (const int status = s.SendAll({SelectApplicationCommand(), VerifyPinCommand(pin),
                                      DesCommand(direction, std::span(bytes, length / 2))});
        status != kSwOk) {
      return status;
    }
    if (const int rc = HexResult(s.response()); rc != kTokenOk) return rc;
    CopyResultText(out);
    return int(kSwOk);
  });
}

int TokenLibrary::KvxDesEnCrypt(const char* pin, const char* data, char* out) {
  return TokenDes(MakePinField(pin), data, kDesEncrypt, out);
}

int TokenLibrary::KvxDesDeCrypt(const char* pin, const char* data, char* out) {
  return TokenDes(MakePinField(pin), data, kDesDecrypt, out);
}

int TokenLibrary::KvxDesHexEnCrypt(const uint8_t* pin, const char* data, char* out) {
  PinField field;
  // Takes field.size() raw bytes and looks for no terminator, so the caller must supply that many.
  std::memcpy(field.data(), pin, field.size());
  return TokenDes(field, data, kDesEncrypt, out);
}

int TokenLibrary::AdminDes(const char* masterKey, const char* diversifier, const char* data,
                           bool encrypt, char* out) {
  const size_t length = std::strlen(data);
  if (length > kMaxAdminDesText) return kBadLength;
  std::array<uint8_t, kMasterKeySize> master;
  std::array<uint8_t, kDiversifierSize> serial;
  KeyFromText(masterKey, master);
  KeyFromText(diversifier, serial);
  uint8_t work[kMaxAdminDesText / 2];
  // Where the text stops converting early, the rest of its blocks are worked on as 0xFF bytes.
  std::memset(work, 0xFF, sizeof work);
  KvxHexToBytes(data, work, length);

  uint8_t cardKey[kCardKeySize];
  KvxDeriveCardKey(master, serial, cardKey);
  DesKeySchedule schedule;
  DesSetKeyAllowWeak(cardKey, schedule);
  // Sixteen digits make one 8-byte block and a remainder is dropped: 24 characters give one block,
  // 1000 give 62. The result is then at most 992 digits, which HexResult accepts.
  const size_t blocks = length / 16;
  for (size_t i = 0; i < blocks; ++i) {
    const std::span<uint8_t, kDesBlockSize> block(work + i * kDesBlockSize, kDesBlockSize);
    if (encrypt) {
      // Blocks are worked on in place and independently, with no chaining.
      Des3EncryptBlock(schedule, block, block);
    } else {
      Des3DecryptBlock(schedule, block, block);
    }
  }
  HexResult(std::span(work, blocks * kDesBlockSize));
  CopyResultText(out);
  return kTokenOk;
}

int TokenLibrary::KvxAdminDesEnCrypt(const char* masterKey, const char* diversifier,
                                     const char* data, char* out) {
  return AdminDes(masterKey, diversifier, data, true, out);
}

int TokenLibrary::KvxAdminDesDeCrypt(const char* masterKey, const char* diversifier,
                                     const char* data, char* out) {
  return AdminDes(masterKey, diversifier, data, false, out);
}

int TokenLibrary::KvxVerifySign(const char* publicKey, const char* message,
                                const char* signature) {
  RsaPublicKeyBlob key{};
  key.modulusLength = int32_t(kRsaModulusSize);
  KvxHexToBytes(publicKey, key.modulus, std::min(std::strlen(publicKey), kModulusTextSize));
  // Reads the same in either byte order.
  const uint8_t exponent[] = {0x01, 0x00, 0x01};  // 65537
  key.exponentLength = sizeof exponent;
  std::memcpy(key.exponent, exponent, sizeof exponent);
  RsaKeyRecord record;
  // A key that cannot be loaded gives the same result as a signature that does not match.
  if (LoadRsaPublicKey(record, key) != 0) return kSignatureMismatch;

  uint8_t block[kRsaModulusSize] = {};
  // A short signature fills the block from the front and zeros follow. RsaPublicOp then replaces
  // the block with its result.
  KvxHexToBytes(signature, block, std::min(std::strlen(signature), kModulusTextSize));
  if (const int rc = RsaPublicOp(record, block); rc != 0) return rc;

  // A block of 20 bytes or fewer cannot end with a signed digest: report
  // its length, but never 0, which would read as a match (an all-zero or
  // empty signature gives an empty block).
  const size_t leading = size_t(std::find_if(block, block + sizeof block,
                                             [](uint8_t b) { return b != 0; }) - block);
  const size_t length = sizeof block - leading;
  if (length <= kDigestSize) return length == 0 ? int(kSignatureMismatch) : int(length);
  const auto digest = Sha1Of(message);
  return std::memcmp(block + sizeof block - kDigestSize, digest.data(), kDigestSize) == 0
             ? kTokenOk
             : kSignatureMismatch;
}

int TokenLibrary::KvxReadNumber(char* out) {
  return WithToken([&](Session& s) {
    // Sent without selecting the application first.
    if (const int status = s.Send(ReadNumberCommand()); status != kSwOk) return status;
    if (const int rc = HexResult(s.response()); rc != kTokenOk) return rc;
    // Copies nine characters whatever the answer: four bytes give eight digits and a zero, while a
    // longer answer is cut after the ninth digit without one.
    std::memcpy(out, result_, kReadNumberSize);  // zeros where the text is shorter
    return int(kSwOk);
  });
}

}  // namespace tokenlib
