/*
 * Checks the scheme tables from their byte image through the files and current name on disk to the
 * fonts and the chart cache. The fixture gives each test an absent scheme folder and a scheme
 * object holding the built-in values, so no test depends on another's files. Short and damaged
 * images are cut or patched from Store() output at fixed offsets: colours from byte 4, the font
 * count at 292, font records from 296. Several tests first overwrite a colour with a marker value,
 * so that a reload or refill shows by the marker being gone.
 */
#include "quillon/uikit/FontColor.h"

#include "platform/ByteOrder.h"
#include "platform/MessageBox.h"
#include "quillon/market/settings/SharedHelpers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Makes the folder first, because SetUp removes it. The stream is a temporary that closes at the
// end of its statement, so the bytes are in the file before the next call reads it.
void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Does no bounds check: four bytes must exist from the offset on.
std::uint32_t U32At(const std::string& bytes, std::size_t offset) {
  return platform::LoadLE<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(bytes.data() + offset));
}

// An .fc image with the first n built-in colours and m built-in fonts.
std::string ShortScheme(int colours, int fonts) {
  CFontColor full;
  full.SetDefaults();
  const std::string image = full.Store();
  std::string out;
  platform::AppendLE<std::uint32_t>(out, colours);
  out += image.substr(4, 4 * colours);
  platform::AppendLE<std::uint32_t>(out, fonts);
  // The source offset stays 8 + 4 * 72 = 296 however few colours are kept, because the records are
  // cut from a full image.
  out += image.substr(8 + 4 * kSchemeColorCount, kFontRecordSize * fonts);
  return out;
}

class SchemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(GetSchemeFolder());
    current.SetDefaults();
  }
  CFontColor current;  // the scheme that is loaded, saved and chosen
};

}  // namespace

TEST_F(SchemeTest, BuiltinSchemeRoundTripsThroughItsImage) {
  CFontColor scheme;
  scheme.SetDefaults();
  const std::string image = scheme.Store();
  ASSERT_EQ(image.size(), 2012u);
  EXPECT_EQ(U32At(image, 0), 72u);
  EXPECT_EQ(U32At(image, 4 + 4 * 22), 0x0000FFu);
  // 292 is the 4-byte colour count plus 72 colours of 4 bytes.
  EXPECT_EQ(U32At(image, 292), 11u);

  // Font 4 is "宋体": GB2312 bytes CB CE CC E5, stored sign-extended.
  const std::size_t face4 = 296 + 4 * kFontRecordSize + 28;
  // 0xCB is negative as a signed byte, so it widens to 0xFFFFFFCB. The four face bytes take 16
  // bytes of the image, which puts the terminator at face4 + 16.
  EXPECT_EQ(U32At(image, face4), 0xFFFFFFCBu);
  EXPECT_EQ(U32At(image, face4 + 4), 0xFFFFFFCEu);
  EXPECT_EQ(U32At(image, face4 + 16), 0u);
  // The height is the first field of a record, so it is read at the record's own start.
  EXPECT_EQ(static_cast<std::int32_t>(U32At(image, 296 + 4 * kFontRecordSize)), -12);

  CFontColor back;
  ASSERT_TRUE(back.Load(image));
  EXPECT_EQ(back.Store(), image);
  EXPECT_EQ(GetFaceName(*back.GetFont(4)), "宋体");
  EXPECT_EQ(*back.GetFont(9), *scheme.GetFont(9));
}

TEST_F(SchemeTest, SavedSchemeIsListedSwitchedAndReadBackByteForByte) {
  EXPECT_EQ(GetCurrentSchemeName(), "临时方案");
  current.SetColor(0, RGB(1, 2, 3));
  ASSERT_EQ(current.SaveScheme("蓝色"), 1);
  const std::string saved = ReadFile(GetSchemeFilePath("蓝色"));
  EXPECT_EQ(saved, current.Store());

  current.SetColor(0, RGB(9, 9, 9));
  ASSERT_EQ(current.SaveScheme("abc"), 1);
  // Neither file may be listed: the first has nothing before its extension, the second has another
  // extension.
  WriteFile(GetSchemeFolder() + ".fc", saved);
  WriteFile(GetSchemeFolder() + "notes.txt", "x");
  // The entry already present must survive at the front, since ListSchemes appends and orders just
  // the names it adds.
  std::vector<std::string> names{"kept"};
  ListSchemes(names);
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "abc", "蓝色"}));

  EXPECT_EQ(GetCurrentSchemeName(), "abc");
  EXPECT_EQ(current.SelectScheme("abc"), 0);  // already current: nothing reloaded
  EXPECT_EQ(current.GetColor(0), RGB(9, 9, 9));
  ASSERT_EQ(current.SelectScheme("蓝色"), 1);
  EXPECT_EQ(current.GetColor(0), RGB(1, 2, 3));
  EXPECT_EQ(GetCurrentSchemeName(), "蓝色");
  EXPECT_EQ(current.Store(), saved);
  ASSERT_EQ(current.SaveCurrentScheme(), 1);
  EXPECT_EQ(ReadFile(GetSchemeFilePath("蓝色")), saved);
}

TEST_F(SchemeTest, BuiltinNameIsRecordedButNeverWritten) {
  ASSERT_EQ(current.SaveScheme(""), 1);
  EXPECT_EQ(GetCurrentSchemeName(), "系统默认");
  EXPECT_FALSE(fs::exists(GetSchemeFilePath("系统默认")));
  current.SetColor(22, 0x123456);
  // The result is 0 here although the tables do change: the marker in colour 22 gives way to the
  // built-in value, and the rise copy follows it.
  EXPECT_EQ(current.LoadCurrentScheme(), 0);
  EXPECT_EQ(current.GetColor(22), 0x0000FFu);
  EXPECT_EQ(current.RiseColor(), 0x0000FFu);
}

TEST_F(SchemeTest, OlderSchemeGainsItsMissingColoursOnFirstUse) {
  WriteFile(GetSchemeFilePath("old"), ShortScheme(63, 11));
  ASSERT_EQ(current.SelectScheme("old"), 1);
  // Markers within the 63 stored colours. Reading colour 66 below must replace them too, as the
  // extension resets 18 and 21 along with adding the missing entries.
  current.SetColor(18, 1);
  current.SetColor(21, 2);
  EXPECT_EQ(current.GetColorCount(), 63);

  EXPECT_EQ(current.GetColor(66), 0x50DC00u);
  EXPECT_EQ(current.GetColorCount(), 72);
  EXPECT_EQ(current.GetColor(18), 0x00DCA0u);
  EXPECT_EQ(current.GetColor(21), 0xFADCDCu);
  EXPECT_EQ(ReadFile(GetSchemeFilePath("old")), current.Store());

  // Indices outside 0 to 71 give the error value and must not make the table grow.
  for (int index : {80, -1}) EXPECT_EQ(current.GetColor(index), 0xFFFFFFFFu) << index;
  EXPECT_EQ(current.GetColorCount(), 72);
}

TEST_F(SchemeTest, ColoursBeforeTheExtensionAreFilledOneByOne) {
  CFontColor scheme;
  ASSERT_TRUE(scheme.Load(ShortScheme(57, 11)));
  // Asking for 58 with 57 colours held adds 57 and 58 and stops there, giving 59 rather than the
  // full 72.
  EXPECT_EQ(scheme.GetColor(58), 0x0080FFu);
  EXPECT_EQ(scheme.GetColorCount(), 59);
}

TEST_F(SchemeTest, ShortSchemeIsCompletedFromTheBuiltinOne) {
  CFontColor scheme;
  ASSERT_TRUE(scheme.Load(ShortScheme(10, 2)));
  // Ten stored colours are topped up to the 57 that callers read unchecked, not to 72; the fonts
  // go from two to all eleven.
  EXPECT_EQ(scheme.GetColorCount(), kSchemeColorsRequired);
  EXPECT_EQ(scheme.GetFontCount(), kSchemeFontCount);
  EXPECT_EQ(scheme.GetColor(22), 0x0000FFu);
  EXPECT_EQ(GetFaceName(*scheme.GetFont(9)), "宋体");
  EXPECT_EQ(scheme.GetFont(9)->lfHeight, -16);
}

TEST_F(SchemeTest, DamagedFilesFailAndLeaveTheBuiltinScheme) {
  const std::string good = ShortScheme(72, 11);
  // Each image breaks one length rule: 100 bytes hold the count and only 24 of 72 colours, one
  // byte less leaves the last font incomplete, and a font count of 12 stands before 11 records.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"colour count beyond the file", std::string("\xFF\xFF\xFF\x7F", 4) + good.substr(4)},
      {"cut inside the colours", good.substr(0, 100)},
      {"cut inside a font", good.substr(0, good.size() - 1)},
      {"font count beyond the file", good.substr(0, 292) + std::string("\x0C\x00\x00\x00", 4) + good.substr(296)},
  };
  for (const Case& c : cases) {
    fs::remove_all(GetSchemeFolder());
    // Without this marker the check on colour 22 would also pass if the failed load had left the
    // tables untouched.
    current.SetColor(22, 0x123456);
    WriteFile(GetSchemeFilePath("bad"), c.bytes);
    EXPECT_EQ(current.SelectScheme("bad"), 0) << c.what;
    EXPECT_EQ(current.GetColorCount(), 72) << c.what;
    EXPECT_EQ(current.GetColor(22), 0x0000FFu) << c.what;
    // Falling back to the built-in scheme must not overwrite the file that failed to load.
    EXPECT_EQ(ReadFile(GetSchemeFilePath("bad")), c.bytes) << c.what;
  }
  // A file whose name lacks ".fc" is not read.
  WriteFile(GetSchemeFolder() + "plain", good);
  EXPECT_EQ(current.LoadFromFile(GetSchemeFolder() + "plain"), 0);
}

// A scheme file is replaced by a new one, never rewritten in place: a
// reader of the old file (or a save cut short) never sees it half written.
TEST_F(SchemeTest, SavingReplacesTheFileWhole) {
  const std::string path = GetSchemeFilePath("kept");
  WriteFile(path, "old bytes");
  // The descriptor stays bound to the file that was opened. If the save replaces the path with a
  // new file, this reader still sees the nine old bytes; a rewrite in place would change them.
  const int reader = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(current.SaveToFile(path), 1);
  // Zero-filled and longer than the nine bytes read, so it can be taken as a terminated string.
  char held[16] = {};
  EXPECT_EQ(pread(reader, held, sizeof held, 0), 9);
  EXPECT_EQ(std::string(held), "old bytes");
  close(reader);
  EXPECT_EQ(ReadFile(path), current.Store());
  // Saving does not create a missing folder; it reports 0.
  EXPECT_EQ(current.SaveToFile(GetSchemeFolder() + "missing/kept.fc"), 0);
}

TEST_F(SchemeTest, NamesThatLeaveTheFolderAreRefused) {
  ASSERT_EQ(current.SaveScheme("ok"), 1);
  platform::ScriptedMessageBoxes boxes;
  for (const char* name : {"../up", "a\\b", "x:y", "why?", "a|b"}) {
    EXPECT_EQ(current.SaveScheme(name), 0) << name;
    EXPECT_EQ(current.SelectScheme(name), 0) << name;
  }
  // Ten refused calls leave five boxes, so a refusal does not always show one.
  ASSERT_EQ(boxes.Shown().size(), 5u);
  EXPECT_EQ(boxes.Shown()[0].text, "错误方案名！不能包括以下字符：\n\\/:*?\"<>|");
  EXPECT_EQ(boxes.Shown()[0].flags, platform::MB_ICONERROR);
  EXPECT_EQ(GetCurrentSchemeName(), "ok");
  // From config/fontcolor/, the name "../up" would have landed here.
  EXPECT_FALSE(fs::exists(GetProgramFolder() + "/config/up.fc"));
}

TEST_F(SchemeTest, FontsAreMadeAndReplacedByIndex) {
  // Style 1 | 4 asks for bold and underline without italic. The height is passed as 20 and stored
  // as -20, which in a LOGFONT means character height rather than cell height.
  auto bold = CreateSchemeFont("黑体", 20, 1 | 4);
  EXPECT_EQ(bold->lfHeight, -20);
  EXPECT_EQ(bold->lfWeight, 700);
  EXPECT_EQ(bold->lfUnderline, 1);
  EXPECT_EQ(bold->lfItalic, 0);
  EXPECT_EQ(bold->lfCharSet, 1);
  EXPECT_EQ(bold->lfOutPrecision, 2);
  // An empty face discards the other arguments as well: height 30 and style 7 give way to 16 and a
  // regular weight.
  auto fallback = CreateSchemeFont("", 30, 7);
  EXPECT_EQ(GetFaceName(*fallback), "宋体");
  EXPECT_EQ(fallback->lfHeight, -16);
  EXPECT_EQ(fallback->lfWeight, 400);

  // 11 is the first index past the table. SetFont takes the pointer by reference and moves from it
  // only on success, so the same font can be offered again for index 3.
  EXPECT_FALSE(current.SetFont(11, bold));
  ASSERT_TRUE(bold);  // refused: the caller keeps it
  EXPECT_TRUE(current.SetFont(3, bold));
  EXPECT_FALSE(bold);
  EXPECT_EQ(GetFaceName(*current.GetFont(3)), "黑体");
  EXPECT_EQ(current.GetFont(11), nullptr);
  EXPECT_FALSE(current.SetColor(72, 0));
}

TEST_F(SchemeTest, ChartCacheTakesItsColoursFromTheScheme) {
  // 53 and 70 feed cache slots whose neighbours come from elsewhere: frame[0] is colour 53 while
  // frame[1] is colour 7.
  current.SetColor(53, 0x111111);
  current.SetColor(70, 0x222222);
  // The cache is a copy, so colours set above reach it only through this call.
  current.CacheChartColors();
  const ChartDrawCache& cache = current.ChartCache();
  EXPECT_EQ(cache.candle[0], 0x0000C0u);
  EXPECT_EQ(cache.frame[0], 0x111111u);
  EXPECT_EQ(cache.frame[1], current.GetColor(7));
  EXPECT_EQ(cache.lines[8], current.GetColor(20));
  EXPECT_EQ(cache.moreLines[0], current.GetColor(21));
  EXPECT_EQ(cache.moreLines[5], 0x222222u);
  EXPECT_EQ(cache.lastLine, 0xDCA050u);
  EXPECT_EQ(GetFaceName(cache.fonts[1]), "System");
  EXPECT_EQ(cache.metrics[1], 85);
}

TEST_F(SchemeTest, LongNamesKeepTheirFirst99AnsiBytesInWholeCharacters) {
  std::string name;
  for (int i = 0; i < 60; ++i) name += "方";  // 120 bytes in GB2312
  ASSERT_EQ(current.SaveScheme(name), 1);
  std::string kept;
  // The 99-byte limit falls inside the 50th two-byte character, which is dropped whole: 49
  // characters make 98 bytes. The file name is shortened the same way as the recorded name.
  for (int i = 0; i < 49; ++i) kept += "方";
  EXPECT_EQ(GetCurrentSchemeName(), kept);
  EXPECT_TRUE(fs::exists(GetSchemeFilePath(kept)));
}
