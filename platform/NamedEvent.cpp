#include "platform/NamedEvent.h"

#include "platform/Ascii.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>

namespace platform {
namespace {

// Semaphore names live in one system-wide folder and are at most 251
// bytes; ours carry a prefix, and a longer name is shortened to its start
// and a hash of the whole.
constexpr std::string_view kPrefix = "/hollis.event.";
constexpr size_t kMaxName = 240;

std::string SemaphoreName(std::string_view name) {
  std::string result(kPrefix);
  for (char c : name) result.push_back(c == '/' ? '_' : c);
  if (result.size() <= kMaxName) return result;
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
  char suffix[20];
  std::snprintf(suffix, sizeof suffix, "~%016llx", static_cast<unsigned long long>(hash));
  result.resize(kMaxName - 17);
  return result + suffix;
}

}  // namespace

std::string FolderEventName(std::string_view folder) {
  std::string name(folder);
  for (char& c : name) {
    c = c == '/' || c == '\\' ? '_' : UpperAscii(c);
  }
  return name;
}

std::unique_ptr<NamedEvent> NamedEvent::OpenOrCreate(std::string_view name) {
  sem_t* semaphore = sem_open(SemaphoreName(name).c_str(), O_CREAT, 0600, 0);
  if (semaphore == SEM_FAILED) return nullptr;
  return std::unique_ptr<NamedEvent>(new NamedEvent(semaphore));
}

bool NamedEvent::Remove(std::string_view name) {
  return sem_unlink(SemaphoreName(name).c_str()) == 0;
}

NamedEvent::~NamedEvent() { sem_close(semaphore_); }

// The event is set while the semaphore's count is above zero. Two setters
// racing may leave it at two; Reset drains whatever is there.
bool NamedEvent::Set() {
  if (IsSet()) return true;
  return sem_post(semaphore_) == 0;
}

bool NamedEvent::Reset() {
  while (sem_trywait(semaphore_) == 0) {
  }
  return errno == EAGAIN;
}

bool NamedEvent::IsSet() const {
  int value = 0;
  return sem_getvalue(semaphore_, &value) == 0 && value > 0;
}

bool NamedEvent::Wait(int timeoutMs) {
  timespec deadline{};
  if (timeoutMs >= 0) {
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
      deadline.tv_sec += 1;
      deadline.tv_nsec -= 1000000000L;
    }
  }
  for (;;) {
    const int result = timeoutMs >= 0 ? sem_clockwait(semaphore_, CLOCK_MONOTONIC, &deadline)
                                      : sem_wait(semaphore_);
    if (result == 0) break;
    if (errno != EINTR) return false;
  }
  // Taking the count woke this waiter; giving it back keeps the event set
  // for every other one.
  sem_post(semaphore_);
  return true;
}

}  // namespace platform
