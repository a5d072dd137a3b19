#include "platform/RegistryKeys.h"

#include <gtest/gtest.h>

namespace {

// The programs' own trees and the keys below them, in any case; a key
// beside them that only begins with the same letters is not one of them.
TEST(RegistryKeys, ProgramSettingsAreTheFirmsTreeAndTheAnalysisPrograms) {
  struct Case {
    const char* key;
    bool own;
  } cases[] = {
      {"Software\\Hollis", true},
      {"Software\\Hollis\\HqSvr", true},
      {"SOFTWARE\\hollis\\formuGroup\\技术指标", true},
      {"Software\\Tavrin", true},
      {"Software\\Tavrin\\Hollis\\JySvr1", true},
      {"Software\\Classes\\.htm", false},
      {"Software\\Classes\\htmlfile\\shell\\open\\command", false},
      {"Software\\HollisTools", false},
      {"Software\\TavrinX\\Hollis", false},
      {"Software\\Other\\Software\\Hollis", false},
      {"Software", false},
      {"Hollis", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::IsProgramSettingsKey(c.key), c.own) << c.key;
}

}  // namespace
