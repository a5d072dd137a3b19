/*
 * Derives a token connection from the environment and a starting PIN from the current user's
 * registry, reading the source again on each call and keeping no state between calls.
 */
#include "tokenlib/TokenSettings.h"

#include <cstdlib>
#include <string_view>

#include "common/RegValues.h"
#include "platform/Registry.h"
#include "platform/RegistryKeys.h"
#include "tokenlib/soft/SoftToken.h"

namespace tokenlib {

namespace {

constexpr std::string_view kSoftTokenScheme = "soft:";
constexpr char kDefaultPinValue[] = "DefaultPIN";
// The PIN of a freshly personalised token unless installation sets another.
constexpr char kFactoryPin[] = "90357246";

}  // namespace

std::unique_ptr<TokenConnection> OpenTokenConnection() {
  const char* setting = std::getenv("HOLLIS_TOKEN");
  if (setting == nullptr) return nullptr;
  const std::string_view value = setting;
  // The bare scheme "soft:" carries no path, so it yields no token either.
  if (!value.starts_with(kSoftTokenScheme) || value.size() == kSoftTokenScheme.size()) {
    return nullptr;
  }
  return std::make_unique<soft::SoftToken>(std::string(value.substr(kSoftTokenScheme.size())));
}

std::string DefaultTokenPin() {
  platform::RegKey key;
  if (key.Open(platform::RegRoot::CurrentUser, platform::kTokenKey) != platform::kRegSuccess) return kFactoryPin;
  // A missing key and an empty result both end in the same PIN, so callers never get an empty
  // string.
  const std::string pin = RegKeyGetPassword(key, kDefaultPinValue);
  return pin.empty() ? kFactoryPin : pin;
}

}  // namespace tokenlib
