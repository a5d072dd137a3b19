#include "quillon/shell/InstallRecord.h"

#include "platform/Ascii.h"
#include "platform/Registry.h"
#include "platform/RegistryBatch.h"

namespace shell {

namespace {

std::string Numbered(const char* prefix, uint32_t index) { return prefix + std::to_string(index); }

[[nodiscard]] bool WriteEntry(platform::RegKey& key, uint32_t index, const std::string& modulePath, int version) {
  return key.SetStringValue(Numbered("name", index), kInstallName) == platform::kRegSuccess &&
         key.SetStringValue(Numbered("path", index), modulePath) == platform::kRegSuccess &&
         key.SetStringValue(Numbered("ver", index), std::to_string(version)) == platform::kRegSuccess;
}

}  // namespace

bool RegisterInstallation(const std::string& modulePath, int version) {
  // The count is read and the record added in one transaction: a record is
  // never counted without its values, and two programs starting at once do
  // not take the same number.
  return platform::WriteAsOne([&] {
    platform::RegKey key;
    if (key.Open(platform::RegRoot::CurrentUser, kInstallListKey) != platform::kRegSuccess) return false;
    uint32_t count = 0;
    if (key.QueryDWORDValue("RegCount", count) != platform::kRegSuccess) count = 0;
    for (uint32_t i = 1; i <= count; ++i) {
      std::string name;
      if (key.QueryStringValue(Numbered("name", i), name) != platform::kRegSuccess) continue;
      if (!platform::EqualsIgnoringAsciiCase(name, kInstallName)) continue;
      return key.SetStringValue(Numbered("path", i), modulePath) == platform::kRegSuccess &&
             key.SetStringValue(Numbered("ver", i), std::to_string(version)) == platform::kRegSuccess;
    }
    const uint32_t index = count + 1;
    return key.SetDWORDValue("RegCount", index) == platform::kRegSuccess && WriteEntry(key, index, modulePath, version);
  });
}

}  // namespace shell
