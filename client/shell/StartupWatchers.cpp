/*
 * Each watcher is a detached thread blocked on a named event; without an event no thread starts.
 */
#include "client/shell/StartupWatchers.h"

#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/NamedEvent.h"

namespace shell {

void StartEventWatcher(const std::string& eventName, std::function<void()> onSet) {
  std::shared_ptr<platform::NamedEvent> event = platform::NamedEvent::OpenOrCreate(eventName);
  if (!event) return;
  // The captured shared pointer keeps the event alive after this function returns.
  std::thread([event, onSet = std::move(onSet)] {
    if (event->Wait(-1)) onSet();
  }).detach();
}

void StartFolderEventWatcher(const std::string& programFolder) {
  StartEventWatcher(platform::FolderEventName(programFolder), [] { std::_Exit(0); });
}

}  // namespace shell
