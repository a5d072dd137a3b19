// Crash reporting: a fatal signal of any thread writes a short report
// (fault address, signal, program version) to a file of the program folder
// and lets the process end; the next start shows the report and deletes
// the file. Nothing is shown from inside the signal handler.
#pragma once

#include <optional>
#include <string>

namespace shell {

inline constexpr char kCrashReportFileName[] = "crash.txt";

// Installs the handler for the fatal signals, writing to `reportPath`.
void InstallCrashFilter(const std::string& reportPath, int version);

// The report text: "错误地址 = %08X \r\n错误代码 = %08X \r\n版本 = %d \r\n".
std::string FormatCrashReport(unsigned address, unsigned code, int version);

// The report a crash left, removed from disk; nothing when there is none.
std::optional<std::string> TakeCrashReport(const std::string& reportPath);

// Shows a report the last run left (the error-report text under the
// product's title).
void ShowPendingCrashReport(const std::string& reportPath);

}  // namespace shell
