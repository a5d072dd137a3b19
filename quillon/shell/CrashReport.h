// Crash reporting: a fatal signal of any thread writes a short report
// (fault address, signal, program version) to a file of the program folder
// and lets the process end; the next start shows the report and deletes
// the file. The handler makes only async-signal-safe calls (open, write,
// close, sigaction, raise): nothing is formatted by the library or shown
// from inside it.
#pragma once

#include <functional>
#include <optional>
#include <string>

class QDialog;

namespace shell {

inline constexpr char kCrashReportFileName[] = "crash.txt";

// Installs the handler for the fatal signals, writing to `reportPath`.
void InstallCrashFilter(const std::string& reportPath, int version);

// The report text: "错误地址 = %08X \r\n错误代码 = %08X \r\n版本 = %d \r\n".
std::string FormatCrashReport(unsigned address, unsigned code, int version);

// The report a crash left, removed from disk; nothing when there is none.
std::optional<std::string> TakeCrashReport(const std::string& reportPath);

// Shows a report the last run left in the error-report dialog, which
// `runDialog` runs modally.
void ShowPendingCrashReport(const std::string& reportPath, const std::function<int(QDialog&)>& runDialog);

}  // namespace shell
