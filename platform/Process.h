// Starting other programs, and opening documents and web pages with the
// desktop's program for them. No shell is involved: every argument reaches
// the program exactly as given, whatever blanks, quotes or shell signs it
// holds.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Starts `program` with `args` (argv[1] onwards) and returns at once; the
// child is reaped in the background when it ends. A program name without a
// slash is looked up in PATH. False when it cannot be started.
bool StartProgram(const std::string& program, const std::vector<std::string>& args);
// The same, returning the child's process id (nullopt when it cannot be
// started), for a caller that must later know which process it started.
std::optional<int> StartProgramWithId(const std::string& program, const std::vector<std::string>& args);

// Starts `program` like StartProgram with a secret it must not find on
// its command line: the secret waits in a pipe whose reading end stays open
// in the child, and the environment variable names that descriptor.
bool StartProgramWithSecret(const std::string& program, const std::vector<std::string>& args,
                            const std::string& variable, const std::string& secret);

// Starts `program` like StartProgram and waits for it to end. Returns its
// exit code, or 128 + the signal number when a signal ended it; nullopt
// when it could not be started.
std::optional<int> RunProgram(const std::string& program, const std::vector<std::string>& args);

// The most of a program's output that RunProgramForOutput keeps.
inline constexpr size_t kMaxProgramOutput = 64 * 1024;

// Runs `program` like RunProgram and returns what it wrote to its standard
// output (at most kMaxProgramOutput bytes); nullopt when it could not be
// started or did not end with exit code 0.
std::optional<std::string> RunProgramForOutput(const std::string& program, const std::vector<std::string>& args);

// Opens a file or a web address with the desktop's program for it
// (xdg-open). Returns when the opener was started, without waiting for it.
bool OpenDocument(const std::string& pathOrUrl);

}  // namespace platform
