// main() of every test executable: a fresh program folder and registry for
// the process, the time zone pinned, then GoogleTest.
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <ctime>
#include <unistd.h>

namespace hollis::test {
namespace {

// Built on first use, so SetAppFactory can also be called from a static initialiser in another
// source file, before main runs. It holds an empty function until then, which main tests for.
AppFactory& Factory() {
  static AppFactory factory;
  return factory;
}

// An empty TMPDIR counts as unset. mkdtemp replaces the six X characters in place, so pattern goes
// in as the template and comes out as the folder's path.
std::string CreateProcessDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/hollis-test-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  return pattern;
}

}  // namespace

const std::string& ProcessTempDir() {
  static const std::string dir = CreateProcessDir();
  return dir;
}

// One counter serves every prefix: MakeTempDir("t") and then MakeTempDir("program") end in t1 and
// program2.
std::string MakeTempDir(const std::string& prefix) {
  static std::atomic<int> counter{0};
  std::string dir = ProcessTempDir() + "/" + prefix + std::to_string(++counter);
  std::filesystem::create_directories(dir);
  return dir;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // Closing flushes the stream, so a write error that shows up only then is still seen by the
  // check below.
  out.close();
  // A fixture that is not on disk would make the test prove something else.
  if (!out) ADD_FAILURE() << "fixture not written: " << path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // directory_iterator promises no order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

void SetAppFactory(AppFactory factory) { Factory() = std::move(factory); }

}  // namespace hollis::test

namespace {

// Removes the process folder when the tests are done.
class TempDirCleaner : public ::testing::Environment {
 public:
  void TearDown() override {
    // With an error_code, remove_all reports a failure here instead of throwing at the end of the
    // run.
    std::error_code ignored;
    std::filesystem::remove_all(hollis::test::ProcessTempDir(), ignored);
  }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace hollis::test;
  const std::string programDir = ProcessTempDir() + "/program";
  std::filesystem::create_directories(programDir);
  // The environment is set before the application object and the tests exist, and the final 1
  // replaces inherited values.
  setenv("HOLLIS_PROGRAM_DIR", programDir.c_str(), 1);
  setenv("HOLLIS_REGISTRY", (ProcessTempDir() + "/registry.sqlite").c_str(), 1);
  setenv("HOME", ProcessTempDir().c_str(), 1);
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();

  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new TempDirCleaner);
  // Held until main returns, so the application object outlives every test.
  std::shared_ptr<void> app;
  if (Factory()) app = Factory()(argc, argv);
  return RUN_ALL_TESTS();
}
