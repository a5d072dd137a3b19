/*
 * Runs the profile calls against real files in temporary folders, from reading through writing to
 * failure. The reading tests share a fixture that writes the same mixed sample anew before each
 * test, so one test's writes cannot reach another. The writing tests mostly compare whole files
 * byte by byte, because a value read back would not show a lost comment or a changed line end.
 * Folder listings taken after a write show that no temporary file stays behind.
 */
#include "platform/Profile.h"

#include "platform/CodePage.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace platform {
namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& path, std::string_view bytes) {
  // The stream is a temporary, closed at the end of this statement, so the next call finds every
  // byte in the file.
  std::ofstream(path, std::ios::binary) << bytes;
}

using hollis::test::FolderEntries;
using hollis::test::ReadFile;

// A settings file as installed: CR LF line ends, comments, odd spacing and
// case, quotes, a GB2312 section and text before the first section.
const std::string kSample =
    "; settings\r\n"
    "stray=1\r\n"
    "[Main]\r\n"
    "; the window\r\n"
    "  Width = 640  \r\n"
    "Title=\"  quoted  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "Neg=-42abc\r\n"
    "Word=abc\r\n"
    "\r\n"
    "[ " + Utf8ToAnsi("交易入口") + " ]\r\n" +
    Utf8ToAnsi("主站=10.0.0.1:7708") + "\r\n"
    "[main]\r\n"
    "Width=800\r\n"
    "[]\r\n"
    "k=v\r\n";

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = hollis::test::MakeTempDir();
    // The capital C matters: ReadsValues asks for CONFIG.INI and must still reach this file.
    path_ = folder_ + "/Config.ini";
    WriteFile(path_, kSample);
  }
  std::string folder_;
  std::string path_;
};

TEST_F(ProfileTest, ReadsValues) {
  struct Case {
    std::string section;
    std::string key;
    std::string expected;
  };
  // Names are given in UTF-8 while the sample holds them in the ANSI code page, so the Chinese
  // case passes only when names and value are both converted.
  const Case cases[] = {
      {"Main", "Width", "640"},          // trimmed; first section of the name only
      {"MAIN", "width", "640"},
      {"Main", "Title", "  quoted  "},   // quotes stripped, inner blanks kept
      {"Main", "Single", "x"},
      {"Main", "Half", "\"open"},        // unmatched quote kept
      {"Main", "Empty", ""},
      {"Main", "NoEquals", "dflt"},      // no value
      {"Main", "; the window", "dflt"},  // comments are not keys
      {"Main", "stray", "dflt"},         // text before the first section
      {"交易入口", "主站", "10.0.0.1:7708"},
      {"Missing", "Width", "dflt"},
      {"", "k", "v"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "dflt", path_), c.expected) << c.section << "/" << c.key;
  }
  EXPECT_EQ(GetPrivateProfileString("Main", "Width", "dflt", folder_ + "/none.ini"), "dflt");
  // The default is empty here, so a failed look-up cannot pass for the stored 640.
  EXPECT_EQ(GetPrivateProfileString("main", "width", "", folder_ + "/CONFIG.INI"), "640");
}

TEST_F(ProfileTest, ReadsIntegers) {
  struct Case {
    std::string key;
    int expected;
  };
  // Neg stops at the "a" after -42. Word has text but no digits and gives 0, whereas Empty and
  // Missing fall back to the default 7.
  const Case cases[] = {{"Width", 640}, {"Neg", -42}, {"Word", 0}, {"Empty", 7}, {"Missing", 7}};
  for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileInt("Main", c.key, 7, path_), c.expected) << c.key;
}

TEST_F(ProfileTest, ListsNamesAndLines) {
  // Both Main and main are listed, although a look-up by either name reaches only the first of
  // them.
  EXPECT_EQ(GetPrivateProfileSectionNames(path_),
            (std::vector<std::string>{"Main", "交易入口", "main", ""}));
  // Asking for "main" must give the keys of [Main]; the later [main] holds Width alone. NoEquals
  // is left out because its line has no "=".
  EXPECT_EQ(GetPrivateProfileKeyNames("main", path_),
            (std::vector<std::string>{"Width", "Title", "Single", "Half", "Empty", "Neg", "Word"}));
  EXPECT_EQ(GetPrivateProfileSection("交易入口", path_), (std::vector<std::string>{"主站=10.0.0.1:7708"}));
  // Blanks around the name and value go, but quotes stay, unlike in GetPrivateProfileString, and
  // NoEquals appears as bare text.
  EXPECT_EQ(GetPrivateProfileSection("Main", path_),
            (std::vector<std::string>{"Width=640", "Title=\"  quoted  \"", "Single='x'", "Half=\"open",
                                      "Empty=", "NoEquals", "Neg=-42abc", "Word=abc"}));
  EXPECT_TRUE(GetPrivateProfileSection("None", path_).empty());
  EXPECT_TRUE(GetPrivateProfileSectionNames(folder_ + "/none.ini").empty());
}

TEST_F(ProfileTest, MatchesGbkNamesByteForByte) {
  // The second bytes of these two characters are 'A' and 'a'; folding
  // letter case byte by byte would make them one name.
  const std::string upper = AnsiToUtf8("\x81\x41");
  const std::string lower = AnsiToUtf8("\x81\x61");
  ASSERT_TRUE(WritePrivateProfileString(upper, "k", "1", path_));
  ASSERT_TRUE(WritePrivateProfileString(lower, "k", "2", path_));
  // Were the two names taken as one, the second write would have replaced this 1 with 2.
  EXPECT_EQ(GetPrivateProfileString(upper, "k", "", path_), "1");
  EXPECT_EQ(GetPrivateProfileString(lower, "k", "", path_), "2");
  // "乚" ends in the byte of ']' and must not end the header.
  ASSERT_TRUE(WritePrivateProfileString("乚x", "k", "3", path_));
  EXPECT_EQ(GetPrivateProfileSectionNames(path_).back(), "乚x");
}

// Each write applied to a small file, and the exact bytes it leaves.
TEST(ProfileWriteTest, EditsOnlyWhatItMust) {
  using Write = std::function<bool(const std::string&)>;
  struct Case {
    const char* name;
    std::string before;
    Write write;
    std::string after;
  };
  // The comment, the line without "=", the blank line and the section after [A] are there to show
  // what an edit of [A] leaves alone.
  const std::string lf = "; top\n[A]\n; note\nKey=1\nother line\n\n[B]\nx=2\n";
  const Case cases[] = {
      {"replace keeps the first spelling", lf,
       [](auto& p) { return WritePrivateProfileString("a", "KEY", " 9 ", p); },
       "; top\n[A]\n; note\nKey= 9 \nother line\n\n[B]\nx=2\n"},
      {"new key before trailing blank lines", lf,
       [](auto& p) { return WritePrivateProfileString("A", "New", "v", p); },
       "; top\n[A]\n; note\nKey=1\nother line\nNew=v\n\n[B]\nx=2\n"},
      {"new section at the end", lf,
       [](auto& p) { return WritePrivateProfileString("C", "k", "v", p); },
       lf + "[C]\nk=v\n"},
      {"null value deletes the key", lf,
       [](auto& p) { return WritePrivateProfileString("A", "key", std::nullopt, p); },
       "; top\n[A]\n; note\nother line\n\n[B]\nx=2\n"},
      {"null key deletes the section", lf,
       [](auto& p) { return WritePrivateProfileString("a", std::nullopt, std::nullopt, p); },
       "; top\n[B]\nx=2\n"},
      {"deleting what is missing changes nothing", lf,
       [](auto& p) { return WritePrivateProfileString("Z", "q", std::nullopt, p); }, lf},
      {"section replaced, trailing blank lines kept", lf,
       [](auto& p) { return WritePrivateProfileSection("A", {"p=1", "q=服"}, p); },
       "; top\n[A]\np=1\nq=\xB7\xFE\n\n[B]\nx=2\n"},
      {"CR LF files get CR LF lines", "[A]\r\nk=1\r\n",
       [](auto& p) { return WritePrivateProfileString("日线", "名", "值", p); },
       "[A]\r\nk=1\r\n[\xC8\xD5\xCF\xDF]\r\n\xC3\xFB=\xD6\xB5\r\n"},
      {"last line without line end", "[A]\nk=1",
       [](auto& p) { return WritePrivateProfileString("A", "n", "2", p); }, "[A]\nk=1\nn=2\n"},
      {"no line end anywhere: CR LF", "[A]",
       [](auto& p) { return WritePrivateProfileString("A", "n", "2", p); }, "[A]\r\nn=2\r\n"},
      {"new file uses CR LF", "",
       [](auto& p) { return WritePrivateProfileString("S", "k", "v", p); }, "[S]\r\nk=v\r\n"},
      {"changes made as one: each sees the one before", lf,
       [](auto& p) {
         // Deleting the key first makes the next write add it afresh, so Key=2 lands after "other
         // line" and not in its old place. C is appended behind B, and B then goes under the name
         // "b", which leaves [C] right after the blank line of A.
         ProfileChanges changes(p);
         changes.WriteString("A", "key", std::nullopt);
         changes.WriteString("A", "Key", "2");
         changes.WriteString("C", "k", "v");
         changes.WriteString("b", std::nullopt, std::nullopt);
         return changes.Commit();
       },
       "; top\n[A]\n; note\nother line\nKey=2\n\n[C]\nk=v\n"},
      {"changes that undo each other leave the file", lf,
       [](auto& p) {
         // Z is added, emptied and deleted again, so the three changes together must give back the
         // starting bytes.
         ProfileChanges changes(p);
         changes.WriteString("Z", "q", "1");
         changes.WriteSection("Z", {});
         changes.WriteString("Z", std::nullopt, std::nullopt);
         return changes.Commit();
       },
       lf},
  };
  for (const Case& c : cases) {
    // A folder for each case keeps the listing below down to what this one write left.
    const std::string folder = hollis::test::MakeTempDir();
    const std::string path = folder + "/t.ini";
    // An empty starting text means no file at all, so that case also tests creation.
    if (!c.before.empty()) WriteFile(path, c.before);
    // Success is expected even where nothing changes, as when deleting a missing key.
    EXPECT_TRUE(c.write(path)) << c.name;
    EXPECT_EQ(ReadFile(path), c.after) << c.name;
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"t.ini"}) << c.name;  // no temp file left
  }
}

TEST(ProfileWriteTest, CreatesTheFileOnlyInAnExistingFolder) {
  const std::string folder = hollis::test::MakeTempDir();
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", folder + "/missing/t.ini"));
  EXPECT_FALSE(fs::exists(folder + "/missing"));

  // A folder spelt in another case is the same folder.
  fs::create_directories(folder + "/Config");
  // The folder is matched without regard to case and the missing file name is then taken as
  // written.
  EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", folder + "/config/t.ini"));
  EXPECT_TRUE(fs::exists(folder + "/Config/t.ini"));
  // A second entry here would mean that the write had made a folder of its own called "config".
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"Config"});
}

TEST(ProfileWriteTest, ReplacesTheFileKeepingItsMode) {
  const std::string folder = hollis::test::MakeTempDir();
  const std::string path = folder + "/t.ini";
  WriteFile(path, "[S]\nk=1\n");
  // The mode is set outright, since the one a new file gets depends on the process umask.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);

  ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", path));
  struct stat after;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file renamed over the old one
  // The mask drops the file type bits of st_mode and leaves the permission bits to compare.
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"t.ini"});
}

TEST(ProfileWriteTest, FailsWithoutTouchingAFileItCannotRead) {
  const std::string folder = hollis::test::MakeTempDir();
  fs::create_directories(folder + "/t.ini");  // a folder where the file should be
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", folder + "/t.ini"));
  EXPECT_TRUE(fs::is_directory(folder + "/t.ini"));
  // The failed write must not leave a temporary file beside the folder either.
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"t.ini"});

  // A named pipe that nobody writes is not waited on.
  const std::string pipe = folder + "/pipe.ini";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Opening a pipe for reading normally blocks until a writer opens it, so a regression here would
  // show as a hang, not as a wrong value.
  EXPECT_EQ(GetPrivateProfileString("S", "k", "none", pipe), "none");
  EXPECT_TRUE(GetPrivateProfileKeyNames("S", pipe).empty());
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", pipe));
  // A rename over the pipe would have left a regular file in its place.
  EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST(ProfileWriteTest, KeepsLongValuesWhole) {
  const std::string path = hollis::test::MakeTempDir() + "/t.ini";
  std::string value;
  // Each round adds seven bytes of UTF-8, two characters of three bytes and a semicolon, which
  // makes 140,000 bytes on one line.
  for (int i = 0; i < 20000; ++i) value += "日线;";
  ASSERT_TRUE(WritePrivateProfileString("S", "k", value, path));
  EXPECT_EQ(GetPrivateProfileString("S", "k", "", path), value);
}

}  // namespace
}  // namespace platform
