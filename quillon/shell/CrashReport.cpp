/*
 * Writes a short text to disk when a fatal signal arrives and shows it in a dialog when it is
 * later picked up. InstallCrashFilter must run first, because the handler takes its path and
 * version from globals filled there and builds the text on its own stack. Reading the file back
 * and showing it happens in ordinary code, free to use the library.
 */
#include "quillon/shell/CrashReport.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/WholeFile.h"
#include "quillon/uikit/ErrorCaptureDialog.h"

namespace shell {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Kept ready before any crash: the handler may only make system calls.
char g_reportPath[4096];
int g_version = 0;

// Eight upper-case hexadecimal digits, without the library.
void Hex8(char* out, uint32_t value) {
  // Fills from the last digit backwards, so 0x1F gives "0000001F". No terminator is written; the
  // caller advances by 8.
  for (int i = 7; i >= 0; --i) {
    out[i] = "0123456789ABCDEF"[value & 15];
    value >>= 4;
  }
}

// Digits come out lowest first and are then reversed: 305 is gathered as 5, 0, 3. The do loop
// gives zero its one digit, and ten places hold the largest 32-bit value.
size_t Decimal(char* out, uint32_t value) {
  char digits[10];
  size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  return n;
}

void Append(char* buffer, size_t& used, const char* text) {
  const size_t length = strlen(text);
  std::memcpy(buffer + used, text, length);
  used += length;
}

void OnFatalSignal(int signal, siginfo_t* info, void*) {
  char report[256];
  size_t used = 0;
  Append(report, used, "错误地址 = ");
  Hex8(report + used, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr)));
  used += 8;
  Append(report, used, " \r\n错误代码 = ");
  Hex8(report + used, static_cast<uint32_t>(signal));
  used += 8;
  Append(report, used, " \r\n版本 = ");
  used += Decimal(report + used, static_cast<uint32_t>(g_version));
  Append(report, used, " \r\n");
  const int fd = open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    const ssize_t written = write(fd, report, used);
    (void)written;
    close(fd);
  }
  // The system's own handling follows: the process ends with the signal.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigaction(signal, &standard, nullptr);
  // The signal is blocked while its handler runs, so this one stays pending and ends the process
  // on return.
  raise(signal);
}

}  // namespace

std::string FormatCrashReport(unsigned address, unsigned code, int version) {
  char text[128];
  std::snprintf(text, sizeof text, "错误地址 = %08X \r\n错误代码 = %08X \r\n版本 = %d \r\n", address, code, version);
  return text;
}

void InstallCrashFilter(const std::string& reportPath, int version) {
  // The terminator needs a byte too; a path that does not fit installs no handler.
  if (reportPath.size() >= sizeof g_reportPath) return;
  std::memcpy(g_reportPath, reportPath.c_str(), reportPath.size() + 1);
  g_version = version;
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : kFatalSignals) sigaction(signal, &action, nullptr);
}

std::optional<std::string> TakeCrashReport(const std::string& reportPath) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(reportPath, bytes)) return std::nullopt;
  // Removed before it is shown, so one crash is not reported at each start.
  unlink(reportPath.c_str());
  return std::string(bytes.begin(), bytes.end());
}

void ShowPendingCrashReport(const std::string& reportPath, const std::function<int(QDialog&)>& runDialog) {
  const std::optional<std::string> report = TakeCrashReport(reportPath);
  if (!report) return;
  CErrorCaptureDialog dialog;
  dialog.SetReportText(*report);
  runDialog(dialog);
}

}  // namespace shell
