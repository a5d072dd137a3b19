/*
 * Checks the switch rules on plain strings first, with the user given as an argument, and then the
 * real environment variable of the test process. Only the second test depends on who runs it.
 */
#include "platform/BrowserEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace platform {
namespace {

// The cases cover the joining blank, which is added only when the text does not end in one, and a
// switch already present, which leaves the text exactly as it was, double blanks included.
TEST(BrowserEngineTest, TheSuperUserRunsTheEngineWithoutItsSandbox) {
  struct Case {
    const char* current;
    bool superUser;
    const char* expected;
  };
  const Case cases[] = {
      {"", true, "--no-sandbox"},
      {"--disable-gpu", true, "--disable-gpu --no-sandbox"},
      {"--disable-gpu ", true, "--disable-gpu --no-sandbox"},
      {"--no-sandbox --disable-gpu", true, "--no-sandbox --disable-gpu"},
      {"--disable-gpu  --no-sandbox", true, "--disable-gpu  --no-sandbox"},
      // A longer switch that merely starts with the same letters is not it.
      {"--no-sandbox-for-tests", true, "--no-sandbox-for-tests --no-sandbox"},
      {"", false, ""},
      {"--disable-gpu", false, "--disable-gpu"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BrowserEngineFlags(c.current, c.superUser), c.expected) << '"' << c.current << "\" " << c.superUser;
  }
}

TEST(BrowserEngineTest, PreparesTheEnvironmentOfThisProcess) {
  const char* saved = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
  // Copied because the setenv below may invalidate the pointer that getenv returned.
  const std::string kept = saved ? saved : "";
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 1);
  PrepareBrowserEngine();
  const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
  ASSERT_NE(flags, nullptr);
  EXPECT_EQ(std::string(flags), geteuid() == 0 ? "--disable-gpu --no-sandbox" : "--disable-gpu");
  if (saved) {
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", kept.c_str(), 1);
  } else {
    // Restoring an empty string instead would leave the variable set where it was not before.
    unsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  }
}

}  // namespace
}  // namespace platform
