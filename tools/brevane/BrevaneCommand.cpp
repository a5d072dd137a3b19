#include "tools/brevane/BrevaneCommand.h"

#include "platform/Ascii.h"

namespace brevane {
namespace {

// The words after the first one. Given as separate arguments they are kept
// as they are; a command line passed as one argument is cut at its blanks.
std::vector<std::string> WordsAfterFirst(const std::vector<std::string>& args) {
  if (args.size() > 1) return {args.begin() + 1, args.end()};
  std::vector<std::string> words;
  if (args.empty()) return words;
  const std::string& line = args[0];
  size_t start = line.find(' ');
  while (start != std::string::npos) {
    const size_t end = line.find(' ', start + 1);
    std::string word = line.substr(start + 1, end == std::string::npos ? end : end - start - 1);
    if (!word.empty()) words.push_back(std::move(word));
    start = end;
  }
  return words;
}

// The line after its first word, in its own case.
std::string RestOfLine(const std::vector<std::string>& args) {
  if (args.size() > 1) {
    std::string rest = args[1];
    for (size_t i = 2; i < args.size(); ++i) rest += " " + args[i];
    return rest;
  }
  if (args.empty()) return {};
  const size_t blank = args[0].find(' ');
  return blank == std::string::npos ? std::string() : args[0].substr(blank + 1);
}

}  // namespace

BrevaneCommand ParseBrevaneCommand(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) line += (line.empty() ? "" : " ") + arg;
  const std::string upper = platform::ToUpperAscii(line);

  BrevaneCommand command;
  using Kind = BrevaneCommand::Kind;
  if (upper.compare(0, 8, "COPYTEMP") == 0) {
    command.kind = Kind::kCopyTemp;
    command.start = WordsAfterFirst(args);
  } else if (upper == "DEL_DIR") {
    command.kind = Kind::kDelDir;
  } else if (upper.find("WRITE") != std::string::npos) {
    command.kind = Kind::kWrite;
    command.file = RestOfLine(args);
  } else if (upper.find("DEL") != std::string::npos) {
    command.kind = Kind::kDel;
    command.file = RestOfLine(args);
  } else if (upper.find("MOVEFILE") != std::string::npos) {
    command.kind = Kind::kMoveFile;
  }
  return command;
}

}  // namespace brevane
