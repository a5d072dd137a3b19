/*
 * Builds the command for a new client instance and starts it; the password travels beside the
 * arguments until Start decides whether to hand it over.
 */
#include "client/frame/Restart.h"

#include "client/shell/StartArguments.h"
#include "platform/Process.h"

namespace frame {
namespace {

bool IsSixDigits(const std::string& text) {
  return text.size() == 6 && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

RestartCommand BuildRestartCommand(const std::string& programPath, const std::string& keyPassword,
                                   int analysisWindow, bool autoLog) {
  RestartCommand command{programPath, {kRestartMarker}, keyPassword};
  // The letter and the number form one argument: 1234 gives "-h1234", 0 adds none.
  if (analysisWindow != 0) command.args.push_back("-h" + std::to_string(analysisWindow));
  if (autoLog) command.args.push_back(kAutoLogArgument);
  return command;
}

bool CSpawnStarter::Start(const RestartCommand& command) {
  // An empty password, "12345" or "12a456" fails the test, and the program starts without a
  // secret.
  if (!IsSixDigits(command.keyPassword)) return platform::StartProgram(command.program, command.args);
  return platform::StartProgramWithSecret(command.program, command.args, shell::kKeyPasswordFdVariable,
                                          command.keyPassword);
}

}  // namespace frame
