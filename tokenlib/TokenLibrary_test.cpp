// The token operations as commands on the wire: what each one sends, how it
// treats the token's answers, and the operations that need no token.
#include "tokenlib/TokenLibrary.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "common/HexText.h"
#include "common/Sha1.h"
#include "testing/TestSupport.h"
#include "tokenlib/soft/SoftToken.h"
#include "tokenlib/commands/TokenHex.h"

using hollis::test::FromHex;
using hollis::test::ToHex;
using tokenlib::Apdu;
using tokenlib::TokenConnection;
using tokenlib::TokenLibrary;

namespace {

// Thirty-two digits, exactly the 16 bytes of a master key, so no 0xFF filling takes part.
constexpr char kMasterKey[] = "00112233445566778899AABBCCDDEEFF";
// Also the default PIN given to the libraries under test, so a token they have personalised
// accepts it. Its eight characters fill the PIN field without padding.
constexpr char kPin[] = "90357246";

// One exchange with the token: the command, and the status and data it gave back.
struct Sent {
  Apdu command;
  int status;
  std::vector<uint8_t> response;
};

// Passes every command to a software token and keeps what went by.
class RecordingConnection : public TokenConnection {
 public:
  RecordingConnection(const std::string& path, std::vector<Sent>& log) : token_(path), log_(log) {}
  int KvxFindHIDTokens() override { return token_.KvxFindHIDTokens(); }
  int GetATR(int index, std::vector<uint8_t>& atr) override { return token_.GetATR(index, atr); }
  int SendAndGetResp(int index, std::span<const uint8_t> command,
                     std::vector<uint8_t>& response) override {
    const int status = token_.SendAndGetResp(index, command, response);
    // Logged after the token has answered, so the entry holds the outcome too. The spans and
    // vectors are copied because they belong to the caller, which reuses its response buffer.
    log_.push_back({Apdu(command.begin(), command.end()), status, response});
    return status;
  }

 private:
  // The library opens a new connection for each operation, so this object is short-lived; what one
  // operation changes reaches the next through the state path they share.
  soft::SoftToken token_;
  // Owned by the fixture, since the log must outlast the connection that writes it.
  std::vector<Sent>& log_;
};

// Answers each command with the next scripted answer, then 90 00 and no
// data.
class ScriptedConnection : public TokenConnection {
 public:
  struct Answer {
    int status;
    std::vector<uint8_t> data;
  };
  ScriptedConnection(int tokens, int atrLength, std::deque<Answer> answers)
      : tokens_(tokens), atrLength_(atrLength), answers_(std::move(answers)) {}
  int KvxFindHIDTokens() override { return tokens_; }
  int GetATR(int, std::vector<uint8_t>& atr) override {
    // The library checks just the returned length, so any filler will do.
    atr.assign(size_t(atrLength_), 0x3B);
    return atrLength_;
  }
  int SendAndGetResp(int, std::span<const uint8_t>, std::vector<uint8_t>& response) override {
    // Cleared first, so that an exhausted script gives success with no data and not the previous
    // answer.
    response.clear();
    if (answers_.empty()) return 0;
    // The answer is moved out before pop_front, which destroys the element that front() refers to.
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    response = std::move(answer.data);
    return answer.status;
  }

 private:
  int tokens_;
  int atrLength_;
  std::deque<Answer> answers_;
};

class TokenLibraryTest : public ::testing::Test {
 protected:
  TokenLibraryTest()
      : path_(hollis::test::MakeTempDir("token") + "/token.state"),
        library_([this] { return std::make_unique<RecordingConnection>(path_, log_); },
                 [] { return std::string(kPin); }) {}

  // The instruction bytes sent since the log was last cleared.
  std::vector<int> Instructions() const {
    std::vector<int> ins;
    // The second byte of a command is its instruction.
    for (const Sent& sent : log_) ins.push_back(sent.command[1]);
    return ins;
  }

  // Returns copies, so a test may clear the log and keep what it found.
  std::vector<Sent> CommandsWith(uint8_t ins) const {
    std::vector<Sent> found;
    for (const Sent& sent : log_) {
      if (sent.command[1] == ins) found.push_back(sent);
    }
    return found;
  }

  std::string path_;
  std::vector<Sent> log_;
  TokenLibrary library_;
};

// Takes the answers by value: the connection uses up its own queue and the test's table stays
// whole.
std::unique_ptr<TokenConnection> Scripted(int tokens, int atrLength,
                                          std::deque<ScriptedConnection::Answer> answers) {
  return std::make_unique<ScriptedConnection>(tokens, atrLength, std::move(answers));
}

// Each operation's commands, in order, on a personalised token with its key.
TEST_F(TokenLibraryTest, EachOperationSendsItsCommandSequence) {
  // Sets up what the cases rely on: the default PIN, the data file and a key pair to sign with.
  ASSERT_EQ(library_.KvxInitGenKey(kMasterKey), 0);
  // Zeroed because the library writes results without a terminator, and larger than its 1000-byte
  // result buffer.
  char out[1100] = {};
  const uint8_t rawPin[8] = {'9', '0', '3', '5', '7', '2', '4', '6'};
  // The cases share one token and run in order. The PIN is changed to itself so that the later
  // cases can still verify it. The last two work on the host alone and expect an empty command
  // list.
  struct Case {
    const char* name;
    std::function<int()> call;
    std::vector<int> instructions;
  } cases[] = {
      {"find", [&] { return library_.KvxFindToken(out); }, {0xF6, 0xA4}},
      {"write", [&] { return library_.KvxWriteData(kPin, "abc", 0); }, {0xA4, 0x20, 0xA4, 0xD6}},
      {"read", [&] { return library_.KvxReadData(kPin, 3, 0, out); }, {0xA4, 0x20, 0xA4, 0xB0}},
      {"read none", [&] { return library_.KvxReadData(kPin, 0, 0, out); }, {0xA4, 0x20, 0xA4}},
      {"public key", [&] { return library_.KvxGetPublicKey(out); }, {0xA4, 0xF0}},
      {"change PIN", [&] { return library_.KvxChangPIN(kPin, kPin); }, {0xA4, 0x24}},
      {"verify PIN", [&] { return library_.KvxVerifyPIN(kPin); }, {0xA4, 0x20}},
      {"sign", [&] { return library_.KvxSignMsg(kPin, "m", out); },
       {0xA4, 0x20, 0x22, 0x2A, 0x2A}},
      {"encrypt", [&] { return library_.KvxDesEnCrypt(kPin, "0011223344556677", out); },
       {0xA4, 0x20, 0xF8}},
      {"decrypt", [&] { return library_.KvxDesDeCrypt(kPin, "0011223344556677", out); },
       {0xA4, 0x20, 0xF8}},
      {"raw PIN", [&] { return library_.KvxDesHexEnCrypt(rawPin, "", out); },
       {0xA4, 0x20, 0xF8}},
      {"number", [&] { return library_.KvxReadNumber(out); }, {0xC4}},
      {"generate", [&] { return library_.KvxGenKey(kPin); }, {0xA4, 0x20, 0x46}},
      {"admin", [&] { return library_.KvxAdminDesEnCrypt(kMasterKey, "", "00", out); }, {}},
      {"check", [&] { return library_.KvxVerifySign("00", "m", "00"); }, {}},
  };
  for (const Case& c : cases) {
    log_.clear();
    const int result = c.call();
    // The check case passes a zero modulus, which can verify nothing, so it must give -1; the
    // others succeed.
    EXPECT_EQ(result, c.name == std::string("check") ? -1 : 0) << c.name;
    EXPECT_EQ(Instructions(), c.instructions) << c.name;
  }
}

// Personalisation of a blank token: its erase answers 6985 and the script
// goes on; the card key is patched into its install command, sixteen
// commands in all; then the default PIN and the key pair.
TEST_F(TokenLibraryTest, PersonalisationRunsTheScriptWithTheCardKey) {
  ASSERT_EQ(library_.KvxInitGenKey(kMasterKey), 0);
  // Two commands before the script (serial and erase), sixteen in it and three after it. The
  // assertion guards the fixed indexes and iterators below.
  ASSERT_GE(log_.size(), 2u + 16 + 3);
  EXPECT_EQ(log_[1].command[1], 0xE4);
  EXPECT_EQ(log_[1].status, 0x6985);
  // Entries 2 to 17 are the script, which leaves the commands after it starting at 18.
  const std::vector<Sent> script(log_.begin() + 2, log_.begin() + 18);
  int creates = 0, installs = 0, updates = 0, names = 0;
  for (const Sent& sent : script) {
    EXPECT_EQ(sent.status, 0);
    creates += sent.command[1] == 0xE0;
    installs += sent.command[1] == 0xF4;
    updates += sent.command[1] == 0xD6;
    names += sent.command[1] == 0x52;
  }
  // The four counts add up to 6 + 1 + 7 + 2 = 16, so no other instruction can be in the script.
  EXPECT_EQ(std::vector<int>({creates, names, installs, updates}), std::vector<int>({6, 1, 7, 2}));
  const std::vector<int> instructions = Instructions();
  EXPECT_EQ(std::vector<int>(instructions.begin() + 18, instructions.end()),
            std::vector<int>({0xA4, 0x20, 0x46}));
  // Entry 19 is the PIN verification; past its 5-byte header stand the characters of kPin as ASCII
  // codes.
  EXPECT_EQ(ToHex(std::span(log_[19].command).subspan(5)), ToHex(FromHex("3930333537323436")));

  const auto master = FromHex(kMasterKey);
  // The first exchange read the serial. The expected card key is derived again from that recorded
  // answer, so the test does not depend on a fixed serial.
  ASSERT_EQ(log_[0].response.size(), 8u);
  uint8_t cardKey[16];
  tokenlib::KvxDeriveCardKey(std::span<const uint8_t, 16>(master.data(), 16),
                             std::span<const uint8_t, 8>(log_[0].response.data(), 8), cardKey);
  int patched = 0;
  for (const Sent& sent : script) {
    // The length byte 0x23 is 35, and with the 5-byte header that makes 40 bytes. The key takes
    // the last 16, from byte 24 on.
    if (sent.command.size() != 40 || ToHex(std::span(sent.command).first(8)) != "80f4000023c10c83") {
      continue;
    }
    ++patched;
    EXPECT_EQ(ToHex(std::span(sent.command).subspan(24)), ToHex(cardKey));
  }
  // Exactly one install command may carry the card key; the other six must not match its head.
  EXPECT_EQ(patched, 1);
}

// Data goes in chunks of at most 200 bytes at growing offsets.
TEST_F(TokenLibraryTest, DataMovesInChunksOf200Bytes) {
  // Data operations need the PIN and the file but no key pair, so KvxInitToken is enough.
  ASSERT_EQ(library_.KvxInitToken(kMasterKey), 0);
  log_.clear();
  // 450 bytes from offset 100 split into 200, 200 and 50.
  ASSERT_EQ(library_.KvxWriteData(kPin, std::string(450, 'w').c_str(), 100), 0);
  std::vector<std::string> heads;
  for (const Sent& sent : CommandsWith(0xD6)) heads.push_back(ToHex(std::span(sent.command).first(5)));
  // Bytes three and four are the offset, the fifth the length: 0x0064 is 100, 0x012c is 300 and
  // 0x01f4 is 500, with lengths 0xc8 (200) and 0x32 (50).
  EXPECT_EQ(heads, std::vector<std::string>({"00d60064c8", "00d6012cc8", "00d601f432"}));

  log_.clear();
  char out[1100] = {};
  ASSERT_EQ(library_.KvxReadData(kPin, 250, 100, out), 0);
  heads.clear();
  for (const Sent& sent : CommandsWith(0xB0)) heads.push_back(ToHex(sent.command));
  // A read carries no data, so these five bytes are the whole command; 250 bytes split into 200
  // and 50.
  EXPECT_EQ(heads, std::vector<std::string>({"00b00064c8", "00b0012c32"}));
  EXPECT_EQ(std::string(out), std::string(250, 'w'));

  log_.clear();
  // An empty text succeeds without an UPDATE BINARY.
  ASSERT_EQ(library_.KvxWriteData(kPin, "", 0), 0);
  EXPECT_TRUE(CommandsWith(0xD6).empty());
}

// The exact bytes of the commands that carry the caller's values: the PIN
// cut to 8 characters, the SHA-1 digest of an empty message, 248 DES bytes.
TEST_F(TokenLibraryTest, CommandsCarryTheCallersValues) {
  ASSERT_EQ(library_.KvxInitGenKey(kMasterKey), 0);
  char out[1100] = {};

  log_.clear();
  // The first eight characters are the right PIN, so cutting the text makes the token accept it.
  EXPECT_EQ(library_.KvxVerifyPIN("9035724699"), 0);
  EXPECT_EQ(ToHex(CommandsWith(0x20).at(0).command), "0020008108" "3930333537323436");

  log_.clear();
  ASSERT_EQ(library_.KvxSignMsg(kPin, "", out), 0);
  // The length 0x16 is 22: the two bytes 90 14, then the 20-byte digest.
  EXPECT_EQ(ToHex(CommandsWith(0x2A).at(0).command),
            "002a90a0169014da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(ToHex(CommandsWith(0x2A).at(1).command), "002a9e9a00");
  // 256 digits are a signature of 128 bytes.
  EXPECT_EQ(std::strlen(out), 256u);

  log_.clear();
  // Removes the signature text, so that strlen below measures the new result alone.
  std::memset(out, 0, sizeof out);
  ASSERT_EQ(library_.KvxDesEnCrypt(kPin, std::string(496, '5').c_str(), out), 0);
  const Apdu des = CommandsWith(0xF8).at(0).command;
  // 496 digits are 248 bytes, 0xf8 in the length byte, and the header adds five. This is the
  // longest text the library takes for the token.
  EXPECT_EQ(des.size(), 253u);
  EXPECT_EQ(ToHex(std::span(des).first(5)), "80f80083f8");
  EXPECT_EQ(std::strlen(out), 496u);

  // A PIN shorter than 8 characters is padded with zero bytes.
  log_.clear();
  // The old PIN lacks its last character, so the token refuses it with 63C4. The refusal does not
  // matter here, as the bytes sent are what is checked.
  EXPECT_EQ(library_.KvxChangPIN("9035724", "12"), 0x63C4);
  // The length 0x10 covers two 8-byte fields, the old PIN before the new; "12" becomes 3132 and
  // six zero bytes.
  EXPECT_EQ(ToHex(CommandsWith(0x24).at(0).command),
            "8024208110" "3930333537323400" "3132000000000000");
}

// Answers that do not fit their use are refused, never read past.
TEST(TokenLibraryAnswers, AnswersAreCheckedBeforeUse) {
  using Answers = std::deque<ScriptedConnection::Answer>;
  // Eight bytes of 0x11, which the library gives back as sixteen digits 1.
  const std::vector<uint8_t> serial(8, 0x11);
  struct Case {
    const char* name;
    int tokens, atrLength;
    // Given out in command order, so a case must script the commands before the one it is about.
    // The signature is the fifth answer and has four empty successes before it; the read answers
    // follow the three commands that open the data file.
    Answers answers;
    std::function<int(TokenLibrary&, char*)> call;
    int expected;
    // The text expected at the start of the caller's buffer, empty where the call must leave it
    // untouched. The refused 500-byte answers would need 1001 characters of a 1000-byte buffer.
    std::string written;
  } cases[] = {
      {"no token", 0, 10, {}, [](TokenLibrary& l, char* o) { return l.KvxFindToken(o); }, -10, ""},
      {"no answer to reset", 1, 0, {}, [](TokenLibrary& l, char* o) { return l.KvxFindToken(o); },
       -20, ""},
      {"serial fails", 1, 10, {{0x6A82, {}}},
       [](TokenLibrary& l, char* o) { return l.KvxFindToken(o); }, -40, ""},
      {"select fails after the serial", 1, 10, {{0, serial}, {0x6A82, {}}},
       [](TokenLibrary& l, char* o) { return l.KvxFindToken(o); }, 0x6A82, "1111111111111111"},
      {"serial too long", 1, 10, {{0, std::vector<uint8_t>(500, 1)}},
       [](TokenLibrary& l, char* o) { return l.KvxFindToken(o); }, -50, ""},
      {"short serial for the card key", 1, 10, {{0, std::vector<uint8_t>(7, 1)}},
       [](TokenLibrary& l, char*) { return l.KvxInitToken(kMasterKey); }, -50, ""},
      {"erase refused", 1, 10, {{0, serial}, {0x6982, {}}},
       [](TokenLibrary& l, char*) { return l.KvxInitToken(kMasterKey); }, 0x6982, ""},
      {"short public key", 1, 10, {{0, {}}, {0, std::vector<uint8_t>(145, 1)}},
       [](TokenLibrary& l, char* o) { return l.KvxGetPublicKey(o); }, -50, ""},
      {"signature too long", 1, 10,
       {{0, {}}, {0, {}}, {0, {}}, {0, {}}, {0, std::vector<uint8_t>(500, 1)}},
       [](TokenLibrary& l, char* o) { return l.KvxSignMsg(kPin, "m", o); }, -50, ""},
      {"long read answers cut to the chunk", 1, 10,
       {{0, {}}, {0, {}}, {0, {}}, {0, std::vector<uint8_t>(255, 'A')},
        {0, std::vector<uint8_t>(255, 'B')}},
       [](TokenLibrary& l, char* o) { return l.KvxReadData(kPin, 250, 0, o); }, 0,
       std::string(200, 'A') + std::string(50, 'B')},
      {"short read answers leave zeros", 1, 10,
       {{0, {}}, {0, {}}, {0, {}}, {0, std::vector<uint8_t>(3, 'A')}},
       [](TokenLibrary& l, char* o) { return l.KvxReadData(kPin, 250, 0, o); }, 0, "AAA"},
      {"short token number", 1, 10, {{0, {0xAB, 0xCD}}},
       [](TokenLibrary& l, char* o) { return l.KvxReadNumber(o); }, 0, "ABCD"},
  };
  for (Case& c : cases) {
    TokenLibrary library(
        [&] { return Scripted(c.tokens, c.atrLength, c.answers); },
        [] { return std::string(kPin); });
    char out[1100];
    // '#' is not a hex digit and is in none of the scripted data, so the first one left shows
    // where writing stopped.
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(c.call(library, out), c.expected) << c.name;
    // What was written ends at the first '#' left or at a NUL; the buffer
    // itself may hold neither.
    const std::string_view all(out, sizeof out);
    EXPECT_EQ(all.substr(0, all.find_first_of(std::string_view("#\0", 2))), c.written) << c.name;
  }
}

// Reads beyond the result buffer and offsets beyond 15 bits are refused
// before any token is looked for.
TEST(TokenLibraryLimits, LengthsAndOffsetsOutOfRange) {
  // Counts calls of the factory, to tell a refusal of the arguments from a failure to find a
  // token.
  int connections = 0;
  TokenLibrary library(
      [&] {
        ++connections;
        // With no connection, arguments that pass the checks end in -10. That result below
        // therefore means the range was accepted.
        return std::unique_ptr<TokenConnection>();
      },
      [] { return std::string(kPin); });
  char out[1100] = {};
  EXPECT_EQ(library.KvxReadData(kPin, 1001, 0, out), 9999);
  EXPECT_EQ(library.KvxReadData(kPin, 10, -1, out), 9999);
  // One byte too far: the read would end at 0x8001, past the limit of 0x8000.
  EXPECT_EQ(library.KvxReadData(kPin, 200, 0x8000 - 199, out), 9999);
  EXPECT_EQ(library.KvxWriteData(kPin, "abc", 0x7FFE), 9999);
  EXPECT_EQ(library.KvxWriteData(kPin, "abc", -5), 9999);
  EXPECT_EQ(library.KvxAdminDesEnCrypt(kMasterKey, "", std::string(1008, '0').c_str(), out), 9999);
  // None of the refused calls may have reached the factory.
  EXPECT_EQ(connections, 0);
  // 1000 bytes fill the result buffer exactly and are still allowed.
  EXPECT_EQ(library.KvxReadData(kPin, 1000, 0, out), -10);
  // A negative length reads nothing, so the negative offset is not checked either.
  EXPECT_EQ(library.KvxReadData(kPin, -3, -3, out), -10);
  // 0x7FFD + 3 is exactly 0x8000, the highest end allowed; 0x7FFE above was one too many.
  EXPECT_EQ(library.KvxWriteData(kPin, "abc", 0x7FFD), -10);
  EXPECT_EQ(library.KvxWriteData(kPin, "", -5), -10);
}

// The factory never gives a connection, so an operation that tried to use a token would return -10
// and fail its test.
class NoTokenLibraryTest : public ::testing::Test {
 protected:
  TokenLibrary library_{[] { return std::unique_ptr<TokenConnection>(); },
                        [] { return std::string(kPin); }};
};

// Triple DES without a token: whole 16-character blocks only, missing key
// bytes are 0xFF (a weak key FEFE...FE after parity, still used), and
// decryption undoes encryption.
TEST_F(NoTokenLibraryTest, AdminDesProcessesWholeBlocks) {
  struct Case {
    const char* masterKey;
    const char* diversifier;
    std::string data;
    // Characters expected back, the data length rounded down to a multiple of 16: 24 gives 16, and
    // 8 gives nothing.
    size_t outLength;
  } cases[] = {
      {kMasterKey, "0102030405060708", std::string(24, 'a'), 16},
      {kMasterKey, "0102030405060708", std::string(8, 'a'), 0},
      {kMasterKey, "0102030405060708", "", 0},
      {"", "", std::string(32, '7'), 32},
      {"0011223344556677", "01", std::string(992, 'c'), 992},
  };
  for (const Case& c : cases) {
    char encrypted[1100] = {}, decrypted[1100] = {};
    EXPECT_EQ(library_.KvxAdminDesEnCrypt(c.masterKey, c.diversifier, c.data.c_str(), encrypted),
              0);
    EXPECT_EQ(std::strlen(encrypted), c.outLength) << c.data.size();
    // The encrypted text holds whole blocks alone, so decryption drops nothing more and must
    // return the part of the data that was encrypted.
    EXPECT_EQ(library_.KvxAdminDesDeCrypt(c.masterKey, c.diversifier, encrypted, decrypted), 0);
    std::string expected = c.data.substr(0, c.outLength);
    // The library writes hex digits in upper case, while some of the data is in lower case.
    for (char& ch : expected) ch = char(std::toupper(ch));
    EXPECT_EQ(std::string(decrypted), expected);
  }
}

// The signature check needs a block that ends with the digest: an empty or
// all-zero signature, a zero modulus or a garbled text never verifies.
TEST_F(NoTokenLibraryTest, VerifySignRefusesDegenerateInput) {
  // 256 digits, the full 128 bytes, with the top bit set and an odd last digit.
  const std::string modulus = "C" + std::string(254, '3') + "5";
  const std::string zeros(256, '0');
  struct Case {
    std::string key, signature;
    // The library's result, not a plain yes or no. The signature 1 stays 1 when raised to any
    // power, so the recovered block is one byte long and the call returns 1. A zero signature
    // stays zero and must give -1, as a length of 0 would read as a match. The text of 'z'
    // converts to nothing and ends the same way.
    int expected;
  } cases[] = {
      {modulus, zeros, -1},
      {modulus, "", -1},
      {modulus, std::string(255, '0') + "1", 1},  // the block 1: one byte long
      {zeros, zeros, -1},
      {"", "12", -1},
      {modulus, std::string(256, 'z'), -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(library_.KvxVerifySign(c.key.c_str(), "m", c.signature.c_str()), c.expected)
        << c.signature;
  }
}

TEST(TokenHex, ConversionStopsAtTheFirstNonDigit) {
  // `count` is the number of characters offered and `converted` the number of bytes made. Four
  // characters of "FFee00" give two bytes although more text follows. "12zz34" stops after its
  // first pair, and the digits after the gap are not used. "abc" with its odd count gives no byte
  // at all.
  struct Case {
    const char* text;
    size_t count;
    size_t converted;
    std::string bytes;
  } cases[] = {
      {"0a1B", 4, 2, "0a1b"}, {"", 0, 0, ""},         {"abc", 3, 0, ""},
      {"12zz34", 6, 1, "12"}, {"1g", 2, 0, ""},        {"FFee00", 4, 2, "ffee"},
  };
  for (const Case& c : cases) {
    uint8_t out[8] = {};
    EXPECT_EQ(tokenlib::KvxHexToBytes(c.text, out, c.count), c.converted) << c.text;
    EXPECT_EQ(ToHex(std::span(out, c.converted)), c.bytes) << c.text;
  }
  // Three bytes make six digits, and the seventh place takes the terminating zero that
  // KvxBytesToHex writes.
  char text[7];
  const uint8_t bytes[] = {0x0A, 0xF0, 0x5C};
  tokenlib::KvxBytesToHex(bytes, 3, text);
  EXPECT_STREQ(text, "0AF05C");
}

}  // namespace
