// A profile file of any bytes: every section, key and value reads without
// leaving the file, and a key written into it reads back as written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzFolder.h"
#include "platform/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::TargetFolder("profile-fuzz") + "/fuzz.ini";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  int sections = 0;
  for (const std::string& section : platform::GetPrivateProfileSectionNames(path)) {
    if (++sections > 8) break;
    for (const std::string& key : platform::GetPrivateProfileKeyNames(section, path)) {
      platform::GetPrivateProfileString(section, key, "", path);
      platform::GetPrivateProfileInt(section, key, 0, path);
    }
    platform::GetPrivateProfileSection(section, path);
  }
  if (!platform::WritePrivateProfileString("Fuzz", "Key", "value 1", path)) std::abort();
  if (platform::GetPrivateProfileString("Fuzz", "Key", "", path) != "value 1") std::abort();
  return 0;
}
