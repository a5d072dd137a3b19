/*
 * Computes the engine's switches from the variable's present value and the effective user, and
 * writes them back to the environment.
 */
#include "platform/BrowserEngine.h"

#include <cstdlib>
#include <sstream>

#include <unistd.h>

namespace platform {
namespace {

constexpr char kVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
constexpr char kNoSandbox[] = "--no-sandbox";

// Compares whole words, so "--no-sandbox-for-tests" does not count as "--no-sandbox".
bool HoldsSwitch(std::string_view flags, std::string_view wanted) {
  std::istringstream words{std::string(flags)};
  std::string word;
  while (words >> word) {
    if (word == wanted) return true;
  }
  return false;
}

}  // namespace

std::string BrowserEngineFlags(std::string_view current, bool superUser) {
  std::string flags(current);
  if (!superUser || HoldsSwitch(flags, kNoSandbox)) return flags;
  if (!flags.empty() && flags.back() != ' ') flags += ' ';
  return flags + kNoSandbox;
}

void PrepareBrowserEngine() {
  const char* current = std::getenv(kVariable);
  const std::string flags = BrowserEngineFlags(current ? current : "", geteuid() == 0);
  // With nothing to pass on, a variable that was not set stays unset.
  if (!flags.empty()) setenv(kVariable, flags.c_str(), 1);
}

}  // namespace platform
