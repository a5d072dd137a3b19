// The login's notice and version texts as the frame uses them: which
// notice blinks, which opens the welcome page, when the notice file is
// written, and when the version notice is due.
#include "client/frame/FrameNotices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/WholeFile.h"
#include "platform/WriteFault.h"
#include "testing/TestSupport.h"

namespace {

TEST(FrameNotices, TheLocalVersionSpellsOutTheDate) {
  EXPECT_EQ(frame::BuildLocalVersionText("4.93(100423)"), "4.93(2010-04-23)");
  EXPECT_EQ(frame::BuildLocalVersionText("4.93(0912"), "4.93(0912");  // too short: as it is
}

TEST(FrameNotices, TheNoticeFlagAndNewnessChooseBetweenBlinkingAndTheWelcomePage) {
  struct Case {
    const char* name;
    bool hasTexts, noticeFlag, newNotice;
    int startFunction;
    bool blinks;
    int startAfter;
    bool saved;
  };
  const Case cases[] = {
      {"flagged new notice opens the welcome page", true, true, true, 2, false, 6, true},
      {"unflagged new notice blinks", true, false, true, 2, true, 2, false},
      {"unflagged new notice on the welcome page already", true, false, true, 6, false, 6, false},
      {"old notice", true, true, false, 0, false, 0, false},
      {"no texts at all", false, true, true, 0, false, 0, false},
  };
  const std::string folder = hollis::test::MakeTempDir("notice");
  for (const Case& c : cases) {
    frame::CFrameNotices notices({c.hasTexts, c.noticeFlag, c.newNotice, "n", "0101", folder, ""},
                                 "4.93(2010-04-23)");
    int start = c.startFunction;
    notices.OnCreate(start);
    EXPECT_EQ(notices.Blinking(), c.blinks) << c.name;
    EXPECT_EQ(start, c.startAfter) << c.name;
    EXPECT_EQ(notices.NoticeSaved(), c.saved) << c.name;
  }
}

TEST(FrameNotices, BlinkingFlipsUntilTheButtonSavesTheNoticeOnce) {
  const std::string folder = hollis::test::MakeTempDir("notice");
  const std::string notice("\xb9\xab\xb8\xe6\0tail", 9);  // bytes as received, a zero among them
  frame::CFrameNotices notices({true, false, true, notice, "0101", folder, ""}, "4.93(2010-04-23)");
  int start = 0;
  notices.OnCreate(start);
  EXPECT_TRUE(notices.OnBlinkTick());
  EXPECT_FALSE(notices.OnBlinkTick());
  EXPECT_TRUE(notices.OnBlinkTick());
  notices.OnNoticeButton();
  EXPECT_FALSE(notices.Blinking());
  EXPECT_FALSE(notices.OnBlinkTick());  // a late tick leaves the button dark
  std::vector<uint8_t> bytes;
  const std::string path = folder + "/yyb0101msg.dat";
  ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), notice);
  // Written once a run: a later call does not write again.
  std::filesystem::remove(path);
  EXPECT_TRUE(notices.SaveBranchNotice());
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A notice file that cannot be written (a full disk) is not taken as
// saved: the next call writes it.
TEST(FrameNotices, ANoticeThatCannotBeWrittenIsTriedAgain) {
  const std::string folder = hollis::test::MakeTempDir("notice");
  frame::CFrameNotices notices({true, false, true, "notice", "0101", folder, ""}, "4.93(2010-04-23)");
  {
    const platform::WriteFault fault(folder);
    EXPECT_FALSE(notices.SaveBranchNotice());
  }
  EXPECT_FALSE(notices.NoticeSaved());
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_TRUE(notices.SaveBranchNotice());
  EXPECT_EQ(hollis::test::ReadFile(folder + "/yyb0101msg.dat"), "notice");
}

TEST(FrameNotices, ABranchCodeThatIsNoPlainNameWritesNothing) {
  const std::string folder = hollis::test::MakeTempDir("notice");
  frame::CFrameNotices notices({true, true, true, "n", "../x", folder, ""}, "4.93(2010-04-23)");
  EXPECT_TRUE(notices.SaveBranchNotice());
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(FrameNotices, ANewerServerVersionAsksForTheVersionNotice) {
  const std::pair<const char*, bool> cases[] = {
      {"4.93(2010-05-01)", true}, {"4.93(2010-04-23)", false}, {"4.92(2011-01-01)", false}, {"", false}};
  for (const auto& [server, notice] : cases) {
    frame::CFrameNotices notices({true, false, false, "", "0101", "", server}, "4.93(2010-04-23)");
    int start = 0;
    EXPECT_EQ(notices.OnCreate(start), notice) << server;
  }
}

TEST(FrameNotices, TheStartPageTextAddsTheRiskLineOnlyWhenAsked) {
  EXPECT_EQ(frame::StartPageText("a", "r\r\n", "b", false), "a\r\nb");
  EXPECT_EQ(frame::StartPageText("a", "r\r\n", "b", true), "a\r\nr\r\n\r\nb");
}

}  // namespace
