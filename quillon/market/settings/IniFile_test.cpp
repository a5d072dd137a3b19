/*
 * Checks the ini accessors against real files in a temporary folder. Some tests write raw bytes
 * with WriteFile and read them through CIniFile; others write through CIniFile and compare the
 * bytes that ReadFile returns. Because the interface speaks UTF-8 and the file ANSI, Chinese text
 * in the raw bytes goes through Utf8ToAnsi. Single values and section names are looked up through
 * the profile functions, while ReadSectionLines has a parser of its own with other rules on letter
 * case and length, so it is tested separately.
 */
#include "quillon/market/settings/IniFile.h"

#include "platform/CodePage.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Binary mode keeps the line ends exactly as given. The stream is a temporary that closes at the
// end of the statement, so the bytes are on file before an accessor opens it. Earlier contents are
// replaced.
void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class IniFileTest : public ::testing::Test {
 protected:
  // Only the path is set and no file is created, so a test starts with a missing file. The last
  // test relies on the file name being ten characters long.
  void SetUp() override {
    path_ = hollis::test::MakeTempDir() + "/config.ini";
    ini_.SetPath(path_);
  }
  std::string path_;
  CIniFile ini_;
};

// Reads every key as text, int and double, to show where the default applies and where a bad
// number gives 0 instead.
TEST_F(IniFileTest, ReadsTypedValuesWithDefaults) {
  WriteFile(path_,
            "[S]\n"
            "text=hello world\n"
            "empty=\n"
            "word=abc\n"
            "half=1.500000\n"
            "neg=-12x\n"
            "big=99999999999\n"
            "cn=" + platform::Utf8ToAnsi("日线") + "\n");
  struct Case {
    const char* key;
    std::string string;
    int integer;
    double real;
  };
  // Numbers are read up to the first character that does not fit: "1.500000" stops at the point
  // and gives 1 as an int, "-12x" gives -12. 99999999999 is beyond int and is held at INT_MAX,
  // while the double keeps it whole.
  const Case cases[] = {
      {"text", "hello world", 0, 0.0},
      {"empty", "dflt", -1, -1.0},     // empty: the default
      {"missing", "dflt", -1, -1.0},
      {"word", "abc", 0, 0.0},         // not a number: 0, not the default
      {"half", "1.500000", 1, 1.5},
      {"neg", "-12x", -12, -12.0},
      {"big", "99999999999", INT_MAX, 99999999999.0},
      {"cn", "日线", 0, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ini_.ReadString(c.key, "S", "dflt"), c.string) << c.key;
    // The lower-case "s" is deliberate: lookups of single values ignore the letter case of the
    // section.
    EXPECT_EQ(ini_.ReadInt(c.key, "s", -1), c.integer) << c.key;
    EXPECT_EQ(ini_.ReadDouble(c.key, "S", -1.0), c.real) << c.key;
  }
  // A missing file behaves like a missing key and gives the default.
  EXPECT_EQ(CIniFile(path_ + ".none").ReadInt("text", "S", 5), 5);
}

TEST_F(IniFileTest, WritesInEachFormat) {
  EXPECT_TRUE(ini_.WriteString("a b", "str", "S"));
  EXPECT_TRUE(ini_.WriteInt(-7, "int", "S"));
  EXPECT_TRUE(ini_.WriteIntI(42, "inti", "S"));
  EXPECT_TRUE(ini_.WriteDouble(1.5, "dbl", "S"));
  // Rounds to zero at six decimals but keeps its sign, hence "-0.000000" in the file.
  EXPECT_TRUE(ini_.WriteDouble(-0.0000004, "tiny", "S"));
  EXPECT_TRUE(ini_.WriteString("服务器", "名称", "交易入口"));
  // Pins the exact bytes: CRLF line ends, keys in the order written, and a new section added after
  // the last one.
  EXPECT_EQ(ReadFile(path_),
            "[S]\r\nstr=a b\r\nint=-7\r\ninti=42\r\ndbl=1.500000\r\ntiny=-0.000000\r\n" +
                platform::Utf8ToAnsi("[交易入口]\r\n名称=服务器\r\n"));
  EXPECT_EQ(ini_.ReadDouble("dbl", "S", 0), 1.5);
  EXPECT_EQ(ini_.ReadString("名称", "交易入口", ""), "服务器");
}

TEST_F(IniFileTest, DeletesKeysAndSections) {
  ASSERT_TRUE(ini_.WriteString("1", "a", "S"));
  ASSERT_TRUE(ini_.WriteString("2", "b", "S"));
  ASSERT_TRUE(ini_.WriteString("3", "c", "T"));
  // "A" removes the key "a": key names are matched without regard to case.
  EXPECT_TRUE(ini_.DeleteKey("A", "S"));
  EXPECT_TRUE(ini_.WriteString(std::nullopt, "b", "S"));
  EXPECT_EQ(ini_.ReadString("b", "S", "gone"), "gone");
  // With no key given the value "x" is ignored and section T goes as a whole, found here as "t".
  EXPECT_TRUE(ini_.WriteString("x", std::nullopt, "t"));
  // Section S has lost both keys, yet its header stays.
  EXPECT_EQ(ReadFile(path_), "[S]\r\n");
}

TEST_F(IniFileTest, CutsValuesToTheReadBuffer) {
  // The buffer holds 31999 characters with the terminating NUL.
  ASSERT_TRUE(ini_.WriteString(std::string(40000, 'x'), "long", "S"));
  // 31999 less the terminating NUL leaves 31998 characters.
  EXPECT_EQ(ini_.ReadString("long", "S", ""), std::string(31998, 'x'));

  // A Chinese character takes two bytes in the file and is never split.
  std::string chinese = "x";
  for (int i = 0; i < 20000; ++i) chinese += "日";
  ASSERT_TRUE(ini_.WriteString(chinese, "cn", "S"));
  const std::string read = ini_.ReadString("cn", "S", "");
  // One byte for "x" and two for each Chinese character: 15998 of them make 31997 bytes, and one
  // more would need 31999, over the limit of 31998. The last byte of room stays unused.
  EXPECT_EQ(platform::Utf8ToAnsi(read).size(), 31997u);
  // The same text in UTF-8, where each of the 15998 characters takes three bytes.
  EXPECT_EQ(read, chinese.substr(0, 1 + 15998 * 3));

  // Exactly at the limit, so nothing may be cut.
  const std::string shortValue(31998, 'y');
  ASSERT_TRUE(ini_.WriteString(shortValue, "fits", "S"));
  EXPECT_EQ(ini_.ReadString("fits", "S", ""), shortValue);
}

TEST_F(IniFileTest, ListsKeysAndSections) {
  // The entry already present shows that GetKeys appends, and that a false result leaves the
  // vector alone.
  std::vector<std::string> keys{"kept"};
  EXPECT_FALSE(ini_.GetKeys("S", keys));  // missing file
  WriteFile(path_, "");
  EXPECT_FALSE(ini_.GetKeys("S", keys));  // empty file
  EXPECT_EQ(keys, std::vector<std::string>{"kept"});

  WriteFile(path_, "[S]\nb=1\n;c=2\na=3\n[]\nx=1\n[" + platform::Utf8ToAnsi("日线") + "]\n[s]\n");
  EXPECT_TRUE(ini_.GetKeys("s", keys));
  // The ";c=2" line is a comment and gives no key. The lookup of "s" stops at the first section
  // that matches without case, [S], and not at the empty [s] at the end.
  EXPECT_EQ(keys, (std::vector<std::string>{"kept", "b", "a"}));
  std::vector<std::string> none;
  // False speaks of the file alone; a section that is not there still gives true and no keys.
  EXPECT_TRUE(ini_.GetKeys("Missing", none));
  EXPECT_TRUE(none.empty());

  // "S" and "s" are listed separately: names are neither merged nor compared here.
  const std::vector<std::string> expected{"S", "日线", "s"};  // the empty name is skipped
  std::vector<std::string> sections;
  ini_.GetSectionNames(sections);
  EXPECT_EQ(sections, expected);
  CIniFile2 second;
  EXPECT_TRUE(second.SetPath(path_));
  std::vector<std::string> sections2;
  second.GetSectionNames(sections2);
  EXPECT_EQ(sections2, expected);
}

TEST_F(IniFileTest, CutsTheSectionListToTheReadBuffer) {
  // 40 names of 1000 characters: 31 fit with their NULs (31031 of the
  // 31997 characters before the closing pair of NULs), the 32nd is cut.
  std::string text;
  // 998 letters and two digits make 1000 characters, with the number at the very end.
  const auto name = [](int i) { return std::string(998, 'a') + static_cast<char>('0' + i / 10) + static_cast<char>('0' + i % 10); };
  for (int i = 0; i < 40; ++i) text += "[" + name(i) + "]\n";
  WriteFile(path_, text);
  std::vector<std::string> sections;
  CIniFile2(path_).GetSectionNames(sections);
  ASSERT_EQ(sections.size(), 32u);
  EXPECT_EQ(sections[30], name(30));
  // 31997 less 31031 leaves room for 966 characters, which ends inside the run of letters, so the
  // name's number is lost.
  EXPECT_EQ(sections[31], std::string(966, 'a'));
}

TEST_F(IniFileTest, StoresListsInOneKey) {
  // The old list stands before "after", so the expected bytes below show that a rewrite moves the
  // key to the end of its section.
  EXPECT_TRUE(ini_.WriteString("old", "key_temp", "Mine"));
  EXPECT_TRUE(ini_.WriteString("1", "after", "Mine"));
  EXPECT_TRUE(ini_.WriteKeyList("Mine", {"1,600000", "0,000001"}));
  EXPECT_EQ(ReadFile(path_), "[Mine]\r\nafter=1\r\nkey_temp=1,600000;0,000001;\r\n");
  std::vector<std::string> entries;
  EXPECT_TRUE(ini_.ReadSectionLines("Mine", entries));
  // The line is split at ";" and only the first piece has a "=", so "key_temp=" is dropped from
  // it. "after=1" has neither ";" nor "," and gives no entry.
  EXPECT_EQ(entries, (std::vector<std::string>{"1,600000", "0,000001"}));

  EXPECT_TRUE(ini_.WriteKeyList("Mine", {}));
  // An empty list leaves the key in place with a single space, which the section reader passes
  // over for want of a separator.
  EXPECT_EQ(ReadFile(path_), "[Mine]\r\nafter=1\r\nkey_temp= \r\n");
  entries.clear();
  EXPECT_TRUE(ini_.ReadSectionLines("Mine", entries));
  EXPECT_TRUE(entries.empty());
}

// The folder is never created, so the commit fails. Both lists are tried because an empty one
// takes its own path through AddKeyList.
TEST_F(IniFileTest, ReportsAListThatCannotBeWritten) {
  CIniFile missingFolder(path_ + ".d/list.ini");
  EXPECT_FALSE(missingFolder.WriteKeyList("Mine", {"1,600000"}));
  EXPECT_FALSE(missingFolder.WriteKeyList("Mine", {}));
}

// Each section of the file holds one rule of the line parser or of finding the section.
TEST_F(IniFileTest, ReadsSectionEntriesWithItsOwnParser) {
  WriteFile(path_,
            "[Only]\r\n"
            "x=1,600000\r\n"
            "[Pieces]\r\n"
            "key_temp=1,600000;0,000001;\r\n"
            "a=1;;b=2;plain;c=\r\n"
            "no separators\r\n"
            "name=" + platform::Utf8ToAnsi("日线,工商银行") + "\r\n"
            "[Twice]\r\n"
            "first,1\r\n"
            "[Other]\r\n"
            "[Twice]\r\n"
            "second,2\r\n"
            "[twice]\r\n"
            "lower,3\r\n"
            "[Adjacent]\r\n"
            "one,1\r\n"
            "[Adjacent]\r\n"
            "two,2\r\n"
            "[Empty]\r\n"
            "key_temp= \r\n");
  struct Case {
    const char* section;
    std::vector<std::string> entries;
  };
  // In "a=1;;b=2;plain;c=" the empty piece between the two ";" is skipped, but "c=" is a piece
  // with nothing after its "=" and gives an empty entry. For "Adjacent", the second header ends
  // the reading even though it bears the same name.
  const Case cases[] = {
      {"Only", {"x=1,600000"}},  // no ";": the whole line, key included
      {"Pieces", {"1,600000", "0,000001", "1", "2", "plain", "", "name=日线,工商银行"}},
      {"Twice", {"first,1"}},    // only the first section of the name
      {"twice", {"lower,3"}},    // names compare with case
      {"TWICE", {}},
      {"Adjacent", {"one,1"}},
      {"Empty", {}},
      {"Missing", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> entries;
    EXPECT_TRUE(ini_.ReadSectionLines(c.section, entries)) << c.section;
    EXPECT_EQ(entries, c.entries) << c.section;
  }
  std::vector<std::string> entries;
  EXPECT_FALSE(CIniFile(path_ + ".none").ReadSectionLines("Only", entries));
}

TEST_F(IniFileTest, SectionParserCutsLongLinesAndFindsItsFileInAnyCase) {
  // The cut drops the rest of the line, ";" included.
  WriteFile(path_, "[S]\nx," + std::string(40000, 'a') + ";tail\n" + std::string(31990, 'c') + ",d\n");
  std::vector<std::string> entries;
  // Replaces the ten characters of "config.ini" with capitals; the file is still found.
  EXPECT_TRUE(CIniFile(path_.substr(0, path_.size() - 10) + "CONFIG.INI").ReadSectionLines("S", entries));
  ASSERT_EQ(entries.size(), 2u);
  // This parser keeps 31999 characters of a line, one more than a value read: "x," and 31997
  // letters. With ";tail" cut away only the comma is left, so the whole line becomes one entry.
  EXPECT_EQ(entries[0], "x," + std::string(31997, 'a'));
  // 31992 characters are within the limit, so the comma near the end survives and the line counts
  // as an entry.
  EXPECT_EQ(entries[1], std::string(31990, 'c') + ",d");
}

}  // namespace
