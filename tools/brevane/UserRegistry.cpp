#include "tools/brevane/UserRegistry.h"

#include <cstring>

#include "platform/Ascii.h"
#include "platform/DataProtection.h"
#include "platform/RegistryKeys.h"

namespace brevane {

using platform::kRegSuccess;
using platform::RegRoot;

platform::RegKey* UserRegistry::Key(const std::string& path) {
  if (!open_.IsOpen() || openPath_ != path) {
    openPath_ = path;
    if (open_.Create(RegRoot::CurrentUser, path) != kRegSuccess) return nullptr;
  }
  return &open_;
}

bool UserRegistry::CreateKey(const std::string& path) {
  open_.Close();
  return Key(path) != nullptr;
}

bool UserRegistry::SetText(const std::string& path, const std::string& name,
                           const std::string& bytes) {
  platform::RegKey* key = Key(path);
  if (key == nullptr) return false;
  // Every password the programs read is stored protected for the user, as
  // they keep it themselves, so the plain text never reaches the store nor
  // its log. An empty one (the zero bytes of an empty text) leaves the
  // default.
  const std::string text(bytes.c_str(), strnlen(bytes.c_str(), bytes.size()));
  if (platform::IsPasswordValue(path, name) && !text.empty()) {
    const auto blob = platform::ProtectData(text);
    return blob && key->SetStringValue(name, platform::BytesToHex(*blob)) == kRegSuccess;
  }
  return key->SetValue(name, platform::RegType::String, bytes.data(), bytes.size()) == kRegSuccess;
}

bool UserRegistry::SetDword(const std::string& path, const std::string& name, uint32_t value) {
  platform::RegKey* key = Key(path);
  return key && key->SetDWORDValue(name, value) == kRegSuccess;
}

// A store that takes no write refuses every delete, before it looks at
// the key: a key that is not there, or that has subkeys, would have stayed
// as it is all the same, so only a key that the delete would have removed
// counts as refused.
RegistryTarget::Deletion UserRegistry::DeleteLeafKey(const std::string& parent, const std::string& name) {
  platform::RegKey above;
  const platform::RegResult opened = above.Open(RegRoot::CurrentUser, parent);
  if (opened == platform::kRegNotFound) return Deletion::kGone;
  if (opened != kRegSuccess) return Deletion::kRefused;
  const platform::RegResult deleted = above.DeleteSubKey(name);
  if (deleted == kRegSuccess || deleted == platform::kRegNotFound || deleted == platform::kRegKeyDeleted) {
    return Deletion::kGone;
  }
  if (deleted == platform::kRegAccessDenied) return Deletion::kHasSubkeys;
  platform::RegKey key;
  const platform::RegResult found = key.Open(above, name);
  if (found == platform::kRegNotFound) return Deletion::kGone;
  std::string subkey;
  if (found == kRegSuccess && key.EnumKey(0, subkey) == kRegSuccess) return Deletion::kHasSubkeys;
  return Deletion::kRefused;
}

void UserRegistry::BeginSteps() { batch_.emplace(); }

// What the steps wrote lands, a failed step's part with it, as it would
// have step by step; false when the store would not take it (a full disk).
bool UserRegistry::EndSteps() {
  const bool landed = !batch_ || !batch_->IsOpen() || batch_->Commit() == kRegSuccess;
  batch_.reset();
  return landed;
}

}  // namespace brevane
