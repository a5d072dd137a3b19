// The two watchers the trading client's start-up runs beside the
// user-interface thread, each waiting without time limit on a named event.
#pragma once

#include <functional>
#include <string>

namespace shell {

// Ends the process at once with exit code 0 when the upgrade finisher sets
// the event of the program folder, before it replaces the folder's
// programs. Every client started from that folder ends; no clean-up runs.
void StartFolderEventWatcher(const std::string& programFolder);

// Calls onSet on the watcher's thread once the event is set; the thread
// then ends.
void StartEventWatcher(const std::string& eventName, std::function<void()> onSet);

}  // namespace shell
