// Registry text files imported into and deleted from the registry store.
#include "platform/CodePage.h"
#include "platform/Registry.h"
#include "testing/TestSupport.h"
#include "tools/brevane/RegText.h"
#include "tools/brevane/UserRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace brevane {
namespace {

namespace fs = std::filesystem;
using platform::RegType;

// Writes UTF-8 text as an ANSI file.
std::string WriteAnsiFile(const std::string& utf8) {
  const std::string path = hollis::test::MakeTempDir() + "/REG.INI";
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // importer finds a complete file. Binary mode keeps the line ends exactly as each test spells
  // them.
  std::ofstream(path, std::ios::binary) << platform::Utf8ToAnsi(utf8);
  return path;
}

// Reads back through a key handle of its own, apart from the target under test. A missing key or
// value comes back as RegType::None with "<missing>", so a comparison fails with readable output.
std::pair<RegType, std::string> Value(const std::string& key, const std::string& name) {
  platform::RegKey open;
  RegType type = RegType::None;
  std::vector<uint8_t> data;
  if (open.Open(platform::RegRoot::CurrentUser, key) != platform::kRegSuccess ||
      open.QueryValue(name, type, data) != platform::kRegSuccess) {
    return {RegType::None, "<missing>"};
  }
  // The bytes are not trimmed, so a stored terminator or zero padding would show up in a
  // comparison.
  return {type, std::string(data.begin(), data.end())};
}

bool KeyExists(const std::string& path) {
  platform::RegKey key;
  return key.Open(platform::RegRoot::CurrentUser, path) == platform::kRegSuccess;
}

struct Boxes {
  std::vector<std::string> shown;
  RegTextMessage Fn() {
    // The callback holds this object's address, so the Boxes must outlive every call made through
    // it.
    return [this](const std::string& text, const std::string& title) {
      shown.push_back(title + ":" + text);
    };
  }
};

TEST(ImportRegFile, WritesValuesAsTheyStandAndDeletesTheFile) {
  // The last line has two effects: the search for "dword" that excuses a missing end quote is
  // case-sensitive, so DWORD is reported, while the value prefix is matched in any case, so 1a is
  // still stored as 26.
  const std::string path = WriteAnsiFile(
      "REGEDIT4\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Hollis\\formuGroup\\五彩K线]\r\n"
      "\"1\"=\"早晨之星\"\r\n"
      "\"RunOnce\"=dword:00000001\r\n"
      "\"abc\"=\"abc\"\r\n"
      "\"empty\"=\"\"\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
      "\"x\"=DWORD:1a\r\n");
  UserRegistry registry;
  Boxes boxes;
  EXPECT_EQ(ImportRegFile(path, registry, boxes.Fn()), 0);
  EXPECT_FALSE(fs::exists(path));

  const std::string group = "Software\\Hollis\\formuGroup\\五彩K线";
  EXPECT_EQ(Value(group, "1"), std::make_pair(RegType::String, std::string("早晨之星")));
  // Dwords read back as four bytes, lowest first. The explicit length is needed because the
  // literal would otherwise end at its first zero byte.
  EXPECT_EQ(Value(group, "RunOnce"),
            std::make_pair(RegType::Dword, std::string("\x01\0\0\0", 4)));
  EXPECT_EQ(Value(group, "abc"), std::make_pair(RegType::String, std::string("abc")));
  EXPECT_EQ(Value(group, "empty"), std::make_pair(RegType::String, std::string(20, '\0')));
  EXPECT_EQ(Value("Software\\Other", "x"),
            std::make_pair(RegType::Dword, std::string("\x1a\0\0\0", 4)));
  EXPECT_EQ(boxes.shown, (std::vector<std::string>{
                             "only can write HKEY_CURRENT_USER:[HKEY_LOCAL_MACHINE\\Software\\Other]",
                             "line format error!:\"x\"=DWORD:1a"}));
}

// Refuses every key after the first.
class FirstKeyOnly : public UserRegistry {
 public:
  bool CreateKey(const std::string& path) override {
    // The count rises on every call, so the first key reaches the store and later ones are refused
    // without touching it.
    return keys_++ == 0 && UserRegistry::CreateKey(path);
  }

 private:
  int keys_ = 0;
};

TEST(ImportRegFile, AFailureKeepsTheFileAndWhatWasWritten) {
  const std::string path = WriteAnsiFile(
      "[HKEY_CURRENT_USER\\Software\\A]\n\"a\"=\"1\"\n[HKEY_CURRENT_USER\\Software\\B]\n\"b\"=\"2\"\n");
  FirstKeyOnly registry;
  Boxes boxes;
  // Key A and its value are written, then B is refused: the open group of steps is ended before
  // the box appears, and the import returns before it would delete the file.
  EXPECT_EQ(ImportRegFile(path, registry, boxes.Fn()), 1);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(Value("Software\\A", "a").second, "1");
  EXPECT_FALSE(KeyExists("Software\\B"));
  EXPECT_EQ(boxes.shown, std::vector<std::string>{" :Write key error!"});

  UserRegistry plain;
  EXPECT_EQ(ImportRegFile(path + ".missing", plain, boxes.Fn()), 0);
  EXPECT_EQ(DeleteRegKeys(path + ".missing", plain, boxes.Fn()), 0);
}

TEST(DeleteRegKeys, DeletesLeafKeysOnlyAndThenTheFile) {
  for (const char* key : {"Software\\Old\\Page", "Software\\Old\\Kept\\Sub", "Software\\Top"}) {
    platform::RegKey created;
    ASSERT_EQ(created.Create(platform::RegRoot::CurrentUser, key), platform::kRegSuccess);
    ASSERT_EQ(created.SetDWORDValue("v", 1), platform::kRegSuccess);
  }
  const std::string path = WriteAnsiFile(
      "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Old\\Page]\r\n\"v\"=dword:1\r\n"
      "[HKEY_CURRENT_USER\\Software\\Old\\Kept]\r\n[HKEY_CURRENT_USER\\Software\\Top]\r\n");
  UserRegistry registry;
  Boxes boxes;
  // Kept still has Sub, which counts as no failure, so the loop goes on to Top and the file is
  // deleted at the end. The value line under Page adds no step.
  EXPECT_EQ(DeleteRegKeys(path, registry, boxes.Fn()), 0);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(KeyExists("Software\\Old\\Page"));
  EXPECT_TRUE(KeyExists("Software\\Old\\Kept\\Sub"));
  EXPECT_FALSE(KeyExists("Software\\Top"));
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace brevane
