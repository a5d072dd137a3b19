// The registry text's target: the current user's tree of the registry
// store. Key paths and names arrive in UTF-8.
#pragma once

#include <optional>

#include "platform/Registry.h"
#include "platform/RegistryBatch.h"
#include "tools/brevane/RegText.h"

namespace brevane {

class UserRegistry : public RegistryTarget {
 public:
  [[nodiscard]] bool CreateKey(const std::string& path) override;
  [[nodiscard]] bool SetText(const std::string& path, const std::string& name,
               const std::string& bytes) override;
  [[nodiscard]] bool SetDword(const std::string& path, const std::string& name, uint32_t value) override;
  [[nodiscard]] Deletion DeleteLeafKey(const std::string& parent, const std::string& name) override;
  // One registry transaction over the steps between the two.
  void BeginSteps() override;
  [[nodiscard]] bool EndSteps() override;

 private:
  // The values of a text follow their key line: the key stays open.
  platform::RegKey* Key(const std::string& path);

  std::string openPath_;
  platform::RegKey open_;
  std::optional<platform::RegistryBatch> batch_;
};

}  // namespace brevane
