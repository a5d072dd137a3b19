#include "platform/Trace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The test runs the trace in a child process so the environment variable is
// read fresh, and reads what it wrote to standard error.
std::string TraceOutputWith(const char* envValue) {
  std::string command = "env ";
  command += envValue ? std::string("HOLLIS_TRACE=") + envValue : std::string("-u HOLLIS_TRACE");
  command += " " + std::filesystem::read_symlink("/proc/self/exe").string();
  command += " --gtest_filter=TraceChild.* 2>&1 >/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[256];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

}  // namespace

TEST(TraceChild, WritesOneLine) {
  if (!std::getenv("HOLLIS_TRACE_CHILD")) GTEST_SKIP();
  platform::Trace("session %d: %s", 3, "connected");
}

TEST(Trace, WrittenOnlyWhenEnabled) {
  setenv("HOLLIS_TRACE_CHILD", "1", 1);
  EXPECT_NE(TraceOutputWith("1").find("[hollis] session 3: connected\n"), std::string::npos);
  EXPECT_EQ(TraceOutputWith(nullptr).find("[hollis]"), std::string::npos);
}
