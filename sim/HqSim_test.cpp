#include "sim/HqSim.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/qt/EventLoop.h"
#include "sim/PeerProgram.h"
#include "sim/PeerServer.h"
#include "testing/DemoMarket.h"
#include "testing/Loopback.h"
#include "testing/WaitStretch.h"

namespace {

void Write(int fd, const std::vector<uint8_t>& bytes) { send(fd, bytes.data(), bytes.size(), 0); }

TEST(HqSim, ServesSeveralClientsAndReadsTheirLogins) {
  hqsim::HqSim sim;
  ASSERT_TRUE(sim.Start());
  const int quote = hollis::test::ConnectLoopback(sim.Port());
  const int info = hollis::test::ConnectLoopback(sim.Port());
  ASSERT_TRUE(platform::WaitUntil([&] { return sim.ClientCount() == 2; }, 5000));

  // The quote login arrives in two writes, split inside its header.
  const std::vector<uint8_t> login = BuildQuoteLogin(1, "guest", "20091218");
  const std::vector<uint8_t> frame = FrameQuoteBody(login.data(), login.size());
  Write(quote, {frame.begin(), frame.begin() + 7});
  const InfoLoginRecord record = BuildInfoLogin("432", 2, "u", "p");
  Write(info, FrameQuoteBody(&record, sizeof record));
  Write(quote, {frame.begin() + 7, frame.end()});
  ASSERT_TRUE(platform::WaitUntil([&] { return sim.QuoteLoginOf(0) && sim.InfoLoginOf(1); }, 5000));
  EXPECT_EQ(sim.QuoteLoginOf(0)->user, "guest");
  EXPECT_STREQ(sim.InfoLoginOf(1)->account, "123");
  EXPECT_FALSE(sim.InfoLoginOf(0));

  ASSERT_TRUE(sim.SendBody(1, {'h', 'i'}));
  uint8_t reply[15] = {};
  EXPECT_EQ(recv(info, reply, sizeof reply, MSG_WAITALL), 15);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 15), std::string("\xfd\xfd\xfd\xfd"
                                                                         "00000002\0hi",
                                                                         15));

  sim.CloseClient(0);
  EXPECT_EQ(recv(quote, reply, sizeof reply, 0), 0);
  EXPECT_TRUE(platform::WaitUntil([&] { return !sim.IsConnected(0); }, 5000));
  EXPECT_TRUE(sim.IsConnected(1));
  close(quote);
  close(info);
}

constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;

std::vector<uint8_t> Frame(const std::vector<uint8_t>& body) { return FrameQuoteBody(body.data(), body.size()); }

// A quote login and market initialisation requests whose answers come to
// about `answerBytes`.
std::vector<uint8_t> LoginAndMarketInits(size_t answerBytes) {
  std::vector<uint8_t> bytes = Frame(BuildQuoteLogin(0, "stuffer", "20091218"));
  const std::vector<uint8_t> request = Frame({1, 0, 0x01, 0x02, 0, 0, 0, 0, 0});
  const size_t count = answerBytes / DemoMarket().GetMarketInit(0).size() + 1;
  for (size_t i = 0; i < count; ++i) bytes.insert(bytes.end(), request.begin(), request.end());
  return bytes;
}

// Past what the sockets on the way hold, short of the queue limit.
constexpr size_t kBackedUp = sim::PeerServer::kSendQueueLimit / 2;

// A client that sends requests and never reads fills its own queue, not the
// peer: another client logs in and is answered meanwhile, and the first is
// closed once what waits for it passes the limit.
TEST(HqSim, AClientThatNeverReadsHoldsUpNoOther) {
  hqsim::HqSim sim;
  sim.ServeDemo();
  ASSERT_TRUE(sim.Start());
  const int stuffed = sim::test::ConnectNonReading(sim.Port());
  ASSERT_TRUE(sim::test::SendWithin(stuffed, LoginAndMarketInits(kBackedUp), kWaitMs));

  const int other = hollis::test::ConnectLoopback(sim.Port());
  ASSERT_TRUE(sim::test::SendWithin(other, Frame(BuildQuoteLogin(0, "other", "20091218")), kWaitMs));
  const std::vector<uint8_t> answer = sim::test::ReadExactly(other, 13 + 14, kWaitMs);
  ASSERT_EQ(answer.size(), 13u + 14);
  EXPECT_EQ(std::string(answer.begin() + 4, answer.begin() + 12), "0000000e");
  EXPECT_TRUE(sim.IsConnected(0));
  EXPECT_TRUE(sim.Bodies(0).empty());  // none kept unless asked for

  // Well past the limit, whatever the sockets hold.
  ASSERT_TRUE(sim::test::SendWithin(stuffed, LoginAndMarketInits(4 * kBackedUp), kWaitMs));
  EXPECT_TRUE(platform::WaitUntil([&] { return !sim.IsConnected(0); }, kWaitMs));
  EXPECT_TRUE(sim.IsConnected(1));
  close(stuffed);
  close(other);
}

// An empty frame carries no body, so the login behind it is still the
// login; a frame longer than any request closes its own link only.
TEST(HqSim, EmptyAndOverLongFrames) {
  hqsim::HqSim sim;
  sim.ServeDemo();
  sim.KeepBodies();
  ASSERT_TRUE(sim.Start());
  const int quote = hollis::test::ConnectLoopback(sim.Port());
  ASSERT_TRUE(platform::WaitUntil([&] { return sim.ClientCount() == 1; }, kWaitMs));
  const int greedy = hollis::test::ConnectLoopback(sim.Port());

  std::vector<uint8_t> login = Frame({});
  const std::vector<uint8_t> loginFrame = Frame(BuildQuoteLogin(0, "guest", "20091218"));
  login.insert(login.end(), loginFrame.begin(), loginFrame.end());
  ASSERT_TRUE(sim::test::SendWithin(quote, login, kWaitMs));
  EXPECT_EQ(sim::test::ReadExactly(quote, 13 + 14, kWaitMs).size(), 13u + 14);
  ASSERT_TRUE(sim.QuoteLoginOf(0));
  EXPECT_EQ(sim.QuoteLoginOf(0)->user, "guest");
  EXPECT_EQ(sim.Bodies(0).size(), 1u);

  const std::string header("\xfd\xfd\xfd\xfd" "10000000\0", 13);
  ASSERT_TRUE(sim::test::SendWithin(greedy, std::vector<uint8_t>(header.begin(), header.end()), kWaitMs));
  EXPECT_TRUE(sim::test::ClosedByPeer(greedy, kWaitMs));
  EXPECT_FALSE(sim.IsConnected(1));
  EXPECT_TRUE(sim.IsConnected(0));
  ASSERT_TRUE(sim::test::SendWithin(quote, Frame({2, 0, 0x10, 0x01}), kWaitMs));  // HQ_BEGIN
  EXPECT_EQ(sim::test::ReadExactly(quote, 13 + 4, kWaitMs).size(), 13u + 4);
  close(quote);
  // Once the link is gone, what was kept for it goes too.
  ASSERT_TRUE(platform::WaitUntil([&] { return !sim.IsConnected(0); }, kWaitMs));
  EXPECT_TRUE(sim.Bodies(0).empty());
  close(greedy);
}

// Links that each send most of a large frame and close: the peer gives
// back their bytes and their slots, so a peer serving for long stays small.
TEST(HqSim, ClosedLinksGiveBackTheirBytesAndSlots) {
  hqsim::HqSim sim;
  ASSERT_TRUE(sim.Start());
  std::vector<uint8_t> frame = Frame(std::vector<uint8_t>(400000, 7));
  frame.resize(300000);
  for (int i = 0; i < 8; ++i) {
    const int link = hollis::test::ConnectLoopback(sim.Port());
    ASSERT_TRUE(sim::test::SendWithin(link, frame, kWaitMs));
    ASSERT_TRUE(platform::WaitUntil([&] { return sim.HeldBytes() >= frame.size(); }, kWaitMs)) << i;
    close(link);
    ASSERT_TRUE(platform::WaitUntil([&] { return !sim.IsConnected(i); }, kWaitMs)) << i;
    EXPECT_EQ(sim.HeldBytes(), 0u) << i;
    EXPECT_EQ(sim.OpenSlots(), 0u) << i;
  }
  EXPECT_EQ(sim.ClientCount(), 8) << "numbers are not given twice";
}

// The program on its own: port 0 prints the port it took on its first line;
// SIGTERM and SIGINT end it at once, even while a client that never reads
// has answers backed up.
TEST(HqSim, ProgramPrintsItsPortAndEndsAtOnceOnASignal) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const auto program = sim::test::PeerProgram::Start("hqsim", {"--port", "0"});
    ASSERT_TRUE(program);
    const int stuffed = sim::test::ConnectNonReading(program->Port());
    ASSERT_TRUE(sim::test::SendWithin(stuffed, LoginAndMarketInits(kBackedUp), kWaitMs));
    const int status = program->SignalAndWait(signal, kWaitMs);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(stuffed);
  }
}

}  // namespace
