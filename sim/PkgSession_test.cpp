// Package sessions of both programs against jysim through real sockets:
// the handshake, requests and answers, the bodies a session refuses, and
// the trading client's login with its site race.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "client/login/ClientLoginDlg.h"
#include "common/LoginAnswer.h"
#include "client/login/LoginRace.h"
#include "client/shell/LoginResult.h"
#include "client/login/LoginRequest.h"
#include "client/shell/TaggedTable.h"
#include "client/shell/ClientSettings.h"
#include "client/shell/FailedLoginCounter.h"
#include "client/shell/PasswordDigest.h"
#include "client/shell/RiskTables.h"
#include "client/shell/SaveFailure.h"
#include "client/session/KeyContainer.h"
#include "common/KeyPad.h"
#include "common/YZM.h"
#include "common/ClientKeyContainer.h"
#include "common/Package.h"
#include "common/PkgSession.h"
#include "common/SessionEvents.h"
#include "common/TradeRequestQueue.h"
#include "platform/CodePage.h"
#include "platform/ProgramFolder.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "platform/WriteFault.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageWindow.h"
#include "testing/RegistryFixture.h"
#include "testing/TestSupport.h"
#include "testing/TokenStandinHooks.h"
#include "sim/GatewayTestKeys.h"
#include "sim/GatewayAnswers.h"
#include "sim/JySim.h"
#include "sim/ProxyProcess.h"
#include "testing/WaitStretch.h"

namespace {

// The limit in milliseconds that the tests hand to WaitUntil. It scales with kWaitStretch, so a
// stretch of 3 would give 15000.
constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;
using Bytes = std::vector<uint8_t>;
using JY::CPkgSession;
using JY::PkgVariant;

// One key set serves both ends: the gateways sign with it, the client container is sealed from it
// and the hand-built packages draw on it. Mixing in keys from elsewhere would make a package fail
// its signature or its key unwrapping.
const jysim::TestKeys& Keys() { return jysim::test::GatewayTestKeys(); }

// The key image a login hands the session, opened from a sealed container.
Bytes ClientImage() {
  // Seals the client keys under a password and opens them again, so the session gets the same kind
  // of image a login would hand it. The check is an EXPECT because ASSERT needs a function that
  // returns void; a failed load is reported, and the bytes are still returned.
  ClientKeyImage image;
  EXPECT_EQ(LoadKeyContainer("pw", SealKeyContainer("pw", Keys().client), image), kKeyContainerOk);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&image);
  return Bytes(bytes, bytes + sizeof image);
}

// One WM_TRADE_ANSWER as it arrived. With a good answer wParam is the byte count and lParam points
// to the bytes; with a failed one lParam is 0 and wParam is a code, as in the test of failed
// packages. The lParam kept here is for comparing with 0 only; the data to read later is in the
// two copies.
struct Answer {
  platform::WPARAM wParam;
  platform::LPARAM lParam;
  Bytes bytes;      // the lParam bytes, wParam of them
  Bytes delivered;  // what the session offered as DeliveredAnswer
};

// The owner window: records the session's notices and answers.
struct Owner : platform::MessageWindow {
  // Borrowed, and used without a null check when an answer arrives: set it before the session can
  // send a request. Notices do not touch it, which is why the race tests can leave it unset until
  // there is a winner.
  CPkgSession* session = nullptr;
  std::vector<std::pair<uint32_t, platform::LPARAM>> events;
  std::vector<Answer> answers;
  bool route = false;  // acts as the main frame of the request list

  // Notices and answers are appended in the order they are delivered, and any other message is
  // ignored. The tests wait on these two lists, so a test that makes several sessions in turn has
  // to clear them in between.
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam,
                               platform::LPARAM lParam) override {
    if (message == WM_SESSION_NOTIFY) events.emplace_back(static_cast<uint32_t>(wParam), lParam);
    if (message == WM_TRADE_ANSWER) {
      Answer answer{wParam, lParam, {}, {}};
      if (lParam != 0) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(lParam);
        answer.bytes.assign(bytes, bytes + wParam);
      }
      // Read while the message is being handled, because the session offers the answer only for
      // that time: the handshake test expects DeliveredAnswer to be empty again afterwards.
      const auto delivered = session->DeliveredAnswer();
      answer.delivered.assign(delivered.begin(), delivered.end());
      answers.push_back(answer);
      // Comes after the answer is recorded. RouteAnswer is given just wParam; the page that
      // receives the forwarded message fetches the bytes through TradeRequests().LastAnswer().
      if (route) TradeRequests().RouteAnswer(wParam);
    }
    return 0;
  }
  // A negative lParam, the default, counts the notice whatever it carries. Count(EV_ON_RECEIVE)
  // thus counts all of them, while Count(EV_JY_KEY, 1) leaves out the key notice that carries 0. A
  // notice whose own lParam is negative cannot be picked out this way.
  int Count(uint32_t code, platform::LPARAM lParam = -1) const {
    int n = 0;
    for (const auto& [c, l] : events) n += c == code && (lParam < 0 || l == lParam);
    return n;
  }
};

// Builds a 136-byte request: the function letter at offset 0, ten digits at 3 to 12, the password
// at 16 to 21 and zeros elsewhere. The texts are copied without a terminator, so the zero fill is
// what ends them.
Bytes Request(char function) {
  Bytes request(136, 0);
  request[0] = static_cast<uint8_t>(function);
  std::memcpy(&request[3], "1234567890", 10);
  std::memcpy(&request[16], "secret", 6);  // the password
  return request;
}

// The session writes a received list to this same path, so the file outlives a session. Two tests
// expect it to be absent; a test that leaves one behind would disturb them when run in the same
// folder.
std::string ServerListPath() {
  return platform::ProgramFolder() + "/" + kServerListFileName;
}

// A list that passes the start-up check: a branch and one line in each
// entry section, in the file's code page.
std::string ValidServerList(const char* branch) {
  // The branch name is passed in UTF-8 and converted together with the rest, so convert nothing
  // beforehand. With 总部 the first entry becomes 总部=1001,主站,行情, whose last two fields name the
  // lines in the trading and quote sections below it.
  return platform::Utf8ToAnsi(std::string("[营业部]\r\n") + branch +
                              "=1001,主站,行情\r\n"
                              "[交易入口]\r\n主站=10.0.0.1:8001\r\n"
                              "[行情入口]\r\n行情=10.0.0.1:7709\r\n"
                              "[交易VIP入口]\r\nVIP=10.0.0.1:8001\r\n"
                              "[ukey入口]\r\nUkey=10.0.0.1:8001\r\n");
}

Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Runs one gateway and one owner window for each test. A test makes its session in its own body,
// calls Connect and then ExchangeKeys; sessions therefore go before the window they post to and
// before the gateway. Anything that must be in place from the first byte, such as a race or a
// challenge, is set before Connect.
class PkgSessionTest : public ::testing::Test {
 protected:
  // The default serves the ordinary tests, which the framework constructs without arguments. A
  // derived fixture passes other gateway keys here, since the gateway takes them at construction.
  explicit PkgSessionTest(const jysim::GatewayKeys& gateway = Keys().gateway) : sim(gateway) {}
  void SetUp() override {
    // Has the gateway keep the bodies it receives; the handshake test reads the last one to check
    // the size of a package.
    sim.KeepBodies();
    ASSERT_TRUE(sim.Start());
  }

  // Opens a prepared session and waits until the gateway was measured.
  void Connect(CPkgSession& session) {
    // Set before Open, because answers are handled through this pointer. The session number 3 is
    // what a manual race records as its winner, so the race checks depend on it. A failing ASSERT
    // leaves only this helper, and the test body goes on after the call.
    owner.session = &session;
    session.SetSessionId(3);
    session.SetSite("site", "127.0.0.1", sim.Port());
    session.SetSiteState(2);
    ASSERT_EQ(session.Open(owner.GetHandle(), "127.0.0.1", sim.Port()), 1);
    ASSERT_TRUE(platform::WaitUntil([&] { return session.Answered(); }, kWaitMs));
  }
  // The rest of the handshake: server list, keys, certificates.
  void ExchangeKeys(CPkgSession& session) {
    // The server list is asked for before the key exchange. By the time the final key notice has
    // been seen, the list has been dealt with, so tests read the file straight after this helper
    // without another wait.
    ASSERT_TRUE(session.RequestServerList());
    ASSERT_TRUE(session.LoadClientKeys(ClientImage()));
    ASSERT_TRUE(session.SendClientCert());
    // Waits for exactly one notice with lParam 1. A notice left from an earlier session would
    // satisfy this at once, before the new keys are there, so a test that reuses the owner clears
    // its events first.
    ASSERT_TRUE(platform::WaitUntil([&] { return owner.Count(EV_JY_KEY, 1) == 1; }, kWaitMs));
  }
  // Clients are numbered from 0 in the order they connected, so the newest of three is number 2.
  // With no client yet this gives -1, and with two sessions on one gateway it names the later one.
  int Client() const { return sim.ClientCount() - 1; }

  jysim::JySim sim;
  Owner owner;
};

class PkgSessionVariantTest : public PkgSessionTest,
                              public ::testing::WithParamInterface<PkgVariant> {};

// Runs the same exchange for both programs and checks where they differ: the trading client sends
// the magic, reads the challenge and leaves the race undecided; the analysis program sends no
// magic and is itself recorded as winner.
TEST_P(PkgSessionVariantTest, HandshakeThenRequestAndAnswer) {
  const bool client = GetParam() == PkgVariant::TradingClient;
  sim.SetSpeedFigure(40);
  sim.SetServerList(AsBytes(ValidServerList("总部")));
  sim.SetChallenge("0123456789ABCDEFGHIJ0123456789-not-signed");
  CPkgSession session(GetParam());
  // The manual race posts 1028 from the measured session; group races
  // leave the choice to the login.
  JY::PkgRaceState race{client ? 2 : 1, JY::PkgTickCount(), -1};
  session.JoinRace(&race);
  Connect(session);
  // Only a lower bound: the gateway's figure of 40 counts towards the score, and the test does not
  // rely on the exact value.
  EXPECT_GE(session.GetScore(), 40u);
  EXPECT_EQ(owner.Count(EV_JY_HELLO), 1);
  // The race starts with a winner of -1. In mode 1 the session enters its own number, the 3 given
  // by Connect; in mode 2 the -1 stays.
  EXPECT_EQ(race.winner, client ? -1 : 3);

  ExchangeKeys(session);
  // Posted before the key notice, so delivered by now when posted at all.
  EXPECT_EQ(owner.Count(EV_JY_FASTEST), client ? 0 : 1);
  // The exchange gives two key notices, one carrying 0 and one carrying 1. ExchangeKeys has waited
  // for the second, so the first is checked here without waiting.
  EXPECT_EQ(owner.Count(EV_JY_KEY, 0), 1);
  EXPECT_EQ(owner.Count(EV_JY_SERVERLIST), 1);
  EXPECT_TRUE(sim.ClientKeyAccepted(Client()));
  EXPECT_EQ(sim.SawMagic(Client()), client);
  EXPECT_EQ(hollis::test::ReadFile(ServerListPath()), ValidServerList("总部"));
  if (client) {
    // The text stops after 30 characters: the twenty from 0 to J and the ten digits after them.
    // The tail the gateway added to the challenge must not show up.
    EXPECT_STREQ(session.ChallengeText(), "0123456789ABCDEFGHIJ0123456789");
  }

  const Bytes request = Request('6');
  ASSERT_TRUE(session.SendCommand(request));
  ASSERT_TRUE(platform::WaitUntil([&] { return !owner.answers.empty(); }, kWaitMs));
  // The gateway lists the request as it reads it after unpacking, so equality here shows that
  // encryption, key wrapping and signature all agree between the two ends.
  ASSERT_EQ(sim.Requests(Client()), std::vector<Bytes>{request});
  // The client's package: header, 136 bytes of whole blocks, key, signature.
  EXPECT_EQ(sim.Bodies(Client()).back().size(), 18u + 136 + 128 + 128);

  const Bytes expected = jysim::AnswerFor(request);
  const Answer& answer = owner.answers.front();
  // For a good answer wParam is its length, here 144 bytes. The same field carries a small code
  // when a package fails, so a reader has to look at lParam before trusting it as a size.
  EXPECT_EQ(answer.wParam, 144u);
  EXPECT_EQ(answer.bytes, expected);
  EXPECT_EQ(answer.delivered, expected);
  // The offer ends with the message: what the owner copied while handling it is still there, but
  // the session no longer holds an answer out.
  EXPECT_TRUE(session.DeliveredAnswer().empty());
  EXPECT_TRUE(session.SendKeepAlive());
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, PkgSessionVariantTest,
                         ::testing::Values(PkgVariant::Analysis, PkgVariant::TradingClient));

// A received list replaces the user's file only when the start-up check
// would take it; otherwise the next start would fall back to the defaults.
// A valid list that the disk does not take leaves the old file whole, and
// the key exchange goes on.
TEST_F(PkgSessionTest, AReceivedServerListReplacesTheFileOnlyWhenItIsValid) {
  // The user's own list, put back before each case. A refused list has to leave exactly these
  // bytes in the file.
  const std::string own = ValidServerList("我的营业部");
  // Each case pairs a received list with the file content expected afterwards. The broken entry is
  // a full valid list with a section put in front whose one line has no equals sign, so a single
  // bad line is enough to refuse the whole list.
  const struct {
    const char* name;
    std::string received;
    std::string kept;
    bool diskFull = false;
  } cases[] = {
      {"a valid list", ValidServerList("新营业部"), ValidServerList("新营业部")},
      {"two lines", platform::Utf8ToAnsi("[交易入口]\r\n主站=10.0.0.1:8001\r\n"), own},
      {"a section without lines", platform::Utf8ToAnsi("[营业部]\r\n[交易入口]\r\n"), own},
      {"a broken entry", ValidServerList("营业部").replace(0, 0, platform::Utf8ToAnsi("[行情入口]\r\n行情\r\n")), own},
      {"a valid list on a full disk", ValidServerList("新营业部"), own, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have replaced the file, so each one starts again from the user's list.
    hollis::test::WriteFile(ServerListPath(), own);
    sim.SetServerList(AsBytes(c.received));
    CPkgSession session(PkgVariant::TradingClient);
    // Without this, the key notice of the previous case would end the wait in ExchangeKeys before
    // the new list had arrived.
    owner.events.clear();
    Connect(session);
    // Starts after the link is up and before the list is requested, so it covers the session's
    // write of the list. It ends with the loop body, which lets the next case write its starting
    // file.
    std::optional<platform::WriteFault> fault;
    if (c.diskFull) fault.emplace(ServerListPath());
    ExchangeKeys(session);
    EXPECT_EQ(hollis::test::ReadFile(ServerListPath()), c.kept);
  }
  std::filesystem::remove(ServerListPath());
}

// Two logins of one process: each session measures against its own
// login's race and keeps its own gateway's challenge.
TEST_F(PkgSessionTest, TwoSessionsShareNeitherRaceNorChallenge) {
  // A gateway of its own, so that the two challenges differ. It uses the same keys as the first,
  // and the client's one key image therefore works with both.
  jysim::JySim other(Keys().gateway);
  ASSERT_TRUE(other.Start());
  sim.SetChallenge("FIRST-GATEWAY");
  other.SetChallenge("SECOND-GATEWAY");
  // One race is manual and the other a group race. If the sessions shared their race, the first
  // session's win would show up in the group's winner, or the manual one would stay at -1.
  JY::PkgRaceState manual{kRaceManual, JY::PkgTickCount(), -1};
  JY::PkgRaceState group{kRaceFirstGroup, JY::PkgTickCount(), -1};
  CPkgSession first(PkgVariant::TradingClient);
  CPkgSession second(PkgVariant::TradingClient);
  first.JoinRace(&manual);
  second.JoinRace(&group);
  Connect(first);
  ExchangeKeys(first);

  // The second session is opened by hand, because Connect is tied to the fixture's own gateway and
  // window. Its number is 7 rather than 3, so a winner entered by the wrong session would be
  // noticed.
  Owner otherOwner;
  otherOwner.session = &second;
  second.SetSessionId(7);
  second.SetSiteState(2);
  ASSERT_EQ(second.Open(otherOwner.GetHandle(), "127.0.0.1", other.Port()), 1);
  ASSERT_TRUE(platform::WaitUntil([&] { return second.Answered(); }, kWaitMs));
  ASSERT_TRUE(second.LoadClientKeys(ClientImage()));
  ASSERT_TRUE(second.SendClientCert());
  ASSERT_TRUE(platform::WaitUntil([&] { return otherOwner.Count(EV_JY_KEY, 1) == 1; }, kWaitMs));

  EXPECT_EQ(manual.winner, 3);
  EXPECT_EQ(group.winner, -1);
  EXPECT_EQ(otherOwner.Count(EV_JY_FASTEST), 0);
  EXPECT_STREQ(first.ChallengeText(), "FIRST-GATEWAY");
  EXPECT_STREQ(second.ChallengeText(), "SECOND-GATEWAY");
}

// Three packages, each wrong in one way, must each give an answer message with a code and leave
// the link open. A package that breaks the framing or the field lengths is treated differently:
// the next test expects it to close the session.
TEST_F(PkgSessionTest, FailedAnswerPackagesAreReportedAndTheLinkStays) {
  CPkgSession session;
  Connect(session);
  ExchangeKeys(session);
  const auto& clientKey = Keys().client.privateKey.publicKey;
  const Bytes answer = jysim::AnswerFor(Request('4'));

  // The second argument is the key the package is wrapped for and the third the key that signs it.
  // The signature comes last in a package, so changing the last byte spoils only the signature.
  Bytes tampered = BuildDataPackage(answer, clientKey, Keys().gateway.serverKey);
  tampered.back() ^= 1;
  // Signed by a key that is not the gateway's.
  const Bytes foreign = BuildDataPackage(answer, clientKey, Keys().authority);
  // Key wrapped for another receiver.
  const Bytes misaddressed =
      BuildDataPackage(answer, Keys().gateway.serverKey.publicKey, Keys().gateway.serverKey);
  // All three go over one connection, so they arrive in this order and the codes can be compared
  // by position.
  for (const Bytes& body : {tampered, foreign, misaddressed}) ASSERT_TRUE(sim.SendBody(Client(), body));
  ASSERT_TRUE(platform::WaitUntil([&] { return owner.answers.size() == 3; }, kWaitMs));
  const std::vector<platform::WPARAM> codes = {owner.answers[0].wParam, owner.answers[1].wParam,
                                               owner.answers[2].wParam};
  // Code 1 stands for a signature that does not fit, whether altered or made by another key. Code
  // 2 is the package that is properly signed but whose key this client cannot unwrap.
  EXPECT_EQ(codes, (std::vector<platform::WPARAM>{1, 1, 2}));
  for (const Answer& failed : owner.answers) {
    EXPECT_EQ(failed.lParam, 0);
    EXPECT_TRUE(failed.delivered.empty());
  }
  EXPECT_TRUE(session.IsConnected());
}

// Builds each malformed message by hand and gives it a fresh session. In each case the session
// must close, report it once, and hand the owner no answer.
TEST_F(PkgSessionTest, BodiesThatBreakTheProtocolCloseAPreparedSession) {
  Bytes shortPackage(kPkgHeaderSize, 0);
  // The length fields announce 8 bytes of data, a 128-byte key and a 128-byte signature, 264 bytes
  // after the header. Only 263 follow, so the sum of the fields passes the end of the body by one.
  PkgHeader header{CLIENT_COMMAND, 1, 0, 1, 8, 8, 128, 128};
  std::memcpy(shortPackage.data(), &header, sizeof header);
  shortPackage.resize(kPkgHeaderSize + 8 + 128 + 127);  // one signature byte missing
  // Copied before the header is changed, so the two cases stay apart. A length of -128 would make
  // the sum of the fields smaller than the body, which a check of the sum alone would let through.
  Bytes negativeKey = shortPackage;
  header.keyLength = -128;
  std::memcpy(negativeKey.data(), &header, sizeof header);
  const Bytes shortKeyExchange(kPkgKeyExchangeSize - 1, 0);
  // Holds the two-byte command and four more bytes, and stops where the figure should begin.
  Bytes shortTime;
  PutPkgU16(shortTime, CLIENT_TIME);
  PutPkgU32(shortTime, 0);
  // Announces 10 bytes of list and carries 9, so trusting the announced length would read one byte
  // past the body.
  Bytes longList;
  PutPkgU16(longList, CLIENT_SERVERLIST);
  PutPkgU32(longList, 10);
  longList.resize(longList.size() + 9);
  Bytes unknown;
  PutPkgU16(unknown, 262);
  // This case and the next send just the four length bytes. The session has to refuse on the
  // length alone; if it waited for the body, the close would not come. Read as a signed number,
  // 0x80000000 is -2147483648.
  Bytes tooLong;
  PutPkgU32(tooLong, kPkgMaxBody + 1);
  Bytes negative;
  PutPkgU32(negative, 0x80000000u);

  struct Case {
    const char* name;
    Bytes raw;  // what the gateway writes
  };
  // The body gets a proper key exchange head, so that what is left to refuse is the missing last
  // byte.
  Bytes keyExchangeHead = shortKeyExchange;
  PkgHeader exchange{CLIENT_COMMAND, 0, 0, 0, 0, 0, 452, 128};
  std::memcpy(keyExchangeHead.data(), &exchange, sizeof exchange);
  const std::vector<Case> cases = {
      {"package shorter than its fields", MakePkgFrame(shortPackage, false)},
      {"negative wrapped-key length", MakePkgFrame(negativeKey, false)},
      {"key exchange without its signature", MakePkgFrame(keyExchangeHead, false)},
      {"time answer without the figure", MakePkgFrame(shortTime, false)},
      {"server list longer than the body", MakePkgFrame(longList, false)},
      {"unknown command", MakePkgFrame(unknown, false)},
      {"frame length above 1 MiB", tooLong},
      {"negative frame length", negative},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPkgSession session;
    // Each case waits for a close count of exactly 1, so notices of the sessions before it must be
    // gone.
    owner.events.clear();
    Connect(session);
    ASSERT_TRUE(sim.SendRaw(Client(), c.raw));
    EXPECT_TRUE(platform::WaitUntil([&] { return owner.Count(EV_ON_CLOSE) == 1; }, kWaitMs));
    EXPECT_EQ(session.GetSiteState(), 0);
    EXPECT_FALSE(session.IsConnected());
    EXPECT_TRUE(owner.answers.empty());
  }
  EXPECT_FALSE(std::filesystem::exists(ServerListPath()));
}

// A frame must be recognised by its length and not by how reads happen to cut the stream: first
// one frame comes in two parts, then two frames in one write.
TEST_F(PkgSessionTest, FramesInPiecesAndSeveralInOneRead) {
  CPkgSession session;
  Connect(session);
  Bytes keepAlive;
  PutPkgU16(keepAlive, CLIENT_KEEPALIVE);
  keepAlive.resize(40);
  const Bytes frame = MakePkgFrame(keepAlive, false);
  // The handshake has already produced receive notices, so the checks count from a starting value
  // instead of from zero.
  const auto received = [&] { return owner.Count(EV_ON_RECEIVE); };
  const int before = received();

  ASSERT_TRUE(sim.SendRaw(Client(), Bytes(frame.begin(), frame.begin() + 20)));
  // Holds the second part back until the session has read the first. Sent directly after each
  // other, both could arrive in one read and the split would not be tested.
  ASSERT_TRUE(platform::WaitUntil([&] { return owner.Count(EV_ON_RECEIVING) > 0; }, kWaitMs));
  EXPECT_EQ(received(), before);
  ASSERT_TRUE(sim.SendRaw(Client(), Bytes(frame.begin() + 20, frame.end())));
  ASSERT_TRUE(platform::WaitUntil([&] { return received() == before + 1; }, kWaitMs));

  Bytes two = frame;
  two.insert(two.end(), frame.begin(), frame.end());
  ASSERT_TRUE(sim.SendRaw(Client(), two));
  // One more than after the split frame would mean the second of the two joined frames was left
  // lying in the buffer.
  ASSERT_TRUE(platform::WaitUntil([&] { return received() == before + 3; }, kWaitMs));
  EXPECT_TRUE(session.IsConnected());
}

// Writes the key files and reads them back through the same functions a gateway uses. The
// structures are compared byte for byte, and the client container is opened once with the right
// password and once with a wrong one, which must give its own result code.
TEST(KeyFiles, GatewayKeysAndTheClientContainerReadBack) {
  const std::string folder = hollis::test::MakeTempDir("keys");
  ASSERT_TRUE(jysim::WriteKeyFiles(folder, Keys(), "pw"));
  jysim::GatewayKeys read;
  ASSERT_TRUE(jysim::ReadGatewayKeys(folder, read));
  EXPECT_EQ(std::memcmp(&read, &Keys().gateway, sizeof read), 0);
  const std::string sealed = hollis::test::ReadFile(folder + "/" + jysim::kClientContainerFile);
  const Bytes container(sealed.begin(), sealed.end());
  ClientKeyImage image;
  EXPECT_EQ(LoadKeyContainer("pw", container, image), kKeyContainerOk);
  EXPECT_STREQ(image.certName, "TEST-CLIENT-0001");
  EXPECT_EQ(LoadKeyContainer("wrong", container, image), kKeyContainerWrongPassword);
  // A cut file is not taken for a key.
  hollis::test::WriteFile(folder + "/" + jysim::kServerCertFile, "short");
  EXPECT_FALSE(jysim::ReadGatewayKeys(folder, read));
}

// A page that asked for an answer: keeps what the request list forwarded.
struct Page : platform::MessageWindow {
  std::vector<std::pair<platform::WPARAM, Bytes>> answers;
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam,
                               platform::LPARAM) override {
    if (message != WM_TRADE_ANSWER) return 0;
    // The message brings only its wParam. The bytes belong to the request list, so they are copied
    // while the message is being handled.
    const auto answer = TradeRequests().LastAnswer();
    answers.emplace_back(wParam, Bytes(answer.begin(), answer.end()));
    return 0;
  }
};

// Follows a request on its whole way: SubmitRequest sends it through the current session, the
// gateway's answer reaches the owner, the owner hands it to the request list, and the list
// forwards it to the page that asked.
TEST_F(PkgSessionTest, SubmittedRequestIsAnsweredToTheWindowThatAsked) {
  CPkgSession session;
  Connect(session);
  ExchangeKeys(session);
  // All three settings are needed before the first request: the owner has to route, the list needs
  // a session to send through, and answers have to be directed to the owner's window.
  owner.route = true;
  TradeRequests().SetCurrentSession(&session);
  SetTradeAnswerWindow(owner.GetHandle());
  Page page;

  const Bytes request = Request('6');
  ASSERT_EQ(SubmitRequest(request.data(), request.size(), 0, page.GetHandle()), kSubmitSent);
  ASSERT_TRUE(platform::WaitUntil([&] { return !page.answers.empty(); }, kWaitMs));
  EXPECT_EQ(page.answers.front().first, 144u);
  EXPECT_EQ(page.answers.front().second, jysim::AnswerFor(request));
  EXPECT_TRUE(TradeRequests().Pending().empty());

  // The link goes down with a request outstanding: it no longer waits, and
  // nothing more can be sent.
  ASSERT_EQ(SubmitRequest(request.data(), request.size(), 0, page.GetHandle()), kSubmitSent);
  ASSERT_EQ(TradeRequests().Pending().size(), 1u);
  // No wait lies between the submit and this call, so the request is still outstanding when the
  // link closes. The close notice is checked without a wait as well: it has reached the owner by
  // the time Close returns.
  EXPECT_EQ(session.Close(), 1);
  EXPECT_EQ(owner.Count(EV_ON_CLOSE), 1);
  EXPECT_TRUE(TradeRequests().Pending().empty());
  // A request that cannot be sent must not stay in the list, or it would wait for an answer that
  // cannot come.
  EXPECT_EQ(SubmitRequest(request.data(), request.size(), 0, page.GetHandle()), kSubmitFailed);
  EXPECT_TRUE(TradeRequests().Pending().empty());
}

// A gateway whose certificate the authority did not sign.
jysim::GatewayKeys UnsignedGateway() {
  // Works on a copy, so the shared key set stays intact for other tests. Flipping one bit of the
  // signature is enough, and the certificate's other fields remain as they were.
  jysim::GatewayKeys keys = Keys().gateway;
  keys.serverCert.signature[5] ^= 0x40;
  return keys;
}

class UnsignedGatewayTest : public PkgSessionTest {
 protected:
  UnsignedGatewayTest() : PkgSessionTest(UnsignedGateway()) {}
};

// An unproven gateway may talk, but nothing it sends is used: no list is stored, no server key is
// kept and no command goes out. The link itself stays open.
TEST_F(UnsignedGatewayTest, ItsServerListAndKeyAreRefused) {
  sim.SetServerList({'e', 'v', 'i', 'l'});
  CPkgSession session;
  Connect(session);
  // The steps are written out because ExchangeKeys waits for the key notice that must not come
  // here.
  ASSERT_TRUE(session.RequestServerList());
  ASSERT_TRUE(session.LoadClientKeys(ClientImage()));
  ASSERT_TRUE(session.SendClientCert());
  // Hello, time, server list and the key exchange reached the session.
  ASSERT_TRUE(platform::WaitUntil([&] { return owner.Count(EV_ON_RECEIVE) == 4; }, kWaitMs));
  EXPECT_EQ(owner.Count(EV_JY_KEY, 1), 0);
  EXPECT_FALSE(session.HasServerKey());
  EXPECT_FALSE(std::filesystem::exists(ServerListPath()));
  EXPECT_FALSE(session.SendCommand(Request('8')));
  EXPECT_TRUE(session.IsConnected());
}

// The trading client's login against the demo customer, through the real
// package session: the gateway's answer as the login dialog reads it.
class LoginThroughSessionTest : public PkgSessionTest {
 protected:
  // Makes one complete login with a session of its own, so a test can call it repeatedly. Events
  // are cleared before and answers after, because the waits look at these lists. Without an answer
  // it returns a default LoginAnswer, after the failure has been reported.
  LoginAnswer LogIn(const std::string& account, const std::string& password) {
    owner.events.clear();
    CPkgSession session(PkgVariant::TradingClient);
    Connect(session);
    ExchangeKeys(session);
    LoginRequestFields fields;
    fields.account = account;
    fields.password = password;
    EXPECT_TRUE(session.SendCommand(BuildLoginRequest(fields)));
    EXPECT_TRUE(platform::WaitUntil([&] { return !owner.answers.empty(); }, kWaitMs));
    if (owner.answers.empty()) return {};
    // A copy, since the next line clears the list the bytes are in.
    const Bytes bytes = owner.answers.front().bytes;
    owner.answers.clear();
    return ReadLoginAnswer(bytes, "");
  }
  const jysim::DemoCustomer demo{};
};

TEST_F(LoginThroughSessionTest, TheDemoCustomerLogsInWithItsAccountsAndBlocks) {
  const LoginAnswer answer = LogIn(demo.fundAccount, demo.password);
  ASSERT_EQ(answer.outcome, LoginOutcome::Accepted);
  EXPECT_EQ(answer.fundAccount, demo.fundAccount);
  ASSERT_EQ(answer.accounts.size(), 3u);
  EXPECT_STREQ(answer.accounts[0].shareholderCode, demo.shanghaiCode.c_str());
  EXPECT_EQ(answer.accounts[1].market, '2');
  EXPECT_EQ(answer.accounts[2].market, '6') << "the third board";
  // The branch comes out of the fund account that the shareholder account names as its default,
  // not from a field of its own.
  EXPECT_EQ(BranchCodeFromAccount(answer.accounts[0].defaultFundAccount), "8001");
  EXPECT_EQ(CustomerClass(answer.classLetter), 2);
  EXPECT_TRUE(answer.blocks.hasTexts);
  EXPECT_GT(answer.blocks.serverTime, 0);
  EXPECT_EQ(answer.blocks.orderTypes.size(), 2u);
  EXPECT_FALSE(answer.blocks.messagingLogin.empty());
  EXPECT_EQ(answer.blocks.branchNumber, jysim::kDemoBranchNumber);
  TaggedTable fees;
  // The answer carries its tables as one tagged text; this takes out the rows under the given tag.
  ParseTaggedTable("<FEE_TYPE>", fees, answer.blocks.taggedText);
  EXPECT_EQ(fees.size(), 2u);
}

TEST_F(LoginThroughSessionTest, RefusalsCarryTheGatewaysText) {
  // A wrong password, a locked account with the right password, and an account the gateway does
  // not know. Each must come back with its own text.
  const std::pair<std::pair<std::string, std::string>, const char*> cases[] = {
      {{demo.fundAccount, "000000"}, jysim::kWrongPasswordText},
      {{demo.lockedAccount, demo.password}, jysim::kLockedAccountText},
      {{"800100009999", demo.password}, jysim::kUnknownAccountText},
  };
  for (const auto& [login, text] : cases) {
    const LoginAnswer answer = LogIn(login.first, login.second);
    EXPECT_EQ(answer.outcome, LoginOutcome::Refused) << text;
    // The gateway's message is in the ANSI code page, while the expected texts are UTF-8.
    EXPECT_EQ(platform::AnsiToUtf8(answer.message), text);
  }
}

// A whole login: three gateways raced at once as the login's first group,
// the fastest kept and the others closed, then the key exchange and the
// demo customer's login on the winner.
TEST(LoginRaceThroughSessions, TheFastestOfThreeGatewaysWinsAndTheLoginGoesThrough) {
  // A lower figure is a faster gateway, so the second one, with 5, has to win. It stands in the
  // middle so that picking simply the first or the last site would fail.
  const uint32_t figures[] = {400, 5, 200};
  std::vector<std::unique_ptr<jysim::JySim>> sims;
  std::vector<TradeEntryRecord> sites(3);
  for (size_t i = 0; i < 3; ++i) {
    sims.push_back(std::make_unique<jysim::JySim>(Keys().gateway));
    ASSERT_TRUE(sims.back()->Start());
    sims.back()->SetSpeedFigure(figures[i]);
    std::snprintf(sites[i].name, sizeof sites[i].name, "site%zu", i);
    std::strcpy(sites[i].host, "127.0.0.1");
    sites[i].port = sims.back()->Port();
  }
  Owner owner;
  LoginRace race(owner.GetHandle());
  race.NewAttempt();
  ASSERT_TRUE(race.Start(kRaceFirstGroup, sites, JY::PkgTickCount()));
  EXPECT_EQ(race.SessionRace().mode, kRaceFirstGroup);
  // Poll returns true once the race is decided. It is given the current tick each time, since the
  // race measures its limits by the ticks it is handed.
  ASSERT_TRUE(platform::WaitUntil([&] { return race.Poll(JY::PkgTickCount()); }, kWaitMs));
  CPkgSession* winner = race.TakeWinner();
  ASSERT_NE(winner, nullptr);
  EXPECT_EQ(winner->GetSiteName(), "site1");
  // In a group race the sessions leave the choice to the login.
  EXPECT_EQ(race.SessionRace().winner, -1);
  // Each gateway had one connection, number 0. The two losers must see theirs closed; the winner's
  // is left open and carries the login below.
  ASSERT_TRUE(platform::WaitUntil([&] { return !sims[0]->IsConnected(0) && !sims[2]->IsConnected(0); }, kWaitMs));

  // From here on answers can arrive, and the window handles them through this pointer. During the
  // race it received notices at most.
  owner.session = winner;
  ASSERT_TRUE(winner->RequestServerList());
  ASSERT_TRUE(winner->LoadClientKeys(ClientImage()));
  ASSERT_TRUE(winner->SendClientCert());
  ASSERT_TRUE(platform::WaitUntil([&] { return owner.Count(EV_JY_KEY, 1) == 1; }, kWaitMs));
  const jysim::DemoCustomer demo{};
  LoginRequestFields fields;
  fields.account = demo.fundAccount;
  fields.password = demo.password;
  ASSERT_TRUE(winner->SendCommand(BuildLoginRequest(fields)));
  ASSERT_TRUE(platform::WaitUntil([&] { return !owner.answers.empty(); }, kWaitMs));
  const LoginAnswer answer = ReadLoginAnswer(owner.answers.front().bytes, "");
  EXPECT_EQ(answer.outcome, LoginOutcome::Accepted);
  EXPECT_EQ(answer.accounts.size(), 3u);
}

TEST(LoginRaceThroughSessions, AManualSiteThatNeverAnswersIsGivenUp) {
  // A listener that takes the connection and never says a word.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

  Owner owner;
  LoginRace race(owner.GetHandle());
  race.NewAttempt();
  TradeEntryRecord site{};
  std::strcpy(site.host, "127.0.0.1");
  site.port = ntohs(address.sin_port);
  const uint32_t start = JY::PkgTickCount();
  ASSERT_TRUE(race.Start(kRaceManual, std::span(&site, 1), start));
  // The tick is an argument, so the test hands over a later time instead of waiting for it. One
  // millisecond before the limit the race is still on; at the limit it is over.
  EXPECT_FALSE(race.Poll(start + kManualRaceLimitMs - 1));
  EXPECT_TRUE(race.Poll(start + kManualRaceLimitMs));
  EXPECT_EQ(race.TakeWinner(), nullptr);
  close(listener);
}

// The sessions go through the client's proxy: SOCKS5 and HTTP CONNECT
// through real proxies; with SOCKS4, which the client cannot negotiate,
// straight to the proxy's host and port.
TEST(LoginRaceThroughSessions, TheSessionsGoThroughTheClientsProxy) {
  jysim::JySim sim(Keys().gateway);
  ASSERT_TRUE(sim.Start());
  // The SOCKS proxy is started with these credentials and the HTTP proxy without any. The client's
  // settings carry them in all cases.
  const hqsim::test::ProxyCredentials credentials{"jy", "secret"};
  auto http = hqsim::test::ProxyProcess::StartTinyproxy(sim.Port(), nullptr);
  auto socks = hqsim::test::ProxyProcess::StartMicrosocks(&credentials);
  ASSERT_TRUE(http && socks);
  const int closed = 1;  // nothing listens there
  // Types 2 and 3 are SOCKS5 and HTTP. The closed proxy must lose although the site itself is
  // reachable, so there is no quiet fallback to a direct link. Type 1 has the gateway as proxy
  // port and a dead site port, and can win only by going to the proxy's address. Type 0 wins past
  // a dead proxy, which shows that it is ignored.
  struct Case {
    int type;
    int proxyPort;
    int sitePort;
    bool wins;
  } cases[] = {
      {2, socks->Port(), sim.Port(), true},
      {3, http->Port(), sim.Port(), true},
      {3, closed, sim.Port(), false},
      {1, sim.Port(), closed, true},
      {0, closed, sim.Port(), true},
  };
  for (const Case& c : cases) {
    Owner owner;
    LoginRace race(owner.GetHandle());
    shell::ProxySettings proxy;
    proxy.type = c.type;
    proxy.ip = "127.0.0.1";
    proxy.port = c.proxyPort;
    proxy.socksCheck5 = c.type == 2;
    proxy.user = credentials.user;
    proxy.password = credentials.password;
    race.SetProxy(proxy);
    race.NewAttempt();
    TradeEntryRecord site = MakeTradeEntry("site", "127.0.0.1", c.sitePort);
    race.Start(kRaceFirstGroup, std::span(&site, 1), JY::PkgTickCount());
    // A race that is lost also ends with true, so this wait covers both outcomes and the winner
    // tells them apart.
    ASSERT_TRUE(platform::WaitUntil([&] { return race.Poll(JY::PkgTickCount()); }, kWaitMs)) << c.type;
    EXPECT_EQ(race.TakeWinner() != nullptr, c.wins) << c.type << " " << c.proxyPort;
  }
}

// The login dialog offscreen against three gateways and the demo customer.
class LoginDlgTest : public hollis::test::RegistryFixture {
 protected:
  // Sets up a login that would succeed as it stands; tests then change single fields of the
  // context before they build the dialog. The context points at the fixture's lists and counter,
  // so these have to live as long as a dialog uses them.
  void SetUp() override {
    RegistryFixture::SetUp();
    // The figures make site1 the fastest, which later tests rely on when they look at sims[1].
    const uint32_t figures[] = {400, 5, 200};
    for (size_t i = 0; i < 3; ++i) {
      sims.push_back(std::make_unique<jysim::JySim>(Keys().gateway));
      ASSERT_TRUE(sims.back()->Start());
      sims.back()->SetSpeedFigure(figures[i]);
      TradeEntryRecord site{};
      std::snprintf(site.name, sizeof site.name, "site%zu", i);
      std::strcpy(site.host, "127.0.0.1");
      site.port = sims.back()->Port();
      sites.push_back(site);
    }
    BranchRecord other{};
    std::strcpy(other.name, platform::Utf8ToAnsi("其他营业部").c_str());
    std::strcpy(other.code, "1003");
    // Slots 0 to 2 point at the three sites by index, and -1 marks a slot without a site.
    for (int slot = 0; slot < 20; ++slot) other.tradeEntry[slot] = slot < 3 ? slot : -1;
    branches.push_back(other);
    BranchRecord branch{};
    std::strcpy(branch.name, platform::Utf8ToAnsi("演示营业部").c_str());
    std::strcpy(branch.code, "8001");
    for (int slot = 0; slot < 20; ++slot) branch.tradeEntry[slot] = slot < 3 ? slot : -1;
    branches.push_back(branch);
    image = ClientImage();
    failedLogins.Open(nullptr, false);
    context.branches = &branches;
    context.tradeEntries = &sites;
    context.keyImage = image;
    context.failedLogins = &failedLogins;
    context.accounts.accounts = {{demo.fundAccount, 0}};
    context.programFolder = hollis::test::MakeTempDir("program");
    // Index 1 is the branch with code 8001, the demo customer's own.
    context.branchIndex = 1;
  }

  // Fills the password and the code and presses the login button.
  void LogIn(CClientLoginDlg& dialog, const std::string& password, const char* code = nullptr) {
    // Control 1188 is the password and 1189 the code. Without a code argument the right one is
    // taken from the picture; an empty string is entered as it is, which lets a test leave the
    // code blank. OnLogin is called directly, and the caller waits for the outcome.
    platform::FindControlAs<QLineEdit>(&dialog, 1188)->setText(QString::fromStdString(password));
    platform::FindControlAs<QLineEdit>(&dialog, 1189)->setText(code ? code : dialog.Picture().Code().code);
    dialog.OnLogin();
  }

  // Shows the dialog and, as a user would, types the demo account, ticks
  // 记住账号 when asked to, types the password and the code and clicks 登录.
  void TypeAndLogIn(CClientLoginDlg& dialog, bool remember) {
    // Goes through real key and mouse events, so the dialog must be on screen first. The account
    // is typed into the combo box's line edit, and the code is read from the picture just before
    // it is typed.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClicks(platform::FindControlAs<QComboBox>(&dialog, 1150)->lineEdit(),
                     QString::fromStdString(demo.fundAccount));
    if (remember) QTest::mouseClick(platform::FindControl(&dialog, 1025), Qt::LeftButton);
    QTest::keyClicks(platform::FindControl(&dialog, 1188), QString::fromStdString(demo.password));
    QTest::keyClicks(platform::FindControl(&dialog, 1189), QString::fromStdString(dialog.Picture().Code().code));
    QTest::mouseClick(platform::FindControl(&dialog, 1), Qt::LeftButton);
  }

  const jysim::DemoCustomer demo{};
  std::vector<std::unique_ptr<jysim::JySim>> sims;
  std::vector<TradeEntryRecord> sites;
  std::vector<BranchRecord> branches;
  Bytes image;
  CFailedLoginCounter failedLogins;
  LoginContext context;
};

TEST_F(LoginDlgTest, TheDemoCustomerLogsInOverTheFastestSite) {
  // Starts the counter above zero, so that the zero at the end shows the successful login reset
  // it.
  failedLogins.Increment();
  std::unique_ptr<CPkgSession> tradeSession;
  context.tradeSession = &tradeSession;
  // Chosen at another branch: the account's own branch takes its place.
  context.branchIndex = 0;
  const std::string folder = hollis::test::MakeTempDir("login");
  context.serverListPath = folder + "/list.dat";
  // Lists the demo customer's branch in this section, which is what the Enable value checked below
  // depends on.
  ASSERT_TRUE(platform::WritePrivateProfileSection("QmvT", {"G1=8001"}, context.serverListPath));
  context.noticeFolder = folder;
  CLoginResult result;
  context.result = &result;
  shell::CRiskTables riskTables;
  // The built-in levels are loaded first, so the check of five rows shows that the login's answer
  // replaced them.
  riskTables.LoadRiskTables();
  context.riskTables = &riskTables;
  CClientLoginDlg dialog(context);
  // open() returns at once, unlike exec(), so the test can fill in the fields while the dialog is
  // up.
  dialog.open();
  LogIn(dialog, demo.password);
  ASSERT_TRUE(platform::WaitUntil([&] { return dialog.result() == QDialog::Accepted; }, kWaitMs));
  EXPECT_EQ(result.Accounts().size(), 3u);
  EXPECT_EQ(result.PasswordDigest(), shell::HashPassword(demo.password));
  EXPECT_EQ(result.State().fundAccount, demo.fundAccount);
  EXPECT_EQ(result.State().serverName, "site1");
  EXPECT_NE(result.State().serverDate, 0);
  EXPECT_EQ(result.BranchCode(), "8001");
  EXPECT_EQ(result.AccountBranchCode(), "8001");
  EXPECT_EQ(result.BranchNumber(), jysim::kDemoBranchNumber);
  EXPECT_EQ(result.OrderTypesOf('2').size(), 1u);
  EXPECT_EQ(result.Table(5).size(), 2u);                     // <FEE_TYPE>
  ASSERT_EQ(riskTables.UserTable().size(), 5u);             // the gateway's levels replace the built-in ones
  EXPECT_EQ(riskTables.UserTable()[4].name, "激进型");
  EXPECT_TRUE(result.NewNotice());                           // no notice stored yet
  // Going through c_str() ends the comparison at the first zero, so a terminator stored with the
  // raw value does not count.
  EXPECT_EQ(Raw("Software\\Hollis\\HqSvr", "QmvT").c_str(), std::string("Enable"));
  ASSERT_TRUE(tradeSession);
  EXPECT_EQ(tradeSession->GetSiteName(), "site1");
  EXPECT_TRUE(tradeSession->IsConnected());
  EXPECT_EQ(failedLogins.Count(), 0u);
  EXPECT_EQ(Dword("Software\\Hollis", "class"), 2u);
  EXPECT_EQ(Raw("Software\\Tavrin\\Hollis\\JySvr1", "BrokerName"), "演示营业部");
}

TEST_F(LoginDlgTest, AProtectedAccountIsMaskedUsedAndRemembered) {
  const std::string ini = context.programFolder + "/client.ini";
  ASSERT_TRUE(platform::WritePrivateProfileString("配置", "保护账号", "是", ini));
  ASSERT_TRUE(platform::WritePrivateProfileString("配置", "账号", demo.fundAccount, ini));
  ASSERT_TRUE(platform::WritePrivateProfileString("配置", "账号类型", "0", ini));
  // With the preset accounts gone, the account shown can only come from the settings file written
  // above.
  context.accounts = {};
  CClientLoginDlg dialog(context);
  dialog.open();
  // Control 1192 takes the place of the account box 1150: it is shown with password echo but still
  // holds the real account, which the login then uses.
  auto* masked = platform::FindControlAs<QLineEdit>(&dialog, 1192);
  EXPECT_TRUE(masked->isVisible());
  EXPECT_FALSE(platform::FindControl(&dialog, 1150)->isVisible());
  EXPECT_EQ(masked->echoMode(), QLineEdit::Password);
  EXPECT_EQ(masked->text().toStdString(), demo.fundAccount);
  platform::FindControlAs<QCheckBox>(&dialog, 1025)->setChecked(true);
  LogIn(dialog, demo.password);
  ASSERT_TRUE(platform::WaitUntil([&] { return dialog.result() == QDialog::Accepted; }, kWaitMs));
  EXPECT_EQ(platform::GetPrivateProfileString("配置", "保护账号", "", ini), "是");
  EXPECT_EQ(Dword("Software\\Tavrin\\Hollis\\User1", "UserCount"), 1u);
  EXPECT_EQ(Raw("Software\\Tavrin\\Hollis\\User1", "Account0").c_str(), demo.fundAccount);
}

// A login whose choices cannot be stored (a full disk): the login holds,
// and the user is told that the account to remember was not kept.
TEST_F(LoginDlgTest, ALoginWhoseChoicesCannotBeStoredSaysSo) {
  context.accounts = {};
  CClientLoginDlg dialog(context);
  dialog.open();
  QTest::keyClicks(platform::FindControlAs<QComboBox>(&dialog, 1150)->lineEdit(),
                   QString::fromStdString(demo.fundAccount));
  QTest::mouseClick(platform::FindControlAs<QCheckBox>(&dialog, 1025), Qt::LeftButton);
  // Catches the message boxes and keeps their text, so none waits for a click.
  platform::ScriptedMessageBoxes boxes;
  {
    // Has to last until the dialog is accepted, because the choices are stored on the way there.
    // It ends with the block, before the registry is read for the result.
    const platform::WriteFault fault(platform::RegistryFilePath());
    LogIn(dialog, demo.password);
    ASSERT_TRUE(platform::WaitUntil([&] { return dialog.result() == QDialog::Accepted; }, kWaitMs));
  }
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, shell::kSaveFailedText);
  EXPECT_EQ(Dword("Software\\Tavrin\\Hollis\\User1", "UserCount"), 0u);
}

// An account typed into the login, with 记住账号 ticked, is kept for the
// next login.
TEST_F(LoginDlgTest, ATypedAccountToRememberIsKept) {
  context.accounts = {};
  CClientLoginDlg dialog(context);
  platform::ScriptedMessageBoxes boxes;
  TypeAndLogIn(dialog, true);
  ASSERT_TRUE(platform::WaitUntil([&] { return dialog.result() == QDialog::Accepted; }, kWaitMs));
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(Dword("Software\\Tavrin\\Hollis\\User1", "UserCount"), 1u);
  EXPECT_EQ(Raw("Software\\Tavrin\\Hollis\\User1", "Account0").c_str(), demo.fundAccount);
}

// A login on a store that could not be read, which the start has told:
// the login's own record of the branch and the mode does not land there
// and is not told again; an account the user asked to remember is told
// once. Either way the login holds.
TEST_F(LoginDlgTest, ALoginOnAnUnreadStoreTellsOnlyWhatTheUserAskedToKeep) {
  // The same login with and without the tick. Only the tick makes the failed store the user's
  // concern, so the expected number of boxes is 0 or 1.
  const struct {
    const char* name;
    bool remember;
    size_t boxes;
  } cases[] = {{"记住账号 not ticked", false, 0}, {"记住账号 ticked", true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew in each round and before the accounts are loaded, so that the loading already
    // meets the unreadable store.
    hollis::test::UnreadableStore unreadable;
    shell::LoadUserAccounts(context.accounts);  // as the start does
    CClientLoginDlg dialog(context);
    platform::ScriptedMessageBoxes boxes;
    TypeAndLogIn(dialog, c.remember);
    ASSERT_TRUE(platform::WaitUntil([&] { return dialog.result() == QDialog::Accepted; }, kWaitMs));
    ASSERT_EQ(boxes.Shown().size(), c.boxes);
    for (const platform::MessageBoxRequest& box : boxes.Shown()) EXPECT_EQ(box.text, shell::kSaveFailedText);
  }
}

TEST_F(LoginDlgTest, TheLoginModePicksTheFirstPresetAccountOfItsKind) {
  // One account of each kind 0, 1 and 2, with the last one current. Kind 3 has none, which is the
  // case that must leave the account field empty.
  context.accounts.accounts = {{demo.fundAccount, 0}, {demo.shenzhenCode, 1}, {demo.shanghaiCode, 2}};
  context.accounts.currentSel = 2;
  CClientLoginDlg dialog(context);
  auto* mode = platform::FindControlAs<QComboBox>(&dialog, 1230);
  auto* account = platform::FindControlAs<QComboBox>(&dialog, 1150);
  auto* label = platform::FindControlAs<QLabel>(&dialog, 1229);
  EXPECT_EQ(mode->currentIndex(), 2);  // the current preset account's kind
  EXPECT_EQ(account->currentText().toStdString(), demo.shanghaiCode);
  EXPECT_EQ(label->text(), QStringLiteral("股东代码"));
  struct Case {
    int mode;
    std::string account;
  } cases[] = {{1, demo.shenzhenCode}, {3, ""}, {0, demo.fundAccount}};
  for (const Case& c : cases) {
    mode->setCurrentIndex(c.mode);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it itself.
    emit mode->activated(c.mode);
    EXPECT_EQ(account->currentText().toStdString(), c.account) << c.mode;
  }
  EXPECT_EQ(label->text(), QStringLiteral("资金账号"));
  // The other direction: choosing an account must bring the mode to that account's kind.
  account->setCurrentIndex(2);
  emit account->activated(2);
  EXPECT_EQ(mode->currentIndex(), 2);
}

TEST_F(LoginDlgTest, TheInterfaceSwitchStoresTheOtherLookAndEndsTheDialog) {
  context.uiStyle = 0;
  CClientLoginDlg dialog(context);
  dialog.open();
  auto* button = platform::FindControlAs<QPushButton>(&dialog, 4);
  {
    // Not stored, the other look would not come: the dialog stays and says so.
    platform::ScriptedMessageBoxes boxes;
    // Limited to this block, so the second click below finds a store that can be written.
    const platform::WriteFault fault(platform::RegistryFilePath());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, shell::kSaveFailedText);
    EXPECT_TRUE(dialog.isVisible());
  }
  QTest::mouseClick(button, Qt::LeftButton);
  // The dialog ends without a login. The stored value is 1 because the test started from style 0.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(Dword("Software\\Tavrin\\Hollis\\JySvr1", "UI"), 1u);
}

// The messaging client as the login drives it: what it was told.
struct MessagingCalls {
  std::string server;
  std::string loginText;
  std::string keyFile;
  int mode = 0;
  int32_t answer = 0;  // what the fake answers
  // True from the fake's constructor to its destructor, so a test can see whether the dialog kept
  // the client or let it go.
  bool alive = false;
};

// Writes what it is told into a record owned by the test, since the fake itself may be gone when
// the test looks. The record has to outlive it: the destructor still writes to it.
class FakeMessagingClient : public CMessagingClient {
 public:
  explicit FakeMessagingClient(MessagingCalls& calls) : calls_(calls) { calls_.alive = true; }
  ~FakeMessagingClient() override { calls_.alive = false; }
  void SetServer(const std::string& address, int port) override {
    calls_.server = address + ":" + std::to_string(port);
  }
  // Returning true says that the call went through; how the sign-on ended is in result, which the
  // test chooses beforehand.
  bool Login(const std::string& loginText, const std::string& keyFile, int mode, int32_t& result) override {
    calls_.loginText = loginText;
    calls_.keyFile = keyFile;
    calls_.mode = mode;
    result = calls_.answer;
    return true;
  }

 private:
  MessagingCalls& calls_;
};

TEST_F(LoginDlgTest, TheMessagingClientSignsOnWhereTheBranchHasIt) {
  // An answer of 1 is a success and 7 a failure. A failure is shown to the user, yet the login
  // holds and the client is kept. When the user has turned the sign-on off, or the section names
  // another branch, no sign-on is tried at all.
  struct Case {
    const char* section;
    uint32_t disabled;
    int32_t answer;
    bool signsOn;
    bool failureShown;
  } cases[] = {
      {"G1=8001", 0, 1, true, false},
      {"G1=8001", 0, 7, true, true},
      {"G1=8001", 1, 1, false, false},  // turned off by the user
      {"G1=1003", 0, 1, false, false},  // not at this branch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section + std::to_string(c.disabled) + " " + std::to_string(c.answer));
    platform::ScriptedMessageBoxes boxes;
    // Written in each round, because the value from the round before would still be in the
    // registry.
    ASSERT_EQ(Key("Software\\Tavrin\\Hollis\\interface").SetDWORDValue("DisableQmvTAuto", c.disabled), platform::kRegSuccess);
    context.serverListPath = context.programFolder + "/list.dat";
    ASSERT_TRUE(platform::WritePrivateProfileSection("QmvT", {c.section}, context.serverListPath));
    MessagingCalls calls;
    calls.answer = c.answer;
    // Declared after the record, so the client is destroyed first and its destructor still finds
    // the record.
    std::unique_ptr<CMessagingClient> signedOn;
    context.imClient = true;
    context.messagingAddress = "10.8.8.8";
    context.messagingPort = 8001;
    context.createMessaging = [&] { return std::make_unique<FakeMessagingClient>(calls); };
    context.messagingClient = &signedOn;
    CClientLoginDlg dialog(context);
    dialog.open();
    LogIn(dialog, demo.password);
    ASSERT_TRUE(platform::WaitUntil([&] { return dialog.result() == QDialog::Accepted; }, kWaitMs));
    EXPECT_EQ(!calls.loginText.empty(), c.signsOn);
    EXPECT_EQ(signedOn != nullptr, c.signsOn);
    EXPECT_EQ(calls.alive, c.signsOn);  // a client not signed on is let go
    EXPECT_EQ(!boxes.Shown().empty() && boxes.Shown()[0].text == "登录岚曜通失败!", c.failureShown);
    if (!c.signsOn) continue;
    EXPECT_EQ(calls.server, "10.8.8.8:8001");
    EXPECT_EQ(calls.loginText, "demo-messaging-login");
    EXPECT_EQ(calls.keyFile, context.programFolder + "/pri.dat");
    EXPECT_EQ(calls.mode, 2);
  }
}

// With a token plugged in the login races the token sites and proves the
// token: its serial and its signature over the serial and the gateway's
// challenge travel in the longer request.
class TokenLoginDlgTest : public LoginDlgTest {
 protected:
  // Builds on the ordinary login and adds a token. The PIN set on the token and the one in the
  // context are equal, so tests that change neither get through.
  void SetUp() override {
    LoginDlgTest::SetUp();
    for (auto& sim : sims) {
      sim->SetChallenge("CHALLENGE");
      sim->KeepBodies();
    }
    ASSERT_TRUE(tokens.Load(folder));
    hooks.SetToken(kSerial, "90357246");
    // No priority sites: only the token sites can be raced.
    for (auto& branch : branches) std::fill(std::begin(branch.tradeEntry), std::end(branch.tradeEntry), -1);
    context.tokens = &tokens;
    context.tokenEntries = &sites;
    context.tokenPin = "90357246";
  }

  static constexpr const char* kSerial = "0123456789ABCDEF";
  // Declared before the hooks, which are initialised from it; members are built in order of
  // declaration.
  const std::string folder = hollis::test::ProgramFolderWith(TOKEN_STANDIN_FULL);
  CTokenLibrary tokens;
  hollis::test::TokenStandinHooks hooks{folder};
};

TEST_F(TokenLoginDlgTest, TheTokenSignsTheChallengeInTheLongerRequest) {
  CClientLoginDlg dialog(context);
  dialog.open();
  EXPECT_FALSE(platform::FindControl(&dialog, 1052)->isHidden());
  LogIn(dialog, demo.password);
  ASSERT_TRUE(platform::WaitUntil([&] { return dialog.result() == QDialog::Accepted; }, kWaitMs));
  const auto requests = sims[1]->Requests(0);
  ASSERT_EQ(requests.size(), 1u);
  const Bytes& request = requests[0];
  // The longer form is 1432 bytes. The signature starts at offset 136 and the token's serial at
  // 392.
  ASSERT_EQ(request.size(), 1432u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&request[392]), 16), kSerial);
  // The stand-in's signature is the signed message in hexadecimal.
  EXPECT_EQ(hooks.LastMessage(), std::string(kSerial) + "CHALLENGE");
  // The serial starts with the characters 0 and 1, whose codes in hexadecimal are 30 and 31, hence
  // 3031.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&request[136]), 4), "3031");
}

TEST_F(TokenLoginDlgTest, AWrongPinOrAPulledTokenStopsTheLogin) {
  // A null PIN marks the second case: the right PIN is used and the token is pulled instead.
  const std::pair<const char*, const char*> cases[] = {{"11111111", "澄钥U-key检验有误，请重新登录。"},
                                                       {nullptr, "请插入澄钥U-key"}};
  for (const auto& [pin, text] : cases) {
    platform::ScriptedMessageBoxes boxes;
    context.tokenPin = pin ? pin : "90357246";
    CClientLoginDlg dialog(context);
    dialog.open();
    // A token pulled out once the race has begun.
    if (!pin) QTimer::singleShot(0, &dialog, [&] { hooks.SetToken("", ""); });
    LogIn(dialog, demo.password);
    ASSERT_TRUE(platform::WaitUntil([&] { return !boxes.Shown().empty(); }, kWaitMs)) << text;
    EXPECT_EQ(boxes.Shown()[0].text, text);
    EXPECT_EQ(boxes.Shown()[0].caption, "提示");
    // Only quitting remains.
    EXPECT_FALSE(platform::FindControl(&dialog, 1)->isEnabled());
    EXPECT_EQ(dialog.result(), 0);
    // Puts the token back for the next round.
    hooks.SetToken(kSerial, "90357246");
  }
}

TEST_F(TokenLoginDlgTest, TokenSitesThatDoNotAnswerHaveNoFallback) {
  platform::ScriptedMessageBoxes boxes;
  // Nothing is expected to listen on port 1, so the only token site fails. The gateways are
  // running, and the last check makes sure none of them was tried instead.
  std::vector<TradeEntryRecord> silent = {MakeTradeEntry("gone", "127.0.0.1", 1)};
  context.tokenEntries = &silent;
  CClientLoginDlg dialog(context);
  dialog.open();
  // The focus hint of the dialog's first field comes with its activation:
  // let it come before the race fails, whose status line this test reads.
  platform::WaitUntil([&] { return dialog.isActiveWindow(); }, kWaitMs);
  LogIn(dialog, demo.password);
  ASSERT_TRUE(platform::WaitUntil([&] { return !boxes.Shown().empty(); }, kWaitMs));
  // Searching from position 0 and finding it there means the text starts with these words; what
  // follows is left open.
  EXPECT_EQ(boxes.Shown()[0].text.rfind("连接交易服务器失败!", 0), 0u);
  EXPECT_EQ(dialog.StatusText(), QStringLiteral("未能连接服务器"));
  for (const auto& sim : sims) EXPECT_EQ(sim->ClientCount(), 0);
}

TEST_F(LoginDlgTest, AWrongPasswordIsRefusedWithTheGatewaysText) {
  platform::ScriptedMessageBoxes boxes;
  CClientLoginDlg dialog(context);
  dialog.open();
  // Taken before the attempt, because the picture has a new code once the login was refused.
  const VerificationCode used = dialog.Picture().Code();
  const std::string usedCode = used.code;
  platform::FindControlAs<QLineEdit>(&dialog, 1188)->setText(QStringLiteral("000000"));
  platform::FindControlAs<QLineEdit>(&dialog, 1189)->setText(QString::fromStdString(usedCode));
  QTest::mouseClick(platform::FindControl(&dialog, 1), Qt::LeftButton);
  ASSERT_TRUE(platform::WaitUntil([&] { return !boxes.Shown().empty(); }, kWaitMs));
  EXPECT_EQ(boxes.Shown()[0].text, jysim::kWrongPasswordText);
  EXPECT_EQ(boxes.Shown()[0].caption, "登录提示");
  EXPECT_EQ(failedLogins.Count(), 1u);
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_TRUE(platform::FindControl(&dialog, 1)->isEnabled());
  // The status line no longer says it is connecting, and the picture
  // shows a new code for the next try.
  EXPECT_EQ(dialog.StatusText().toStdString(), jysim::kWrongPasswordText);
  const VerificationCode next = dialog.Picture().Code();
  // The new digits can equal the old ones by chance, so a change in the drawing counts as well.
  EXPECT_TRUE(next.code != usedCode || next.heights != used.heights || next.reds != used.reds);
  EXPECT_TRUE(platform::FindControlAs<QLineEdit>(&dialog, 1189)->text().isEmpty());
}

TEST_F(LoginDlgTest, WrongCodesAreCountedAndTheFifthEndsTheLogin) {
  platform::ScriptedMessageBoxes boxes;
  CClientLoginDlg dialog(context);
  dialog.open();
  // A blank code is only pointed out in the status line. It opens no box and does not count as a
  // wrong one, so the five attempts below still give exactly five boxes.
  LogIn(dialog, demo.password, "");
  EXPECT_EQ(dialog.StatusText(), QStringLiteral("请输入右边图片中的4位数字"));
  for (int i = 0; i < 5; ++i) LogIn(dialog, demo.password, "9999");  // 9 is never drawn
  ASSERT_EQ(boxes.Shown().size(), 5u);
  EXPECT_EQ(boxes.Shown()[0].text, "请输入正确的验证码");
  EXPECT_EQ(boxes.Shown()[4].text, "验证码输入错误5次, 必需重新登录。");
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // The code is checked before any site is contacted, so even the fastest gateway has seen no
  // client.
  EXPECT_EQ(sims[1]->ClientCount(), 0);
}

TEST_F(LoginDlgTest, ThePasswordKeyPadFillsThePassword) {
  CClientLoginDlg dialog(context);
  dialog.open();
  QString typed;
  // Queued before the click, because the click does not return while the modal key pad is open.
  // The timer runs inside the pad's own event loop and works it from there.
  QTimer::singleShot(0, &dialog, [&] {
    auto* pad = dynamic_cast<CKeyPad*>(QApplication::activeModalWidget());
    ASSERT_NE(pad, nullptr);
    for (int key : {1000, 1010}) {
      auto* button = platform::FindControlAs<QPushButton>(pad, key);
      // The text is read from the buttons instead of being assumed, so the test holds whatever
      // characters these two keys show.
      typed += button->text();
      QTest::mouseClick(button, Qt::LeftButton);
    }
    QTest::mouseClick(platform::FindControlAs<QPushButton>(pad, 1), Qt::LeftButton);
  });
  QTest::mouseClick(platform::FindControl(&dialog, 1132), Qt::LeftButton);
  EXPECT_EQ(platform::FindControlAs<QLineEdit>(&dialog, 1188)->text(), typed);
  EXPECT_EQ(typed.size(), 2);
}

TEST_F(LoginDlgTest, LettersInAFundAccountAreRefusedBeforeAnyConnection) {
  CClientLoginDlg dialog(context);
  dialog.open();
  // One letter among the digits is enough. The password and the code are correct, so the account
  // is the one thing left to refuse.
  platform::FindControlAs<QComboBox>(&dialog, 1150)->setEditText(QStringLiteral("8001A0000001"));
  LogIn(dialog, demo.password);
  EXPECT_EQ(dialog.StatusText(), QStringLiteral("资金账号只能由数字组成"));
  EXPECT_EQ(sims[1]->ClientCount(), 0);
}

}  // namespace
