// The software token's card rules, command by command.
#include "tokenlib/soft/SoftToken.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <optional>
#include <vector>

#include "common/HexText.h"
#include "platform/WriteFault.h"
#include "testing/TestSupport.h"

using hollis::test::FromHex;
using namespace tokenlib;

namespace {

const PinField kPin = MakePinField("13572468");

class SoftTokenTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = hollis::test::MakeTempDir("soft") + "/token.state"; }

  // A new connection with its answer to reset read.
  std::unique_ptr<soft::SoftToken> Connect() {
    auto token = std::make_unique<soft::SoftToken>(path_);
    std::vector<uint8_t> atr;
    EXPECT_GT(token->GetATR(0, atr), 0);
    return token;
  }

  // Sends the commands in order: the status of each.
  static std::vector<int> Send(soft::SoftToken& token, const std::vector<Apdu>& commands) {
    std::vector<int> statuses;
    std::vector<uint8_t> response;
    for (const Apdu& command : commands) statuses.push_back(token.SendAndGetResp(0, command, response));
    return statuses;
  }

  void Personalise() {
    auto token = Connect();
    std::vector<Apdu> commands = {EraseCommand()};
    const std::vector<uint8_t> script = PersonalisationScript(kPin);
    for (size_t at = 0; script[at + 4] != 0; at += 5 + script[at + 4]) {
      commands.emplace_back(script.begin() + ptrdiff_t(at),
                            script.begin() + ptrdiff_t(at + 5 + script[at + 4]));
    }
    const std::vector<int> statuses = Send(*token, commands);
    EXPECT_EQ(statuses.front(), kSwConditionsNotSatisfied);  // blank: nothing to erase
    EXPECT_EQ(std::vector<int>(statuses.begin() + 1, statuses.end()),
              std::vector<int>(commands.size() - 1, kSwOk));
  }

  std::string path_;
};

// Wrong PINs count down across connections and block the PIN for good;
// a right PIN before that restores the count.
TEST_F(SoftTokenTest, PinTriesCountDownAndBlock) {
  Personalise();
  const PinField wrong = MakePinField("00000000");
  EXPECT_EQ(Send(*Connect(), {SelectApplicationCommand(), VerifyPinCommand(wrong),
                              VerifyPinCommand(wrong), VerifyPinCommand(kPin),
                              VerifyPinCommand(wrong)}),
            std::vector<int>({0, 0x63C4, 0x63C3, 0, 0x63C4}));
  EXPECT_EQ(Send(*Connect(), {SelectApplicationCommand(), VerifyPinCommand(wrong),
                              VerifyPinCommand(wrong), VerifyPinCommand(wrong),
                              VerifyPinCommand(wrong), VerifyPinCommand(kPin)}),
            std::vector<int>({0, 0x63C3, 0x63C2, 0x63C1, 0x6983, 0x6983}));
  EXPECT_EQ(Send(*Connect(), {SelectApplicationCommand(), ChangePinCommand(kPin, wrong)}),
            std::vector<int>({0, 0x6983}));
}

// What a connection may do depends on what it did before: each row runs on
// a fresh connection to a personalised token without a key pair.
TEST_F(SoftTokenTest, CommandsNeedTheirConditions) {
  Personalise();
  const uint8_t block[8] = {};
  const std::array<uint8_t, kDigestSize> digest{};
  const Apdu select = SelectApplicationCommand();
  const Apdu verify = VerifyPinCommand(kPin);
  Apdu otherSelect = select;
  otherSelect.back() ^= 1;
  struct Case {
    const char* name;
    std::vector<Apdu> commands;
    int last;
  } cases[] = {
      {"verify before select", {verify}, kSwConditionsNotSatisfied},
      {"another application", {otherSelect}, kSwFileNotFound},
      {"data file without PIN", {select, SelectDataFileCommand(), ReadBinaryCommand(0, 8)},
       kSwSecurityNotSatisfied},
      {"DES without PIN", {select, DesCommand(kDesEncrypt, block)}, kSwSecurityNotSatisfied},
      {"DES of a part block", {select, verify, DesCommand(kDesEncrypt, std::span(block, 4))},
       kSwWrongLength},
      {"sign without environment", {select, verify, PsoHashCommand(digest),
                                    PsoComputeSignatureCommand()},
       kSwConditionsNotSatisfied},
      {"sign without key pair", {select, verify, MseSetSignatureCommand(), PsoHashCommand(digest),
                                 PsoComputeSignatureCommand()},
       kSwDataNotFound},
      {"write past the end", {select, verify, SelectDataFileCommand(),
                              UpdateBinaryCommand(8190, std::span(block, 4))},
       kSwWrongLength},
      {"read past the end", {select, verify, SelectDataFileCommand(), ReadBinaryCommand(8192, 1)},
       kSwOffsetOutside},
      {"write without a file", {select, verify, UpdateBinaryCommand(0, block)}, kSwNoCurrentFile},
      {"create outside personalisation", {select, {0x80, 0xE0, 0, 0, 7, 0, 9, 1, 0, 8, 0, 0}},
       kSwConditionsNotSatisfied},
      {"unknown instruction", {select, {0x00, 0x99, 0, 0, 0}}, kSwUnknownInstruction},
      {"unknown class", {{0x90, 0xA4, 0, 0, 0}}, kSwUnknownClass},
      {"Lc and data disagree", {{0x00, 0xA4, 0x04, 0x0C, 0x10, 1, 2}}, kSwWrongLength},
      {"short command", {{0x00, 0xA4}}, kSwWrongLength},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Send(*Connect(), c.commands).back(), c.last) << c.name;
  }
}

// A token whose state file cannot be written answers no command that
// changes it with success, and the file keeps the state it had. A PIN,
// right or wrong, is not checked while its try cannot be counted: a full
// disk does not lift the limit on guesses. Each row runs its first
// commands on the whole disk and the rest on a full one.
TEST_F(SoftTokenTest, AStateThatCannotBeSavedFailsTheCommandAndStaysAsItWas) {
  Personalise();
  const PinField wrong = MakePinField("00000000");
  const uint8_t data[4] = {1, 2, 3, 4};
  const Apdu select = SelectApplicationCommand();
  const Apdu verify = VerifyPinCommand(kPin);
  struct Case {
    const char* name;
    std::vector<Apdu> before;
    std::vector<Apdu> full;
  } cases[] = {
      {"a wrong PIN", {select}, {VerifyPinCommand(wrong)}},
      {"the right PIN", {select}, {verify}},
      {"a PIN change", {select}, {ChangePinCommand(kPin, wrong)}},
      {"a data write", {select, verify, SelectDataFileCommand()}, {UpdateBinaryCommand(0, data)}},
      {"a key pair", {select, verify}, {GenerateKeyPairCommand()}},
      {"an erase", {}, {EraseCommand()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto token = Connect();
    ASSERT_EQ(Send(*token, c.before), std::vector<int>(c.before.size(), kSwOk));
    const std::string settled = hollis::test::ReadFile(path_);
    std::optional<platform::WriteFault> fault(path_);
    EXPECT_EQ(Send(*token, c.full).back(), kSwMemoryFailure);
    fault.reset();
    EXPECT_EQ(hollis::test::ReadFile(path_), settled);
  }
  EXPECT_EQ(Send(*Connect(), {select, VerifyPinCommand(wrong), verify}), std::vector<int>({0, 0x63C4, 0}))
      << "every try left but the one just counted, and the PIN unchanged";
}

// A missing state file is a blank token whose serial then stays; the file
// is the user's alone.
TEST_F(SoftTokenTest, BlankTokenKeepsItsSerialInAPrivateFile) {
  std::vector<uint8_t> first, second;
  ASSERT_EQ(Connect()->SendAndGetResp(0, ReadSerialCommand(), first), 0);
  ASSERT_EQ(Connect()->SendAndGetResp(0, ReadSerialCommand(), second), 0);
  EXPECT_EQ(first.size(), 8u);
  EXPECT_EQ(first, second);
  EXPECT_EQ(Send(*Connect(), {SelectApplicationCommand()}).back(), kSwFileNotFound);
  struct stat info;
  ASSERT_EQ(stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  soft::SoftToken unopened(path_);
  std::vector<uint8_t> response;
  EXPECT_EQ(unopened.SendAndGetResp(0, ReadSerialCommand(), response), kSwNoDiagnosis);
}

}  // namespace
