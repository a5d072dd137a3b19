// Named manual-reset events shared between processes, as POSIX named
// semaphores. A set event stays set for every waiter until it is reset;
// waking one waiter does not clear it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <semaphore.h>

namespace platform {

// The name of the event that belongs to a program folder: the folder with
// every path separator (slash or backslash) turned into an underscore, then
// upper-cased (ASCII letters only). "/opt/Prog Files/App" gives
// "_OPT_PROG FILES_APP". The upgrade finisher sets it before it replaces
// the folder's programs; the trading clients of the folder end on it.
std::string FolderEventName(std::string_view folder);

class NamedEvent {
 public:
  // Opens the event of that name or, when there is none yet, creates it
  // not set. Null when the system refuses both.
  static std::unique_ptr<NamedEvent> OpenOrCreate(std::string_view name);

  // Removes the name: processes that hold the event keep it, later opens
  // get a fresh one. A Windows event vanishes with its last handle; a POSIX
  // one outlives its holders, so the process that set it removes the name
  // when it is done, or every later client of the folder would find it set.
  static bool Remove(std::string_view name);

  ~NamedEvent();
  NamedEvent(const NamedEvent&) = delete;
  NamedEvent& operator=(const NamedEvent&) = delete;

  bool Set();
  bool Reset();
  bool IsSet() const;
  // Waits until the event is set; a negative time-out waits without limit.
  // True when it is set, false on time-out.
  bool Wait(int timeoutMs);

 private:
  explicit NamedEvent(sem_t* semaphore) : semaphore_(semaphore) {}
  sem_t* semaphore_;
};

}  // namespace platform
