// The import into the real registry store: a process killed in the middle
// of a registry text leaves the store as it was.
#include "tools/brevane/UserRegistry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/Ascii.h"
#include "platform/DataProtection.h"
#include "testing/TestSupport.h"

namespace brevane {
namespace {

// Dies, as a killed process does, when it is about to write its n-th value.
struct DyingRegistry : UserRegistry {
  int valuesLeft;
  // The count includes the value it dies on: with 3, "a" brings it to 2, "b" to 1 and "c" to 0, so
  // two values are written and the third is not.
  explicit DyingRegistry(int values) : valuesLeft(values) {}
  bool SetText(const std::string& path, const std::string& name, const std::string& bytes) override {
    // _exit runs no destructors or exit handlers, so nothing in the dying process gets to finish
    // or undo the steps already taken.
    if (--valuesLeft == 0) _exit(9);
    return UserRegistry::SetText(path, name, bytes);
  }
};

// Reads through a key of its own, not through the UserRegistry under test. The query's result is
// ignored, so a value that is not there shows up as an empty text.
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
  // Only "a" and "d" exist beforehand: undoing the killed import must bring back the old "a" and
  // also remove "b", which was new.
  ASSERT_EQ(ApplyRegTextImport(ParseRegText("[HKEY_CURRENT_USER\\Software\\Hollis\\Kill]\n\"a\"=\"old\"\n\"d\"=\"old\"\n",
                                            RegTextSource::kFile, RegTextUse::kImport),
                               registry, silent),
            0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DyingRegistry dying(3);
    // The child is killed inside the import; its result is never reached.
    _exit(ApplyRegTextImport(ops, dying, silent) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // 9 comes only from SetText's _exit; 0 or 1 would mean that the import returned, and the checks
  // below would then prove nothing about a kill.
  EXPECT_EQ(WEXITSTATUS(status), 9);
  EXPECT_EQ(Value("a"), "old");
  EXPECT_EQ(Value("b"), "");
  EXPECT_EQ(Value("d"), "old");

  // The same steps now succeed in the parent, so the dead child left nothing behind that blocks a
  // later import.
  EXPECT_EQ(ApplyRegTextImport(ops, registry, silent), 0);
  EXPECT_EQ(Value("a"), "new");
  EXPECT_EQ(Value("d"), "new");
}

// Every password the programs read is stored protected: neither the store
// nor its log ever holds the plain text.
TEST(UserRegistry, PasswordsAreStoredProtected) {
  struct Case {
    const char* key;
    const char* name;
    const char* plain;
    bool secret;
  };
  // The names vary in letter case, and PasswordHint shows that containing "Password" is not
  // enough. No plain text is part of another, so the byte search at the end cannot mistake one for
  // another.
  const Case cases[] = {
      {"Software\\Tavrin\\Hollis\\JySvr1", "KeyPassword", "key-password-1", true},
      {"Software\\Tavrin\\Hollis\\JySvr1", "tokenpin", "token-pin-2", true},
      {"Software\\Tavrin\\Hollis\\JySvr1", "Name0", "plain-name-3", false},
      {"Software\\Hollis\\Token", "DefaultPIN", "default-pin-4", true},
      {"Software\\Hollis\\HqSvr", "DefaultPassword", "site-password-5", true},
      {"Software\\Hollis\\HqSvr", "Password12", "site-password-6", true},
      {"Software\\Hollis\\HqSvr", "DefaultUserName", "plain-user-7", false},
      {"Software\\Hollis\\HqSvr", "PasswordHint", "plain-hint-8", false},
      {"software\\hollis\\vipsvr", "DefaultPassword", "vip-password-9", true},
      {"Software\\Hollis\\ProxySvr", "PassWord0", "proxy-password-10", true},
      {"Software\\Hollis\\InfoLogin", "Password", "info-password-11", true},
      {"Software\\Tavrin\\Hollis\\ProxySvr", "SocksPwd", "socks-password-12", true},
  };
  std::string text;
  for (const Case& c : cases) {
    text += std::string("[HKEY_CURRENT_USER\\") + c.key + "]\n\"" + c.name + "\"=\"" + c.plain + "\"\n";
  }
  UserRegistry registry;
  ASSERT_EQ(ApplyRegTextImport(ParseRegText(text, RegTextSource::kFile, RegTextUse::kImport), registry,
                               [](const std::string&, const std::string&) {}),
            0);
  for (const Case& c : cases) {
    const std::string stored = Value(c.name, c.key);
    if (!c.secret) {
      EXPECT_EQ(stored, c.plain) << "other values as written";
      continue;
    }
    // Undoes SetText's steps in reverse, hex first and then the protection; stopping here on bad
    // hex keeps the next line from reading an empty result.
    const auto blob = platform::HexToBytes(stored);
    ASSERT_TRUE(blob) << c.name;
    EXPECT_EQ(platform::UnprotectData(*blob), c.plain) << c.name;
  }
  const std::string store = platform::RegistryFilePath();
  // A recent write may still be only in the log beside the store, so both are searched.
  const std::string bytes = hollis::test::ReadFile(store) + hollis::test::ReadFile(store + "-wal");
  ASSERT_FALSE(bytes.empty());
  for (const Case& c : cases) {
    // The unprotected values must be found: that shows the search can see stored text, so a
    // password's absence means something.
    EXPECT_EQ(bytes.find(c.plain) != std::string::npos, !c.secret) << c.name;
  }
}

}  // namespace
}  // namespace brevane
