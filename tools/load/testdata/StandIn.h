// What the loader's tests and the stand-in analysis program share.
#pragma once

#include "platform/NamedEvent.h"

#include <string>

inline constexpr const char* kStandInArgsFile = "quillon-args.txt";

inline std::string StandInStartedEvent(const std::string& programDir) {
  return platform::FolderEventName(programDir) + "_QUILLON_STARTED";
}
