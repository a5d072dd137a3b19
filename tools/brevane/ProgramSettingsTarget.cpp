#include "tools/brevane/ProgramSettingsTarget.h"

#include "platform/RegistryKeys.h"
#include "platform/Trace.h"

namespace brevane {

// A skipped key or value counts as done, so that the import goes on.
bool ProgramSettingsTarget::CreateKey(const std::string& path) {
  if (platform::IsProgramSettingsKey(path)) return target_.CreateKey(path);
  platform::Trace("registry text: key %s is not one of the programs' settings, skipped", path.c_str());
  return true;
}

bool ProgramSettingsTarget::SetText(const std::string& path, const std::string& name, const std::string& bytes) {
  return !platform::IsProgramSettingsKey(path) || target_.SetText(path, name, bytes);
}

bool ProgramSettingsTarget::SetDword(const std::string& path, const std::string& name, uint32_t value) {
  return !platform::IsProgramSettingsKey(path) || target_.SetDword(path, name, value);
}

}  // namespace brevane
