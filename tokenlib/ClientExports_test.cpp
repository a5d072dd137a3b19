// libClient.so as its callers see it: loaded with dlopen, every export
// resolved by name, and the token flows run against the software token.
#include "tokenlib/ClientExports.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "common/RegValues.h"
#include "platform/Registry.h"
#include "testing/TestSupport.h"

namespace {

constexpr char kMasterKey[] = "00112233445566778899AABBCCDDEEFF";
constexpr char kFactoryPin[] = "90357246";

struct Exports {
  decltype(&KvxFindToken) findToken;
  decltype(&KvxInitToken) initToken;
  decltype(&KvxWriteData) writeData;
  decltype(&KvxReadData) readData;
  decltype(&KvxGenKey) genKey;
  decltype(&KvxGetPublicKey) getPublicKey;
  decltype(&KvxChangPIN) changPin;
  decltype(&KvxSignMsg) signMsg;
  decltype(&KvxDesEnCrypt) desEnCrypt;
  decltype(&KvxDesDeCrypt) desDeCrypt;
  decltype(&KvxAdminDesEnCrypt) adminDesEnCrypt;
  decltype(&KvxAdminDesDeCrypt) adminDesDeCrypt;
  decltype(&KvxVerifySign) verifySign;
  decltype(&KvxDesHexEnCrypt) desHexEnCrypt;
  decltype(&KvxInitGenKey) initGenKey;
  decltype(&KvxVerifyPIN) verifyPin;
  decltype(&KvxReadNumber) readNumber;
};

template <typename F>
void Bind(void* library, const char* name, F& function, int& bound) {
  function = reinterpret_cast<F>(dlsym(library, name));
  EXPECT_NE(function, nullptr) << name;
  bound += function != nullptr;
}

// A caller's buffer: cleared, or filled with a marker to see what is written.
struct Buffer {
  explicit Buffer(char fill = '\0') { std::memset(bytes, fill, sizeof bytes); }
  std::string Text() const { return std::string(bytes, strnlen(bytes, sizeof bytes)); }
  char bytes[1100];
};

class ClientLibraryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    library_ = dlopen(HOLLIS_CLIENT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    int bound = 0;
    Bind(library_, "KvxFindToken", x_.findToken, bound);
    Bind(library_, "KvxInitToken", x_.initToken, bound);
    Bind(library_, "KvxWriteData", x_.writeData, bound);
    Bind(library_, "KvxReadData", x_.readData, bound);
    Bind(library_, "KvxGenKey", x_.genKey, bound);
    Bind(library_, "KvxGetPublicKey", x_.getPublicKey, bound);
    Bind(library_, "KvxChangPIN", x_.changPin, bound);
    Bind(library_, "KvxSignMsg", x_.signMsg, bound);
    Bind(library_, "KvxDesEnCrypt", x_.desEnCrypt, bound);
    Bind(library_, "KvxDesDeCrypt", x_.desDeCrypt, bound);
    Bind(library_, "KvxAdminDesEnCrypt", x_.adminDesEnCrypt, bound);
    Bind(library_, "KvxAdminDesDeCrypt", x_.adminDesDeCrypt, bound);
    Bind(library_, "KvxVerifySign", x_.verifySign, bound);
    Bind(library_, "KvxDesHexEnCrypt", x_.desHexEnCrypt, bound);
    Bind(library_, "KvxInitGenKey", x_.initGenKey, bound);
    Bind(library_, "KvxVerifyPIN", x_.verifyPin, bound);
    Bind(library_, "KvxReadNumber", x_.readNumber, bound);
    ASSERT_EQ(bound, 17);
  }

  static void TearDownTestSuite() {
    if (library_ != nullptr) dlclose(library_);
    library_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(library_, nullptr);
    statePath_ = hollis::test::MakeTempDir("token") + "/token.state";
    setenv("HOLLIS_TOKEN", ("soft:" + statePath_).c_str(), 1);
  }

  void TearDown() override {
    unsetenv("HOLLIS_TOKEN");
    platform::RegKey key;
    if (key.Open(platform::RegRoot::CurrentUser, "Software\\Hollis") == platform::kRegSuccess) {
      key.RecurseDeleteKey("Token");
    }
  }

  std::string Serial() {
    Buffer serial;
    EXPECT_EQ(x_.findToken(serial.bytes), 0);
    return serial.Text();
  }

  static inline void* library_ = nullptr;
  static inline Exports x_{};
  std::string statePath_;
};

// Personalise, find, PINs, key pair, signature and its check, and the
// token's DES against the same DES computed without the token.
TEST_F(ClientLibraryTest, TokenFlowsThroughTheExports) {
  ASSERT_EQ(x_.initGenKey(kMasterKey), 0);
  const std::string serial = Serial();
  EXPECT_EQ(serial.size(), 16u);

  EXPECT_EQ(x_.verifyPin(kFactoryPin), 0);
  EXPECT_EQ(x_.verifyPin("11111111"), 0x63C4);  // four tries left
  EXPECT_EQ(x_.changPin(kFactoryPin, "24681357"), 0);
  EXPECT_EQ(x_.verifyPin(kFactoryPin), 0x63C4);
  EXPECT_EQ(x_.verifyPin("2468135799"), 0);  // cut to its first 8 characters
  EXPECT_EQ(x_.genKey("24681357"), 0);

  Buffer publicKey, signature, other;
  ASSERT_EQ(x_.getPublicKey(publicKey.bytes), 0);
  ASSERT_EQ(x_.signMsg("24681357", "token 42 challenge 7", signature.bytes), 0);
  EXPECT_EQ(signature.Text().size(), 256u);
  EXPECT_EQ(x_.verifySign(publicKey.bytes, "token 42 challenge 7", signature.bytes), 0);
  EXPECT_EQ(x_.verifySign(publicKey.bytes, "token 42 challenge 8", signature.bytes), -1);
  EXPECT_EQ(x_.signMsg(kFactoryPin, "x", other.bytes), 0x63C4);
  EXPECT_EQ(other.Text(), "");

  const std::string data(496, 'A');
  Buffer encrypted, viaAdmin, decrypted, viaRawPin;
  ASSERT_EQ(x_.desEnCrypt("24681357", data.c_str(), encrypted.bytes), 0);
  EXPECT_EQ(encrypted.Text().size(), 496u);
  EXPECT_NE(encrypted.Text(), data);
  ASSERT_EQ(x_.adminDesEnCrypt(kMasterKey, serial.c_str(), data.c_str(), viaAdmin.bytes), 0);
  EXPECT_EQ(viaAdmin.Text(), encrypted.Text());
  ASSERT_EQ(x_.desDeCrypt("24681357", encrypted.bytes, decrypted.bytes), 0);
  EXPECT_EQ(decrypted.Text(), data);
  const unsigned char rawPin[8] = {'2', '4', '6', '8', '1', '3', '5', '7'};
  ASSERT_EQ(x_.desHexEnCrypt(rawPin, data.c_str(), 12345, viaRawPin.bytes), 0);
  EXPECT_EQ(viaRawPin.Text(), encrypted.Text());
}

// The caller's buffer gets exactly the result's characters: a marker after
// them stays, and the token number is exactly 9 characters.
TEST_F(ClientLibraryTest, OutputsStopAtTheirLength) {
  ASSERT_EQ(x_.initGenKey(kMasterKey), 0);
  Buffer publicKey('#');
  ASSERT_EQ(x_.getPublicKey(publicKey.bytes), 0);
  EXPECT_EQ(std::string(publicKey.bytes, 256).find_first_not_of("0123456789ABCDEF"),
            std::string::npos);
  EXPECT_EQ(publicKey.bytes[256], '#');

  Buffer number('#');
  ASSERT_EQ(x_.readNumber(number.bytes), 0);
  EXPECT_EQ(std::string(number.bytes, 9).find_first_not_of("0123456789ABCDEF"),
            std::string::npos);
  EXPECT_EQ(number.bytes[9], '#');

  Buffer serial('#');
  ASSERT_EQ(x_.findToken(serial.bytes), 0);
  EXPECT_EQ(serial.bytes[16], '#');
}

TEST_F(ClientLibraryTest, WrittenDataReadsBackUpToItsFirstZeroByte) {
  ASSERT_EQ(x_.initToken(kMasterKey), 0);
  std::string text;
  for (int i = 0; i < 450; ++i) text.push_back(char('a' + i % 26));
  ASSERT_EQ(x_.writeData(kFactoryPin, text.c_str(), 100), 0);
  Buffer all, tail, none;
  ASSERT_EQ(x_.readData(kFactoryPin, 450, 100, all.bytes), 0);
  EXPECT_EQ(all.Text(), text);
  // Only 10 written bytes lie in 540..789; the file's zeros end the text.
  ASSERT_EQ(x_.readData(kFactoryPin, 250, 540, tail.bytes), 0);
  EXPECT_EQ(tail.Text(), text.substr(440));
  EXPECT_EQ(x_.readData("00000000", 10, 100, none.bytes), 0x63C4);
  EXPECT_EQ(none.Text(), "");
}

// Personalising again erases the token: data, PIN and key pair are gone.
TEST_F(ClientLibraryTest, PersonalisingAgainErasesTheToken) {
  ASSERT_EQ(x_.initGenKey(kMasterKey), 0);
  ASSERT_EQ(x_.writeData(kFactoryPin, "kept?", 0), 0);
  ASSERT_EQ(x_.changPin(kFactoryPin, "13572468"), 0);
  ASSERT_EQ(x_.initToken(kMasterKey), 0);

  Buffer data, publicKey;
  EXPECT_EQ(x_.readData(kFactoryPin, 5, 0, data.bytes), 0);
  EXPECT_EQ(data.Text(), "");
  EXPECT_EQ(x_.getPublicKey(publicKey.bytes), 0x6A88);
}

// The PIN personalisation installs comes from the registry when set, kept
// protected as installation writes it, or in plain text as an older one
// did.
TEST_F(ClientLibraryTest, DefaultPinIsASetting) {
  platform::RegKey key;
  ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, "Software\\Hollis\\Token"),
            platform::kRegSuccess);
  ASSERT_TRUE(RegKeySetPassword(key, "DefaultPIN", "55667788"));
  ASSERT_EQ(x_.initGenKey(kMasterKey), 0);
  EXPECT_EQ(x_.verifyPin("55667788"), 0);
  EXPECT_EQ(x_.verifyPin(kFactoryPin), 0x63C4);

  ASSERT_EQ(key.SetStringValue("DefaultPIN", "11223344"), platform::kRegSuccess);
  ASSERT_EQ(x_.initGenKey(kMasterKey), 0);
  EXPECT_EQ(x_.verifyPin("11223344"), 0);
}

// Without a token every token export returns -10 and leaves the caller's
// buffer alone; so does a setting that names no software token.
TEST_F(ClientLibraryTest, WithoutATokenEveryTokenExportReturnsMinus10) {
  const unsigned char rawPin[8] = {};
  const std::function<int(char*)> calls[] = {
      [](char* out) { return x_.findToken(out); },
      [](char*) { return x_.initToken(kMasterKey); },
      [](char*) { return x_.writeData(kFactoryPin, "abc", 0); },
      [](char* out) { return x_.readData(kFactoryPin, 3, 0, out); },
      [](char*) { return x_.genKey(kFactoryPin); },
      [](char* out) { return x_.getPublicKey(out); },
      [](char*) { return x_.changPin(kFactoryPin, "12345678"); },
      [](char* out) { return x_.signMsg(kFactoryPin, "m", out); },
      [](char* out) { return x_.desEnCrypt(kFactoryPin, "0011223344556677", out); },
      [](char* out) { return x_.desDeCrypt(kFactoryPin, "0011223344556677", out); },
      [&](char* out) { return x_.desHexEnCrypt(rawPin, "0011223344556677", 0, out); },
      [](char*) { return x_.initGenKey(kMasterKey); },
      [](char*) { return x_.verifyPin(kFactoryPin); },
      [](char* out) { return x_.readNumber(out); },
  };
  for (const char* setting : {static_cast<const char*>(nullptr), "", "soft:", "hid:0"}) {
    if (setting == nullptr) {
      unsetenv("HOLLIS_TOKEN");
    } else {
      setenv("HOLLIS_TOKEN", setting, 1);
    }
    for (size_t i = 0; i < std::size(calls); ++i) {
      Buffer out('#');
      EXPECT_EQ(calls[i](out.bytes), -10) << "call " << i << " setting " << (setting ? setting : "unset");
      EXPECT_EQ(out.bytes[0], '#') << "call " << i;
    }
  }
}

// The DES exports test their data text before they look for a token.
TEST_F(ClientLibraryTest, DesDataLengthIsCheckedBeforeTheToken) {
  unsetenv("HOLLIS_TOKEN");
  const unsigned char rawPin[8] = {};
  struct Case {
    size_t length;
    int expected;
  } cases[] = {{12, 9999}, {504, 9999}, {7, 9999}, {0, -10}, {8, -10}, {496, -10}};
  for (const Case& c : cases) {
    const std::string data(c.length, '0');
    Buffer out;
    EXPECT_EQ(x_.desEnCrypt(kFactoryPin, data.c_str(), out.bytes), c.expected) << c.length;
    EXPECT_EQ(x_.desDeCrypt(kFactoryPin, data.c_str(), out.bytes), c.expected) << c.length;
    EXPECT_EQ(x_.desHexEnCrypt(rawPin, data.c_str(), 0, out.bytes), c.expected) << c.length;
  }
}

// Hexadecimal input is read in either case.
TEST_F(ClientLibraryTest, LowerCaseHexGivesTheSameResults) {
  ASSERT_EQ(x_.initGenKey(kMasterKey), 0);
  Buffer publicKey, signature, upper, lower;
  ASSERT_EQ(x_.getPublicKey(publicKey.bytes), 0);
  ASSERT_EQ(x_.signMsg(kFactoryPin, "abc", signature.bytes), 0);
  for (char& c : publicKey.bytes) c = char(std::tolower(c));
  for (char& c : signature.bytes) c = char(std::tolower(c));
  EXPECT_EQ(x_.verifySign(publicKey.bytes, "abc", signature.bytes), 0);

  ASSERT_EQ(x_.adminDesEnCrypt("0123456789ABCDEFFEDCBA9876543210", "A1B2C3D4E5F60718",
                               "00FF00FF00FF00FFABCDEF0123456789", upper.bytes),
            0);
  ASSERT_EQ(x_.adminDesEnCrypt("0123456789abcdeffedcba9876543210", "a1b2c3d4e5f60718",
                               "00ff00ff00ff00ffabcdef0123456789", lower.bytes),
            0);
  EXPECT_EQ(lower.Text(), upper.Text());
  EXPECT_EQ(upper.Text().size(), 32u);
}

// A state file that cannot be read is a token whose answer to reset fails.
TEST_F(ClientLibraryTest, UnreadableTokenStateFailsTheAnswerToReset) {
  std::ofstream(statePath_) << "not a token\n";
  Buffer serial('#');
  EXPECT_EQ(x_.findToken(serial.bytes), -20);
  EXPECT_EQ(serial.bytes[0], '#');
}

// A full disk, made by a file-size limit (the library keeps its own copy
// of the file writers): an export whose token state cannot be saved
// returns the token's memory-failure status, never 0, and the state stays
// as it was.
TEST_F(ClientLibraryTest, AnExportWhoseTokenStateCannotBeSavedFails) {
  ASSERT_EQ(x_.initToken(kMasterKey), 0);
  ASSERT_EQ(x_.writeData(kFactoryPin, "kept", 0), 0);
  const std::string before = hollis::test::ReadFile(statePath_);
  ASSERT_GT(before.size(), 4096u);
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit full = old;
  full.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  constexpr int kMemoryFailure = 0x6581;
  const int results[] = {x_.writeData(kFactoryPin, "lost", 0), x_.changPin(kFactoryPin, "13572468"),
                         x_.genKey(kFactoryPin), x_.verifyPin(kFactoryPin), x_.verifyPin("00000000")};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
  EXPECT_THAT(results, ::testing::Each(kMemoryFailure));
  EXPECT_EQ(hollis::test::ReadFile(statePath_), before);
  Buffer data;
  EXPECT_EQ(x_.readData(kFactoryPin, 4, 0, data.bytes), 0);
  EXPECT_EQ(data.Text(), "kept");
}

// How many files this process holds open.
size_t OpenFileCount() {
  const std::filesystem::directory_iterator entries("/proc/self/fd");
  return static_cast<size_t>(std::distance(begin(entries), end(entries)));
}

// Loading the library, reading its registry setting and unloading it again
// leaves nothing open behind: the library is gone and so is its connection
// to the registry store.
TEST(ClientLibraryUnload, LeavesNoFileOpen) {
  unsetenv("HOLLIS_TOKEN");
  const auto loadUseUnload = [] {
    void* library = dlopen(HOLLIS_CLIENT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto initToken = reinterpret_cast<decltype(&KvxInitToken)>(dlsym(library, "KvxInitToken"));
    ASSERT_NE(initToken, nullptr);
    EXPECT_EQ(initToken(kMasterKey), -10);  // reads the default PIN, then finds no token
    ASSERT_EQ(dlclose(library), 0);
    void* still = dlopen(HOLLIS_CLIENT_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(still, nullptr) << "the library stayed loaded";
    if (still != nullptr) dlclose(still);
  };
  loadUseUnload();
  const size_t before = OpenFileCount();
  for (int i = 0; i < 20; ++i) loadUseUnload();
  EXPECT_EQ(OpenFileCount(), before);
}

}  // namespace
