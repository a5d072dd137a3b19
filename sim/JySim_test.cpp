// The gateway peer itself through real sockets: clients that never read,
// and the program ending on a signal.
#include "sim/GatewayTestKeys.h"
#include "sim/JySim.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "common/Package.h"
#include "platform/qt/EventLoop.h"
#include "sim/PeerProgram.h"
#include "sim/PeerServer.h"
#include "testing/Loopback.h"
#include "testing/TestSupport.h"
#include "testing/WaitStretch.h"

namespace {

constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;

const jysim::TestKeys& Keys() { return jysim::test::GatewayTestKeys(); }

// `count` frames of one command with nothing behind it.
std::vector<uint8_t> Commands(uint16_t command, size_t count) {
  std::vector<uint8_t> body;
  PutPkgU16(body, command);
  const std::vector<uint8_t> frame = MakePkgFrame(body, false);
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < count; ++i) bytes.insert(bytes.end(), frame.begin(), frame.end());
  return bytes;
}

// A client that asks for the server list again and again and never reads
// fills its own queue, not the peer: another client is answered meanwhile,
// and the first is closed once what waits for it passes the limit.
TEST(JySim, AClientThatNeverReadsHoldsUpNoOther) {
  jysim::JySim sim(Keys().gateway);
  constexpr size_t kListSize = 1 << 20;
  sim.SetServerList(std::vector<uint8_t>(kListSize, 's'));
  ASSERT_TRUE(sim.Start());
  // Past what the sockets on the way hold, short of the queue limit.
  const size_t backedUp = sim::PeerServer::kSendQueueLimit / 2 / kListSize;
  const int stuffed = sim::test::ConnectNonReading(sim.Port());
  ASSERT_TRUE(sim::test::SendWithin(stuffed, Commands(CLIENT_SERVERLIST, backedUp), kWaitMs));

  const int other = hollis::test::ConnectLoopback(sim.Port());
  ASSERT_TRUE(sim::test::SendWithin(other, Commands(CLIENT_HELLO, 1), kWaitMs));
  const std::vector<uint8_t> answer = sim::test::ReadExactly(other, 4 + 6, kWaitMs);
  ASSERT_EQ(answer.size(), 10u);
  EXPECT_EQ(PkgU16(answer, 4), CLIENT_HELLO);
  EXPECT_TRUE(sim.IsConnected(0));

  // Well past the limit, whatever the sockets hold.
  ASSERT_TRUE(sim::test::SendWithin(stuffed, Commands(CLIENT_SERVERLIST, 4 * backedUp), kWaitMs));
  EXPECT_TRUE(platform::WaitUntil([&] { return !sim.IsConnected(0); }, kWaitMs));
  EXPECT_TRUE(sim.IsConnected(1));
  close(stuffed);
  close(other);
}

// Bodies and requests are kept only when asked for, and only while their
// client is connected.
TEST(JySim, KeepsBodiesOnlyWhenAsked) {
  jysim::JySim sim(Keys().gateway);
  ASSERT_TRUE(sim.Start());
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    sim.KeepBodies(keep);
    const int client = hollis::test::ConnectLoopback(sim.Port());
    ASSERT_TRUE(sim::test::SendWithin(client, Commands(CLIENT_HELLO, 1), kWaitMs));
    EXPECT_EQ(sim::test::ReadExactly(client, 10, kWaitMs).size(), 10u);
    const int index = sim.ClientCount() - 1;
    EXPECT_EQ(sim.Bodies(index).size(), keep ? 1u : 0u);
    close(client);
    ASSERT_TRUE(platform::WaitUntil([&] { return !sim.IsConnected(index); }, kWaitMs));
    EXPECT_TRUE(sim.Bodies(index).empty());
  }
}

// SIGTERM ends the program at once, even while a client that never reads
// has answers backed up.
TEST(JySim, ProgramEndsAtOnceOnTerminate) {
  const std::string folder = hollis::test::MakeTempDir("jysim");
  ASSERT_TRUE(jysim::WriteKeyFiles(folder, Keys(), "pw"));
  const auto program = sim::test::PeerProgram::Start("jysim", {"--port", "0", "--keys", folder});
  ASSERT_TRUE(program);
  const int stuffed = sim::test::ConnectNonReading(program->Port());
  // Hellos whose answers come to more than the sockets on the way hold
  // (several megabytes), yet stay below the queue limit that would close
  // this client. A loaded machine may take a while to send them.
  ASSERT_TRUE(sim::test::SendWithin(stuffed, Commands(CLIENT_HELLO, size_t{1} << 19), 4 * kWaitMs));
  const int status = program->SignalAndWait(SIGTERM, kWaitMs);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  close(stuffed);
}

}  // namespace
