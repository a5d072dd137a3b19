// LOAD: applies a downloaded update, then starts the analysis program.
// It takes no options. An update that could not be applied leaves the old
// program whole, which is started all the same; the exit code is then 1
// and the trace names the file or the update folder that could not be
// changed. An update applied whose copied files could not all be deleted
// from the update folder ends with 1 as well. LOAD has no window: either
// failure is said in one line on standard error, traces on or off.
#include "platform/FolderNames.h"
#include "platform/ProgramFolder.h"
#include "platform/Process.h"
#include "tools/load/UpdateLoader.h"

#include <cstdio>
#include <string>

int main() {
  const std::string program = platform::ProgramFolder();
  const load::UpdateResult update = load::ApplyUpdate(program, platform::kUpFolderName, load::ReadUpdateList);
  platform::StartProgram(platform::ResolvePath(program + "/" + std::string(load::kAnalysisProgram)),
                         {"-n"});
  if (update == load::UpdateResult::kFailed) std::fputs(load::kNotAppliedText, stderr);
  if (update == load::UpdateResult::kLeftBehind) std::fputs(load::kLeftBehindText, stderr);
  return update == load::UpdateResult::kFailed || update == load::UpdateResult::kLeftBehind ? 1 : 0;
}
