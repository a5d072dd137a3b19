// The import into the real registry store: a process killed in the middle
// of a registry text leaves the store as it was.
#include "tools/brevane/UserRegistry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/Ascii.h"
#include "platform/DataProtection.h"

namespace brevane {
namespace {

// Dies, as a killed process does, when it is about to write its n-th value.
struct DyingRegistry : UserRegistry {
  int valuesLeft;
  explicit DyingRegistry(int values) : valuesLeft(values) {}
  bool SetText(const std::string& path, const std::string& name, const std::string& bytes) override {
    if (--valuesLeft == 0) _exit(9);
    return UserRegistry::SetText(path, name, bytes);
  }
};

std::string Value(const char* name, const char* key = "Software\\Hollis\\Kill") {
  std::string text;
  platform::OpenUserKey(key).QueryStringValue(name, text);
  return text;
}

TEST(UserRegistry, AnImportKilledHalfWayLeavesTheStoreAsItWas) {
  const std::string text =
      "[HKEY_CURRENT_USER\\Software\\Hollis\\Kill]\n\"a\"=\"new\"\n\"b\"=\"new\"\n\"c\"=\"new\"\n\"d\"=\"new\"\n";
  const auto ops = ParseRegText(text, RegTextSource::kFile, RegTextUse::kImport);
  const auto silent = [](const std::string&, const std::string&) {};
  UserRegistry registry;
  ASSERT_EQ(ApplyRegTextImport(ParseRegText("[HKEY_CURRENT_USER\\Software\\Hollis\\Kill]\n\"a\"=\"old\"\n\"d\"=\"old\"\n",
                                            RegTextSource::kFile, RegTextUse::kImport),
                               registry, silent),
            0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DyingRegistry dying(3);
    ApplyRegTextImport(ops, dying, silent);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 9);
  EXPECT_EQ(Value("a"), "old");
  EXPECT_EQ(Value("b"), "");
  EXPECT_EQ(Value("d"), "old");

  EXPECT_EQ(ApplyRegTextImport(ops, registry, silent), 0);
  EXPECT_EQ(Value("a"), "new");
  EXPECT_EQ(Value("d"), "new");
}

TEST(UserRegistry, TheKeyPasswordAndTheTokenPinAreStoredProtected) {
  const std::string text =
      "[HKEY_CURRENT_USER\\Software\\Tavrin\\Hollis\\JySvr1]\n\"KeyPassword\"=\"470315\"\n\"tokenpin\"=\"90357246\"\n"
      "\"Name0\"=\"470315\"\n";
  UserRegistry registry;
  ASSERT_EQ(ApplyRegTextImport(ParseRegText(text, RegTextSource::kFile, RegTextUse::kImport), registry,
                               [](const std::string&, const std::string&) {}),
            0);
  constexpr const char* kKey = "Software\\Tavrin\\Hollis\\JySvr1";
  EXPECT_EQ(Value("Name0", kKey), "470315") << "other values as written";
  const std::pair<const char*, const char*> secrets[] = {{"KeyPassword", "470315"}, {"TokenPIN", "90357246"}};
  for (const auto& [name, plain] : secrets) {
    const std::string stored = Value(name, kKey);
    EXPECT_EQ(stored.find(plain), std::string::npos) << name;
    const auto blob = platform::HexToBytes(stored);
    ASSERT_TRUE(blob) << name;
    EXPECT_EQ(platform::UnprotectData(*blob), plain) << name;
  }
}

}  // namespace
}  // namespace brevane
