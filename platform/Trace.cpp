/*
 * Both writers leave early when tracing is off, and Trace formats its text before handing it to
 * TraceLine.
 */
#include "platform/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

bool TraceEnabled() {
  static const bool enabled = std::getenv("HOLLIS_TRACE") != nullptr;
  return enabled;
}

void TraceLine(std::string_view text) {
  if (!TraceEnabled()) return;
  std::string line = "[hollis] ";
  line.append(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void Trace(const char* format, ...) {
  if (!TraceEnabled()) return;
  va_list args;
  va_start(args, format);
  va_list copy;
  // Measuring uses up an argument list, so it gets a copy and args stays whole for the second
  // vsnprintf.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length > 0) {
    // The extra byte holds the terminating NUL, which the resize drops: "session 3: connected" has
    // length 20 and needs 21.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    TraceLine(text);
  }
  va_end(args);
}

}  // namespace platform
