#include "quillon/uikit/ShellOpenDocument.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "testing/StandInPrograms.h"

namespace {

// In the third case the quoted placeholder wins although a bare one stands before it, so the bare
// one stays in the result.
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
  // Empty quotes still make a word, and quotes inside a word do not end it: a"b c"d becomes "ab
  // cd".
  EXPECT_EQ(SplitCommandLine("run \"\" a\"b c\"d"), (std::vector<std::string>{"run", "", "ab cd"}));
  EXPECT_TRUE(SplitCommandLine("  ").empty());
}

// No desktop opener and no browser on the search path unless a test adds
// one.
class ShellOpenTest : public ::testing::Test {
 protected:
  // Writes the two steps the lookup follows: the default value of .htm names a class, and that
  // class holds the command.
  void RegisterBrowser(const std::string& command) {
    platform::RegKey key;
    ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, std::string(kClassesKey) + "\\.htm"), platform::kRegSuccess);
    ASSERT_EQ(key.SetStringValue("", "htmlfile"), platform::kRegSuccess);
    ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, std::string(kClassesKey) + "\\htmlfile\\shell\\open\\command"),
              platform::kRegSuccess);
    ASSERT_EQ(key.SetStringValue("", command), platform::kRegSuccess);
  }

  hollis::test::StandInPrograms programs{hollis::test::StandInPrograms::Path::kOnly};
};

TEST_F(ShellOpenTest, DesktopOpenerFirstThenTheRegisteredBrowserWithTheTargetWhole) {
  // The blank and the quote would split or spoil the target if it passed through a command line.
  const std::string target = "http://example.com/a b\"c";
  EXPECT_EQ(ShellOpenDocument(target), kShellNoAssociation) << "no opener and no registered browser";

  // The program's name has a blank in it, hence the quotes round its path.
  RegisterBrowser("\"" + programs.Add("web browser") + "\" --new-tab \"%1\"");
  EXPECT_GT(ShellOpenDocument(target), kShellOpenFailed);
  EXPECT_EQ(programs.Started(), "2\n--new-tab\n" + target + "\n");

  // The browser stays registered, yet the opener now gets the target.
  programs.Add("xdg-open");
  EXPECT_GT(ShellOpenDocument(target), kShellOpenFailed);
  EXPECT_EQ(programs.Started(), "1\n" + target + "\n");

  EXPECT_FALSE(OpenInBrowser("file:///etc/passwd"));
  EXPECT_TRUE(OpenInBrowser("https://example.com/"));
  EXPECT_EQ(programs.Started(), "1\nhttps://example.com/\n");
}

// A mail address goes to the opener only when the desktop names a mail
// program; the registered browser never gets it.
TEST_F(ShellOpenTest, MailAddressNeedsAMailProgram) {
  const std::string mail = "mailto:help@example.com?subject=x";
  programs.Add("xdg-open");
  RegisterBrowser("\"" + programs.Add("web browser") + "\" \"%1\"");
  // Replaces xdg-mime with a script that prints the given answer. The doubled backslash leaves
  // "\n" for the shell's printf to turn into a line end.
  const auto mailProgram = [&](const std::string& answer) {
    const std::string path = programs.Folder() + "/xdg-mime";
    std::ofstream(path) << "#!/bin/sh\nprintf '" << answer << "'\n";
    ASSERT_EQ(chmod(path.c_str(), 0700), 0);
  };
  // A bare line end counts as no program named, so the mail is refused although xdg-open is there.
  mailProgram("\\n");
  EXPECT_EQ(ShellOpenDocument(mail), kShellNoAssociation);
  mailProgram("thunderbird.desktop\\n");
  EXPECT_GT(ShellOpenDocument(mail), kShellOpenFailed);
  EXPECT_EQ(programs.Started(), "1\n" + mail + "\n");
}

// A command is registered but its program is missing, which is told apart from having no command
// at all.
TEST_F(ShellOpenTest, RegisteredBrowserThatCannotStartReportsFileNotFound) {
  RegisterBrowser("\"" + programs.Folder() + "/missing\" \"%1\"");
  EXPECT_EQ(ShellOpenDocument("http://example.com/"), kShellFileNotFound);
}

}  // namespace
