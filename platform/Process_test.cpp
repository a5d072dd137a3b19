#include "platform/Process.h"

#include "testing/StandInPrograms.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::RunProgram;

// Arguments that a shell would split, unquote or expand.
const std::vector<std::string> kTrickyArgs = {
    "two words", "\"double quoted\"", "it's", "$(touch pwned)", "; echo no", "*", "", "a\\b",
    "C:\\Program Files\\岚曜\\REG.INI"};

// The child prints each argument on its own line into the file after -c's
// script; "$@" hands them over untouched.
constexpr const char* kPrintArgs = "printf '%s\\n' \"$@\" > \"$0\"";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Lines(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += part + "\n";
  return text;
}

TEST(Process, ArgumentsReachTheChildUnchanged) {
  const std::string dir = hollis::test::MakeTempDir("args");
  const std::string out = dir + "/args.txt";
  std::vector<std::string> args = {"-c", kPrintArgs, out};
  args.insert(args.end(), kTrickyArgs.begin(), kTrickyArgs.end());
  // A program name without a slash is looked up in PATH.
  EXPECT_EQ(RunProgram("sh", args), 0);
  EXPECT_EQ(ReadAll(out), Lines(kTrickyArgs));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(Process, RunReturnsTheExitCode) {
  EXPECT_EQ(RunProgram("/bin/sh", {"-c", "exit 7"}), 7);
  EXPECT_EQ(RunProgram("/bin/sh", {"-c", "exit 0"}), 0);
  EXPECT_EQ(RunProgram("/bin/sh", {"-c", "kill -TERM $$"}), 128 + SIGTERM);
  EXPECT_EQ(RunProgram("/no/such/program", {}), std::nullopt);
  EXPECT_FALSE(platform::StartProgram("/no/such/program", {}));
}

// The output comes back whole, cut at the limit when a program writes more
// than that; a failed or missing program gives none.
TEST(Process, RunForOutputReturnsWhatTheProgramWrote) {
  EXPECT_EQ(platform::RunProgramForOutput("sh", {"-c", "printf 'thunderbird.desktop\\n'"}), "thunderbird.desktop\n");
  EXPECT_EQ(platform::RunProgramForOutput("sh", {"-c", "exit 0"}), "");
  const std::optional<std::string> long_output =
      platform::RunProgramForOutput("sh", {"-c", "head -c 200000 /dev/zero"});
  ASSERT_TRUE(long_output);
  EXPECT_EQ(long_output->size(), platform::kMaxProgramOutput);
  EXPECT_EQ(platform::RunProgramForOutput("sh", {"-c", "echo partial; exit 3"}), std::nullopt);
  EXPECT_EQ(platform::RunProgramForOutput("/no/such/program", {}), std::nullopt);
}

// OpenDocument hands the target to xdg-open as one argument.
TEST(Process, OpenDocumentPassesTheTargetWhole) {
  hollis::test::StandInPrograms programs;
  programs.Add("xdg-open");
  const std::string target = "/tmp/a report \"final\" $(id).pdf";
  ASSERT_TRUE(platform::OpenDocument(target));
  EXPECT_EQ(programs.Started(), "1\n" + target + "\n");
}

// The secret reaches the child through the descriptor its variable names,
// never through its arguments; reading the FIFO waits for the child.
TEST(Process, SecretReachesTheChildThroughAPipe) {
  const std::string dir = hollis::test::MakeTempDir("secret");
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string script = "read -r secret <&\"$HOLLIS_TEST_FD\"; printf '%s|%s\\n' \"$secret\" \"$*\" > \"$0\"";
  ASSERT_TRUE(platform::StartProgramWithSecret("sh", {"-c", script, fifo, "AUTOLOG"}, "HOLLIS_TEST_FD", "123456\n"));
  EXPECT_EQ(ReadAll(fifo), "123456|AUTOLOG\n");
}

}  // namespace
