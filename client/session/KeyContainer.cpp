#include "client/session/KeyContainer.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/RegValues.h"
#include "platform/CodePage.h"
#include "platform/FolderNames.h"
#include "platform/Registry.h"

namespace {

// The serial, the challenge and the signature all fit in the library's
// text buffers with room to spare.
constexpr size_t kTokenTextSize = 1024;

// The secret settings are kept protected for the user, as the site
// passwords are; a plain value written by an older installation is read
// and protected in its place.
std::string ReadLoginSetting(const char* name, size_t maxLength) {
  platform::RegKey key;
  if (key.Open(platform::RegRoot::CurrentUser, kLoginSettingsKey) != platform::kRegSuccess) return {};
  return std::string(platform::AnsiPrefix(platform::Utf8ToAnsi(RegKeyGetPassword(key, name)), maxLength));
}

}  // namespace

std::string ReadKeyContainerPassword() { return ReadLoginSetting(kKeyPasswordValue, 100); }

std::string ReadTokenPin() { return ReadLoginSetting(kTokenPinValue, kTokenPinMaxLength); }

int LoadKeyContainer(std::string_view password, ClientKeyImage& image,
                     const std::string& programFolder) {
  const std::string path = programFolder + "/" + platform::kConfigFolderName + "/" + kKeyContainerFile;
  std::ifstream file(platform::ResolvePath(path), std::ios::binary);
  if (!file) return kKeyContainerWrongPassword;
  // One byte more than a container, so a longer file is seen as damaged.
  std::vector<uint8_t> container(kKeyContainerSize + 1);
  file.read(reinterpret_cast<char*>(container.data()), std::streamsize(container.size()));
  container.resize(size_t(file.gcount()));
  return LoadKeyContainer(password, container, image);
}

bool IsTokenPresent(CTokenLibrary& library) { return library.FindToken(); }

bool GetTokenId(CTokenLibrary& library, std::string& serial) {
  serial.clear();
  if (!library.IsUsable()) return false;
  char buffer[kTokenTextSize + 16] = {};
  if (library.FindTokenExport()(buffer) != 0) return false;
  serial.assign(buffer, strnlen(buffer, kTokenTextSize));
  return true;
}

bool SignChallenge(CTokenLibrary& library, std::string_view pin, std::string_view serial,
                   std::string_view challenge, std::string& signature) {
  signature.clear();
  if (!library.IsUsable() || serial.size() + challenge.size() >= kTokenTextSize) return false;
  const std::string message = std::string(serial) + std::string(challenge);
  const std::string pinText(pin.substr(0, kTokenPinMaxLength));
  char buffer[kTokenTextSize + 16] = {};
  if (library.SignMsgExport()(pinText.c_str(), message.c_str(), buffer) != 0) return false;
  signature.assign(buffer, strnlen(buffer, kTokenTextSize));
  return true;
}

void UpdateTokenLabel(CTokenLibrary& library, const std::function<void(bool visible)>& showLabel) {
  showLabel(IsTokenPresent(library));
}
