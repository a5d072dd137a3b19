// A test fixture over the registry store of the test process: the
// programs' keys under Software are removed before each test, and small
// helpers reach keys and raw values.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/RegValues.h"
#include "platform/Registry.h"
#include "testing/TestSupport.h"

namespace hollis::test {

class RegistryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RegKey software;
    ASSERT_EQ(software.Create(platform::RegRoot::CurrentUser, "Software"), platform::kRegSuccess);
    software.RecurseDeleteKey("Tavrin");
    software.RecurseDeleteKey("Hollis");
  }

  // The key, created when missing.
  static platform::RegKey Key(const std::string& path) {
    platform::RegKey key;
    key.Create(platform::RegRoot::CurrentUser, path);
    return key;
  }

  static uint32_t Dword(const std::string& path, const std::string& name) {
    uint32_t value = 0;
    Key(path).QueryDWORDValue(name, value);
    return value;
  }

  // `count` quote sites of the analysis program under HqSvr, "站<i>" at
  // 10.0.0.<i>:770<i>, the first one chosen.
  static void WriteQuoteSites(int count) {
    platform::RegKey sites = Key("Software\\Hollis\\HqSvr");
    EXPECT_EQ(sites.SetDWORDValue("HqServerCount", uint32_t(count)), platform::kRegSuccess);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(sites.SetStringValue(RegValueName("Name", i), "站" + std::to_string(i)), platform::kRegSuccess);
      EXPECT_EQ(sites.SetStringValue(RegValueName("IP", i), "10.0.0." + std::to_string(i)), platform::kRegSuccess);
      EXPECT_EQ(sites.SetDWORDValue(RegValueName("Port", i), uint32_t(7700 + i)), platform::kRegSuccess);
      EXPECT_EQ(sites.SetStringValue(RegValueName("UserName", i), "u"), platform::kRegSuccess);
    }
    EXPECT_EQ(sites.SetDWORDValue("CurrentSel", 0), platform::kRegSuccess);
  }

  // The stored bytes of a value, whatever its type.
  static std::string Raw(const std::string& path, const std::string& name) {
    platform::RegType type;
    std::vector<uint8_t> data;
    Key(path).QueryValue(name, type, data);
    return std::string(data.begin(), data.end());
  }
};

// While it lives, HOLLIS_REGISTRY names a file that is no store: every
// registry operation fails as on a store that cannot be read. Restore
// points it back at the store it named before.
class UnreadableStore {
 public:
  UnreadableStore() : saved_(platform::RegistryFilePath()) {
    const std::string file = MakeTempDir("unreadable") + "/registry.sqlite";
    WriteFile(file, std::string(8192, 'x'));
    setenv("HOLLIS_REGISTRY", file.c_str(), 1);
  }
  ~UnreadableStore() { Restore(); }
  UnreadableStore(const UnreadableStore&) = delete;
  UnreadableStore& operator=(const UnreadableStore&) = delete;
  void Restore() { setenv("HOLLIS_REGISTRY", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

}  // namespace hollis::test
