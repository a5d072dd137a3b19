// Diagnostic traces: written to standard error when the environment
// variable HOLLIS_TRACE is set, silent otherwise. Never pass a password or
// any other secret to a trace.
#pragma once

#include <string_view>

namespace platform {

// True when traces are written. Read once from the environment.
bool TraceEnabled();

// Writes one line "[hollis] <text>" when traces are enabled.
void TraceLine(std::string_view text);

// printf-style trace; the text is formatted only when traces are enabled.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform
