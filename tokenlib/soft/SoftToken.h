// A software token: a smart card that answers the token library's ISO
// 7816-4 commands (tokenlib/commands/TokenCommands.h) from a state file, so every
// connection and every process that names the same file sees the same
// token. It stands in for the USB token, which cannot be reached here.
//
// One SoftToken is one connection. It takes an exclusive lock on
// "<path>.lock" when it reads the answer to reset and holds it until it is
// destroyed, so the commands of one connection see no one else's changes.
// What a connection learns lives only as long as it does: the selected
// application and file, a verified PIN, the signature environment and the
// digest to sign.
//
// The card's rules:
// - A missing state file is a blank token with a fresh random serial and
//   number; a file that cannot be read makes the answer to reset fail.
// - Erase wipes the application, its files and keys (serial and number
//   stay) and answers 6985 on a blank token. Either way the connection may
//   then create files, name the application and install keys, and write
//   files whatever their access.
// - Every other command but read serial and read number needs the
//   application selected (6985 otherwise).
// - The data file, the DES command, key generation and signing need the
//   PIN verified in this connection (6982). A wrong PIN answers 63Cx with x
//   tries left and 6983 once none are left; a right one restores the tries.
// - The DES command takes whole 8-byte blocks (6700) and runs two-key triple
//   DES in ECB mode under the card key.
// - The signature is the private operation on 00 01 FF..FF 00 <digest>.
#pragma once

#include <optional>
#include <string>

#include "tokenlib/soft/SoftTokenState.h"
#include "tokenlib/commands/TokenCommands.h"
#include "tokenlib/commands/TokenConnection.h"

namespace soft {

class SoftToken : public tokenlib::TokenConnection {
 public:
  explicit SoftToken(std::string statePath);
  ~SoftToken() override;
  SoftToken(const SoftToken&) = delete;
  SoftToken& operator=(const SoftToken&) = delete;

  int KvxFindHIDTokens() override;
  int GetATR(int index, std::vector<uint8_t>& atr) override;
  int SendAndGetResp(int index, std::span<const uint8_t> command,
                     std::vector<uint8_t>& response) override;

 private:
  struct Command {
    uint8_t cla, ins, p1, p2;
    std::span<const uint8_t> data;
    size_t le;  // 0 when the command carries data
  };

  // The status word; the commands that change the token's state return
  // it only once that state is saved.
  [[nodiscard]] int Execute(const Command& c, std::vector<uint8_t>& response);
  int Select(const Command& c);
  [[nodiscard]] int Erase();
  [[nodiscard]] int CheckPin(uint8_t ref, std::span<const uint8_t> pin);
  int VerifyPin(const Command& c);
  [[nodiscard]] int ChangePin(const Command& c);
  [[nodiscard]] int UpdateBinary(const Command& c);
  int ReadBinary(const Command& c, std::vector<uint8_t>& response);
  [[nodiscard]] int GenerateKeyPair(const Command& c);
  int ReadPublicKey(std::vector<uint8_t>& response);
  int SetSecurityEnvironment(const Command& c);
  int SecurityOperation(const Command& c, std::vector<uint8_t>& response);
  int Des(const Command& c, std::vector<uint8_t>& response);
  [[nodiscard]] int CreateFile(const Command& c);
  [[nodiscard]] int SetApplicationId(const Command& c);
  [[nodiscard]] int InstallKey(const Command& c);

  bool InApplication() const { return applicationSelected_ || personalising_; }
  bool Allows(uint8_t access) const;
  [[nodiscard]] int Save();

  std::string path_;
  int lockFd_ = -1;
  bool loaded_ = false;
  SoftTokenState state_;

  bool applicationSelected_ = false;
  bool personalising_ = false;
  bool pinVerified_ = false;
  std::optional<uint16_t> currentFile_;
  bool signatureSet_ = false;
  std::optional<std::array<uint8_t, tokenlib::kDigestSize>> digest_;
};

}  // namespace soft
