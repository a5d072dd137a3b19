/*
 * The tests run PrepareServerList against real temporary folders and compare the returned text
 * with what is on disk afterwards. Two of them go on to LoadSiteLists to show that the resulting
 * text yields usable lists.
 */
#include "client/shell/SiteLists.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "testing/TestSupport.h"

namespace shell {
namespace {

// If this failed, PrepareServerList would refuse its own file and rewrite it at every start.
TEST(SiteLists, TheDefaultCopyPassesItsOwnCheck) { EXPECT_TRUE(CheckServerList(DefaultServerListText())); }

TEST(SiteLists, AMissingOrBrokenFileIsRewrittenFromTheDefaultCopy) {
  const std::string folder = hollis::test::MakeTempDir();
  const std::string defaults = DefaultServerListText();
  // The empty content stands for no file at all, so the first pass starts in a bare folder. The
  // second overwrites the default written by the first with a text the check must refuse.
  for (const std::string& content : {std::string(), platform::Utf8ToAnsi("[营业部]\r\nx=0,ab,cd\r\n")}) {
    if (!content.empty()) hollis::test::WriteFile(folder + "/服务器.dat", content);
    platform::ScriptedMessageBoxes boxes;
    const ServerListFile file = PrepareServerList(folder, defaults);
    EXPECT_EQ(file.path, folder + "/服务器.dat");
    EXPECT_EQ(file.text, defaults);
    EXPECT_EQ(hollis::test::ReadFile(folder + "/服务器.dat"), defaults);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_FALSE(file.unwritten);
  }
}

TEST(SiteLists, AValidFileIsKept) {
  const std::string folder = hollis::test::MakeTempDir();
  const std::string own = platform::Utf8ToAnsi(
      "[营业部]\r\n甲=5,站一,行一\r\n[交易入口]\r\n站一=10.2.2.2:1\r\n[行情入口]\r\n行一=10.2.2.3:2\r\n"
      "[交易VIP入口]\r\nv=10.2.2.4:3\r\n[ukey入口]\r\nu=10.2.2.5:4\r\n");
  hollis::test::WriteFile(folder + "/服务器.dat", own);
  const ServerListFile file = PrepareServerList(folder, DefaultServerListText());
  EXPECT_EQ(hollis::test::ReadFile(file.path), own);
  EXPECT_EQ(file.text, own);

  AnalysisQuoteSite analysis{"", "10.9.9.9", 7709, "", ""};
  SiteLists lists;
  LoadSiteLists(file.text, analysis, lists);
  // One entry comes from the file, and the analysis site is appended behind it at index 1.
  ASSERT_EQ(lists.quoteEntries.size(), 2u);
  EXPECT_EQ(EntryName(lists.quoteEntries[1]), kAnalysisQuoteSiteName);
  EXPECT_EQ(lists.quoteEntries[1].port, 7709);
  ASSERT_EQ(lists.branches.size(), 1u);
  EXPECT_EQ(lists.branches[0].tradeEntry[0], 0);
  // The branch names only 行一, at index 0, yet its second quote slot must point to the appended
  // site at index 1.
  EXPECT_EQ(lists.branches[0].quoteEntry[1], 1);
  EXPECT_EQ(lists.tokenEntries.size(), 1u);
}

// The file that could not be written is named, and the lists come from the
// default copy it was to hold.
TEST(SiteLists, AFolderThatTakesNoFileIsReportedAndTheDefaultCopyServes) {
  platform::ScriptedMessageBoxes boxes;
  // The parent folder does not exist, so both the read and the write of the file fail.
  const std::string folder = hollis::test::ProcessTempDir() + "/missing/folder";
  const ServerListFile file = PrepareServerList(folder, DefaultServerListText());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "无法写入文件:" + folder + "/服务器.dat!");
  EXPECT_EQ(boxes.Shown()[0].caption, "提示");
  EXPECT_TRUE(file.unwritten);
  SiteLists lists;
  LoadSiteLists(file.text, std::nullopt, lists);
  // These counts match the default copy: one branch line and two trade sites.
  EXPECT_EQ(lists.branches.size(), 1u);
  EXPECT_EQ(lists.tradeEntries.size(), 2u);
}

}  // namespace
}  // namespace shell
