// Starting the trading client again for a new login: after the idle time,
// by the relogin command, or after the trade session was lost (then with
// "AUTOLOG"). The command line names the program, a six-digit restart
// marker and " -h%d" with the analysis program's window; the key-container
// password in force never goes on it, where every user of the machine
// could read it: it is handed over through a pipe.
#pragma once

#include <string>
#include <vector>

namespace frame {

// Leading six digits mark a restart by the client itself.
inline constexpr char kRestartMarker[] = "000000";
inline constexpr char kAutoLogArgument[] = "AUTOLOG";

struct RestartCommand {
  std::string program;
  std::vector<std::string> args;
  std::string keyPassword;  // ANSI; handed over, never on the command line
};

RestartCommand BuildRestartCommand(const std::string& programPath, const std::string& keyPassword,
                                   int analysisWindow, bool autoLog);

// Starts the new instance; tests put a recorder in its place.
class CProgramStarter {
 public:
  virtual ~CProgramStarter() = default;
  virtual bool Start(const RestartCommand& command) = 0;
};

// Starts the program for real. Only a password of six digits can be handed
// over (the new client takes no other); any other password is the
// installation's setting, which the new client reads itself.
class CSpawnStarter : public CProgramStarter {
 public:
  bool Start(const RestartCommand& command) override;
};

}  // namespace frame
