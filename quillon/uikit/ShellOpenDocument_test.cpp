#include "quillon/uikit/ShellOpenDocument.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "testing/TestSupport.h"

namespace {

TEST(ShellOpenDocument, RegisteredCommandIsCutBeforeItsPlaceholder) {
  struct Case {
    const char* command;
    const char* cut;
  } cases[] = {
      {"\"/opt/web browser/run\" -nohome \"%1\"", "\"/opt/web browser/run\" -nohome "},
      {"/usr/bin/browser %1 -new", "/usr/bin/browser "},
      {"/usr/bin/browser %1 \"%1\"", "/usr/bin/browser %1 "},
      {"/usr/bin/browser -new", "/usr/bin/browser -new"},
  };
  for (const Case& c : cases) EXPECT_EQ(CutBrowserCommand(c.command), c.cut) << c.command;
}

TEST(ShellOpenDocument, CommandWordsKeepQuotedBlanks) {
  EXPECT_EQ(SplitCommandLine("\"/opt/web browser/run\"  -nohome "),
            (std::vector<std::string>{"/opt/web browser/run", "-nohome"}));
  EXPECT_EQ(SplitCommandLine("run \"\" a\"b c\"d"), (std::vector<std::string>{"run", "", "ab cd"}));
  EXPECT_TRUE(SplitCommandLine("  ").empty());
}

// Stand-in programs in a folder of their own write their arguments into a
// FIFO; reading it to its end waits for them without a sleep.
class ShellOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = hollis::test::MakeTempDir("shellopen");
    fifo_ = dir_ + "/fifo";
    ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
    savedPath_ = std::getenv("PATH");
    setenv("PATH", dir_.c_str(), 1);
  }
  void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }

  void AddProgram(const std::string& name) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$#\" \"$@\" > '" << fifo_ << "'\n";
    ASSERT_EQ(chmod(path.c_str(), 0700), 0);
  }
  void RegisterBrowser(const std::string& command) {
    platform::RegKey key;
    ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, std::string(kClassesKey) + "\\.htm"), platform::kRegSuccess);
    key.SetStringValue("", "htmlfile");
    ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, std::string(kClassesKey) + "\\htmlfile\\shell\\open\\command"),
              platform::kRegSuccess);
    key.SetStringValue("", command);
  }
  std::string Started() {
    std::ifstream in(fifo_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string dir_, fifo_, savedPath_;
};

TEST_F(ShellOpenTest, DesktopOpenerFirstThenTheRegisteredBrowserWithTheTargetWhole) {
  const std::string target = "http://example.com/a b\"c";
  EXPECT_EQ(ShellOpenDocument(target), kShellNoAssociation) << "no opener and no registered browser";

  AddProgram("web browser");
  RegisterBrowser("\"" + dir_ + "/web browser\" --new-tab \"%1\"");
  EXPECT_GT(ShellOpenDocument(target), kShellOpenFailed);
  EXPECT_EQ(Started(), dir_ + "/web browser\n2\n--new-tab\n" + target + "\n");

  AddProgram("xdg-open");
  EXPECT_GT(ShellOpenDocument(target), kShellOpenFailed);
  EXPECT_EQ(Started(), dir_ + "/xdg-open\n1\n" + target + "\n");

  EXPECT_FALSE(OpenInBrowser("file:///etc/passwd"));
  EXPECT_TRUE(OpenInBrowser("https://example.com/"));
  EXPECT_EQ(Started(), dir_ + "/xdg-open\n1\nhttps://example.com/\n");
}

TEST_F(ShellOpenTest, RegisteredBrowserThatCannotStartReportsFileNotFound) {
  RegisterBrowser("\"" + dir_ + "/missing\" \"%1\"");
  EXPECT_EQ(ShellOpenDocument("http://example.com/"), kShellFileNotFound);
}

}  // namespace
