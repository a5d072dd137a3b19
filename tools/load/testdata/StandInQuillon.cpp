// Stands in for the analysis program in the loader's tests: writes its
// arguments, one a line, to quillon-args.txt in the program folder, then
// sets the event named by StandInStartedEvent.
#include "platform/NamedEvent.h"
#include "platform/ProgramFolder.h"
#include "tools/load/testdata/StandIn.h"

#include <fstream>

int main(int argc, char** argv) {
  const std::string program = platform::ProgramFolder();
  {
    std::ofstream out(program + "/" + kStandInArgsFile);
    for (int i = 1; i < argc; ++i) out << argv[i] << "\n";
  }
  auto started = platform::NamedEvent::OpenOrCreate(StandInStartedEvent(program));
  if (started) started->Set();
  return 0;
}
