// The command line of the upgrade finisher: one command a run.
#pragma once

#include <string>
#include <vector>

namespace brevane {

struct BrevaneCommand {
  enum class Kind {
    kNone,
    kCopyTemp,  // finish an upgrade, then start `start` when it is not empty
    kDelDir,    // wipe the local data folders
    kWrite,     // import the registry text file `file`
    kDel,       // delete the keys that the registry text file `file` names
    kMoveFile,  // delete "movefile.exe"
  };
  Kind kind = Kind::kNone;
  std::string file;
  std::vector<std::string> start;

  bool operator==(const BrevaneCommand&) const = default;
};

// Reads the arguments that follow the program name. The commands are
// found in the line they make when joined with blanks, upper-cased, tested
// in this order: it begins with COPYTEMP; it is DEL_DIR; it contains WRITE;
// it contains DEL; it contains MOVEFILE. The file of WRITE and DEL is the
// rest of the line after its first word, taken whole and in its own case,
// so a quoted path with blanks arrives intact. What COPYTEMP starts is the
// words after its first one.
BrevaneCommand ParseBrevaneCommand(const std::vector<std::string>& args);

}  // namespace brevane
