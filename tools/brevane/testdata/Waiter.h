// What the upgrade finisher's tests and the waiting stand-in share.
#pragma once

#include "platform/NamedEvent.h"

#include <string>

inline std::string WaiterReadyEvent(const std::string& programDir) {
  return platform::FolderEventName(programDir) + "_WAITER_READY";
}
