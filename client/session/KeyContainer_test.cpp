/*
 * Covers the stored login settings, the container file and the token steps. The settings tests
 * write plain values to the registry and read them back through the functions under test. The
 * container test generates keys, seals a record and loads it from a temporary program folder. The
 * token tests load a library from a test folder and drive it through TokenStandinHooks, which sets
 * the token's serial and PIN and reports what the library was given.
 */
#include "client/session/KeyContainer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/RegValues.h"
#include "common/RsaKeyGenerator.h"
#include "platform/Registry.h"
#include "testing/TokenStandinHooks.h"

namespace {

using hollis::test::ProgramFolderWith;
using hollis::test::TokenStandinHooks;

// Writes the text as it is, without protection, which is the form an older installation left
// behind.
void WriteLoginSetting(const char* name, const std::string& text) {
  platform::RegKey key;
  ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, kLoginSettingsKey), platform::kRegSuccess);
  ASSERT_EQ(key.SetStringValue(name, text), platform::kRegSuccess);
}

TEST(KeyContainer, InstalledContainerOpensWithTheInstalledPassword) {
  // Both reads come before anything is written, so they show that an absent setting reads as empty
  // text.
  EXPECT_EQ(ReadKeyContainerPassword(), "");
  EXPECT_EQ(ReadTokenPin(), "");
  WriteLoginSetting(kKeyPasswordValue, "470315");
  // The PIN has 11 digits, one over kTokenPinMaxLength, so the read below must lose the final 3.
  WriteLoginSetting(kTokenPinValue, "90357246123");
  EXPECT_EQ(ReadKeyContainerPassword(), "470315");
  EXPECT_EQ(ReadTokenPin(), "9035724612");

  RsaPrivateKeyBlob client, authority;
  ASSERT_EQ(GenerateRsaKeyPair(client), 0);
  ASSERT_EQ(GenerateRsaKeyPair(authority), 0);
  KeyContainerRecord record;
  ASSERT_EQ(MakeKeyContainerRecord(client, authority, "HOLLIS-CLIENT-7", record), 0);
  const std::vector<uint8_t> sealed = SealKeyContainer("470315", record);

  const std::string folder = hollis::test::MakeTempDir("program");
  ClientKeyImage image;
  EXPECT_EQ(LoadKeyContainer(ReadKeyContainerPassword(), image, folder), kKeyContainerWrongPassword)
      << "no container installed";

  const std::string path = folder + "/config/ClientKey.dat";
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The temporary stream is closed at the end of the statement, so the whole file is on disk
  // before the load that follows.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(sealed.data()),
                                              std::streamsize(sealed.size()));
  ASSERT_EQ(LoadKeyContainer(ReadKeyContainerPassword(), image, folder), kKeyContainerOk);
  EXPECT_STREQ(image.certNamePart, "CLIENT");
  // A password one digit short gives the same code as the missing file above.
  EXPECT_EQ(LoadKeyContainer("47031", image, folder), kKeyContainerWrongPassword);

  // One appended byte is enough: the loader reads up to kKeyContainerSize + 1 bytes, so the extra
  // byte shows in the length.
  std::ofstream(path, std::ios::binary | std::ios::app) << 'x';
  EXPECT_EQ(LoadKeyContainer("470315", image, folder), kKeyContainerWrongPassword)
      << "a longer file is damaged";
}

TEST(KeyContainer, TheSecretsAreKeptProtectedAndAPlainOneOfAnOlderStoreStillReads) {
  // Reads the raw registry text, bypassing the password functions, to see what is really stored.
  const auto stored = [](const char* name) {
    std::string text;
    platform::OpenUserKey(kLoginSettingsKey).QueryStringValue(name, text);
    return text;
  };
  // An older installation wrote them plain: read, then protected in place.
  WriteLoginSetting(kKeyPasswordValue, "246810");
  WriteLoginSetting(kTokenPinValue, "13572468");
  EXPECT_EQ(ReadKeyContainerPassword(), "246810");
  EXPECT_EQ(ReadTokenPin(), "13572468");
  for (const char* name : {kKeyPasswordValue, kTokenPinValue}) {
    EXPECT_EQ(stored(name).find("246810"), std::string::npos) << name;
    EXPECT_EQ(stored(name).find("13572468"), std::string::npos) << name;
  }
  // The first reads replaced the plain values, so these go through the protected form and must
  // give the same text.
  EXPECT_EQ(ReadKeyContainerPassword(), "246810");
  EXPECT_EQ(ReadTokenPin(), "13572468");

  platform::RegKey key = platform::OpenUserKey(kLoginSettingsKey);
  ASSERT_TRUE(RegKeySetPassword(key, kKeyPasswordValue, "112233"));
  EXPECT_EQ(ReadKeyContainerPassword(), "112233");
}

TEST(KeyContainer, WithoutTokenLibraryThereIsNoTokenAndNoLabel) {
  CTokenLibrary library;
  EXPECT_FALSE(library.Load(ProgramFolderWith(nullptr)));
  EXPECT_FALSE(IsTokenPresent(library));
  // Starts non-empty to show that a failed call clears its output.
  std::string text = "stale";
  EXPECT_FALSE(GetTokenId(library, text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(SignChallenge(library, "1234", "0011", "challenge", text));
  // -1 tells a callback that was never called from one called with false, which stores 0.
  int shown = -1;
  UpdateTokenLabel(library, [&](bool visible) { shown = visible; });
  EXPECT_EQ(shown, 0);
}

TEST(KeyContainer, TokenSignsItsSerialWithTheChallenge) {
  const std::string folder = ProgramFolderWith(TOKEN_STANDIN_FULL);
  CTokenLibrary library;
  ASSERT_TRUE(library.Load(folder));
  TokenStandinHooks token(folder);
  token.SetToken("00ED4508C4E28C3E", "90357246");

  int shown = -1;
  UpdateTokenLabel(library, [&](bool visible) { shown = visible; });
  EXPECT_EQ(shown, 1);
  std::string serial;
  ASSERT_TRUE(GetTokenId(library, serial));
  EXPECT_EQ(serial, "00ED4508C4E28C3E");

  std::string signature;
  ASSERT_TRUE(SignChallenge(library, "90357246", serial, "K7p2Q9", signature));
  EXPECT_EQ(token.LastMessage(), "00ED4508C4E28C3EK7p2Q9");
  EXPECT_EQ(token.LastPin(), "90357246");
  EXPECT_EQ(signature.size(), 256u);
  // These are the character codes in hexadecimal of "00A1", the first four characters of the
  // signed message: 30, 30, 41, 31.
  EXPECT_EQ(signature.substr(0, 8), "30304131");  // the stand-in shows what it signed

  // A PIN longer than the field is cut to 10 characters before the token.
  EXPECT_FALSE(SignChallenge(library, "12345678901234", serial, "K7p2Q9", signature));
  EXPECT_EQ(token.LastPin(), "1234567890");
  EXPECT_EQ(signature, "");

  // Pulled out between the steps.
  token.SetToken("", "");
  EXPECT_FALSE(GetTokenId(library, serial));
  // The serial is written out because the failed GetTokenId above has just emptied the variable.
  EXPECT_FALSE(SignChallenge(library, "90357246", "00ED4508C4E28C3E", "K7p2Q9", signature));
  UpdateTokenLabel(library, [&](bool visible) { shown = visible; });
  EXPECT_EQ(shown, 0);
}

}  // namespace
