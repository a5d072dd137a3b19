// What the trading client takes from its start: the command line and the
// key-container password handed over by a restart.
//
// Command line: " -h%d" names the analysis program's window (no number
// leaves it 0). A leading argument of six digits marks a restart by the
// client itself, which never hands over to an earlier client; the digits
// themselves are not a password here, since a command line is visible to
// every user of the machine.
//
// Key-container password: the installation's setting (KeyPassword under
// JySvr1, "470315" when none was written), replaced for this run by six
// digits a restart writes into a pipe whose reading end it leaves open in
// the new client, naming its descriptor in HOLLIS_KEY_PASSWORD_FD.
#pragma once

#include <string>
#include <vector>

namespace shell {

inline constexpr char kDefaultKeyPassword[] = "470315";
inline constexpr char kKeyPasswordFdVariable[] = "HOLLIS_KEY_PASSWORD_FD";

struct StartArguments {
  int analysisWindow = 0;
  bool restart = false;
};

// args: argv[1] onwards.
StartArguments ParseStartArguments(const std::vector<std::string>& args);

// The password handed over through the pipe: six digits, or empty when
// there is none. The pipe is closed and the variable removed, so the
// password reaches no child of this client.
std::string TakeHandedOverKeyPassword();

// The password for this run: the handed-over one, else the setting, else
// the default.
std::string KeyContainerPasswordForRun(const std::string& handedOver);

}  // namespace shell
