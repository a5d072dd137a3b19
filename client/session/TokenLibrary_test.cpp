#include "client/session/TokenLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/TokenStandinHooks.h"

namespace {

namespace fs = std::filesystem;
using hollis::test::ProgramFolderWith;
using hollis::test::TokenStandinHooks;

TEST(TokenLibrary, UsableWhenAllButThePinCheckAreExported) {
  const struct {
    const char* what;
    const char* standin;
    bool usable;
  } cases[] = {
      {"all exports", TOKEN_STANDIN_FULL, true},
      {"no KvxVerifyPIN", TOKEN_STANDIN_WITHOUT_VERIFY_PIN, true},
      {"no KvxChangPIN", TOKEN_STANDIN_WITHOUT_CHANGE_PIN, false},
      {"no library", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = ProgramFolderWith(c.standin);
    CTokenLibrary library;
    EXPECT_EQ(library.Load(folder), c.usable);
    EXPECT_EQ(library.IsUsable(), c.usable);
    if (!c.standin) continue;

    // With a token plugged in, an unusable library is still not asked.
    TokenStandinHooks hooks(folder);
    hooks.SetToken("0011223344556677", "1234");
    EXPECT_EQ(library.FindToken(), c.usable);
    EXPECT_EQ(hooks.FindCalls(), c.usable ? 1 : 0);
    EXPECT_EQ(library.TokenKind(), c.usable ? CTokenLibrary::kHardwareToken : 0);
  }
}

TEST(TokenLibrary, FindTokenFollowsTheTokenBeingPluggedAndPulled) {
  const std::string folder = ProgramFolderWith(TOKEN_STANDIN_FULL);
  CTokenLibrary library;
  ASSERT_TRUE(library.Load(folder));
  TokenStandinHooks hooks(folder);

  EXPECT_FALSE(library.FindToken());
  EXPECT_FALSE(library.IsFound());
  EXPECT_EQ(library.TokenKind(), CTokenLibrary::kNoToken);

  hooks.SetToken("A1B2C3D4E5F60718", "1234");
  EXPECT_TRUE(library.FindToken());
  EXPECT_STREQ(library.Serial(), "A1B2C3D4E5F60718");
  // A shorter serial next time leaves nothing of the longer one behind.
  hooks.SetToken("FFEE", "1234");
  EXPECT_TRUE(library.FindToken());
  EXPECT_STREQ(library.Serial(), "FFEE");

  hooks.SetToken("", "");
  EXPECT_FALSE(library.FindToken());
  EXPECT_FALSE(library.IsFound());
}

TEST(TokenLibrary, LoadedOnlyFromTheProgramFolder) {
  // A library in the working folder is not taken.
  const std::string elsewhere = ProgramFolderWith(TOKEN_STANDIN_FULL);
  // The working folder belongs to the whole process, so it is restored at the end; EXPECT rather
  // than ASSERT lets a failing check still reach that line.
  const fs::path previous = fs::current_path();
  fs::current_path(elsewhere);
  CTokenLibrary library;
  EXPECT_FALSE(library.Load(ProgramFolderWith(nullptr)));
  // The working folder holds a complete library here, so an empty folder taken as a relative path
  // would load it.
  EXPECT_FALSE(library.Load(""));
  fs::current_path(previous);
}

}  // namespace
