// The target of a registry text that came with an upgrade: it passes on
// only the programs' own settings (platform::IsProgramSettingsKey). A key
// outside them, such as the desktop's class registrations that name the
// browser the analysis program starts, or another program's key, is
// skipped with its values and named in the trace; the rest of the text
// still applies.
#pragma once

#include "tools/brevane/RegText.h"

namespace brevane {

class ProgramSettingsTarget : public RegistryTarget {
 public:
  explicit ProgramSettingsTarget(RegistryTarget& target) : target_(target) {}

  [[nodiscard]] bool CreateKey(const std::string& path) override;
  [[nodiscard]] bool SetText(const std::string& path, const std::string& name, const std::string& bytes) override;
  [[nodiscard]] bool SetDword(const std::string& path, const std::string& name, uint32_t value) override;
  [[nodiscard]] Deletion DeleteLeafKey(const std::string& parent, const std::string& name) override {
    return target_.DeleteLeafKey(parent, name);
  }
  void BeginSteps() override { target_.BeginSteps(); }
  [[nodiscard]] bool EndSteps() override { return target_.EndSteps(); }

 private:
  RegistryTarget& target_;  // not owned
};

}  // namespace brevane
