/*
 * Keeps a process-wide list of path prefixes, one entry per living WriteFault, and tells whether a
 * path starts with one of them. A mutex guards the list, while an atomic count lets queries skip
 * the lock when no fault is set.
 */
#include "platform/WriteFault.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace platform {
namespace {

std::atomic<int> activeFaults{0};

std::mutex& FaultMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<std::string>& Prefixes() {
  static std::vector<std::string> prefixes;
  return prefixes;
}

}  // namespace

bool WriteFaultAt(std::string_view path) {
  if (activeFaults.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard lock(FaultMutex());
  // Plain text comparison, blind to folder boundaries: "/tmp/a" also covers "/tmp/ab".
  return std::any_of(Prefixes().begin(), Prefixes().end(),
                     [path](const std::string& prefix) { return path.substr(0, prefix.size()) == prefix; });
}

WriteFault::WriteFault(std::string prefix) : prefix_(std::move(prefix)) {
  std::lock_guard lock(FaultMutex());
  Prefixes().push_back(prefix_);
  activeFaults.fetch_add(1, std::memory_order_release);
}

WriteFault::~WriteFault() {
  std::lock_guard lock(FaultMutex());
  auto& prefixes = Prefixes();
  // Erases a single entry, so another living fault with an equal prefix stays in force.
  prefixes.erase(std::find(prefixes.begin(), prefixes.end(), prefix_));
  activeFaults.fetch_sub(1, std::memory_order_release);
}

}  // namespace platform
