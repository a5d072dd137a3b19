// Running the user-interface thread's event loop from code that waits.
#pragma once

#include <functional>

namespace platform {

// Runs the event loop until `predicate` holds or `timeoutMs` milliseconds
// have passed; returns the predicate's last value. For tests and for code
// that must wait for a socket or timer without blocking the loop.
bool WaitUntil(const std::function<bool()>& predicate, int timeoutMs);

}  // namespace platform
