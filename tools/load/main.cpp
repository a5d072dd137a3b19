// LOAD: applies a downloaded update, then starts the analysis program.
// It takes no options and reports nothing.
#include "platform/FolderNames.h"
#include "platform/ProgramFolder.h"
#include "platform/Process.h"
#include "tools/load/UpdateLoader.h"

#include <string>

int main() {
  const std::string program = platform::ProgramFolder();
  load::ApplyUpdate(program, platform::kUpFolderName, load::ReadUpdateList);
  platform::StartProgram(platform::ResolvePath(program + "/" + std::string(load::kAnalysisProgram)),
                         {"-n"});
  return 0;
}
