// A test fixture over the registry store of the test process: the
// programs' keys under Software are removed before each test, and small
// helpers reach keys and raw values.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace hollis::test {

class RegistryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RegKey software;
    software.Create(platform::RegRoot::CurrentUser, "Software");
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

  // The stored bytes of a value, whatever its type.
  static std::string Raw(const std::string& path, const std::string& name) {
    platform::RegType type;
    std::vector<uint8_t> data;
    Key(path).QueryValue(name, type, data);
    return std::string(data.begin(), data.end());
  }
};

}  // namespace hollis::test
