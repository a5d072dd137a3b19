/*
 * The command line yields the restart mark and the window number, while the key password arrives
 * separately through an inherited pipe. Taking it consumes both the variable and the pipe, so it
 * works once per process.
 */
#include "client/shell/StartArguments.h"

#include <cstdlib>
#include <unistd.h>

#include "client/session/KeyContainer.h"

namespace shell {
namespace {

constexpr size_t kKeyPasswordLength = 6;

bool IsDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

StartArguments ParseStartArguments(const std::vector<std::string>& args) {
  std::string line;
  // Joined with single spaces, so "-h" and "12" as separate arguments become "-h 12" and leave the
  // window 0.
  for (const std::string& arg : args) line += (line.empty() ? "" : " ") + arg;
  StartArguments result;
  result.restart = line.size() >= kKeyPasswordLength && IsDigits(std::string_view(line).substr(0, kKeyPasswordLength));
  const size_t flag = line.find("-h");
  if (flag == std::string::npos) return result;
  size_t end = flag + 2;
  while (end < line.size() && line[end] >= '0' && line[end] <= '9' && end - flag < 12) ++end;
  if (end > flag + 2) result.analysisWindow = static_cast<int>(std::strtol(line.c_str() + flag + 2, nullptr, 10));
  return result;
}

std::string TakeHandedOverKeyPassword() {
  const char* variable = std::getenv(kKeyPasswordFdVariable);
  if (!variable) return {};
  const int fd = std::atoi(variable);
  // Removed before the descriptor is judged, so it disappears even when its value is refused.
  unsetenv(kKeyPasswordFdVariable);
  // Text that is no number gives 0, which this refuses along with the standard streams.
  if (fd <= STDERR_FILENO) return {};
  // One byte more than a password, so a seventh byte shows up as a wrong length.
  char digits[kKeyPasswordLength + 1] = {};
  size_t held = 0;
  // A pipe may deliver in pieces; reading goes on until its end, an error or a full buffer.
  while (held < sizeof digits) {
    const ssize_t got = read(fd, digits + held, sizeof digits - held);
    if (got <= 0) break;
    held += static_cast<size_t>(got);
  }
  close(fd);
  const std::string password(digits, held);
  return password.size() == kKeyPasswordLength && IsDigits(password) ? password : std::string();
}

std::string KeyContainerPasswordForRun(const std::string& handedOver) {
  if (!handedOver.empty()) return handedOver;
  const std::string setting = ReadKeyContainerPassword();
  return setting.empty() ? kDefaultKeyPassword : setting;
}

}  // namespace shell
