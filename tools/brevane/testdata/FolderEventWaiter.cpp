// Stands in for a trading client in the upgrade finisher's tests: waits on
// the program folder's event and ends with 0 when it is set (3 when it is
// not set within a minute). It sets the event named by WaiterReadyEvent
// once it is listening.
#include "platform/NamedEvent.h"
#include "platform/ProgramFolder.h"
#include "tools/brevane/testdata/Waiter.h"

int main() {
  const std::string folder = platform::ProgramFolder();
  auto event = platform::NamedEvent::OpenOrCreate(platform::FolderEventName(folder));
  auto ready = platform::NamedEvent::OpenOrCreate(WaiterReadyEvent(folder));
  if (!event || !ready) return 2;
  ready->Set();
  return event->Wait(60000) ? 0 : 3;
}
