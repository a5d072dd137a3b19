#include "quillon/uikit/ShellOpenDocument.h"

#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/qt/WebAddress.h"

#include <optional>

namespace {

constexpr char kPlaceholder[] = "%1";
constexpr char kQuotedPlaceholder[] = "\"%1\"";

// The command registered for opening web pages; empty when either key is
// missing.
std::string RegisteredBrowserCommand() {
  platform::RegKey classes;
  if (classes.Open(platform::RegRoot::CurrentUser, kClassesKey) != platform::kRegSuccess) return {};
  platform::RegKey type;
  std::string pageClass;
  if (type.Open(classes, kWebPageClass) != platform::kRegSuccess || type.QueryStringValue("", pageClass) != platform::kRegSuccess ||
      pageClass.empty())
    return {};
  platform::RegKey open;
  std::string command;
  if (open.Open(classes, pageClass + "\\shell\\open\\command") != platform::kRegSuccess ||
      open.QueryStringValue("", command) != platform::kRegSuccess)
    return {};
  return command;
}

// Whether the desktop names a program for mail addresses; true when it
// cannot be asked, so that the opener still gets its chance.
bool HasMailProgram() {
  const std::optional<std::string> handler =
      platform::RunProgramForOutput("xdg-mime", {"query", "default", "x-scheme-handler/mailto"});
  return !handler || handler->find_first_not_of(" \t\r\n") != std::string::npos;
}

}  // namespace

std::string CutBrowserCommand(const std::string& command) {
  size_t cut = command.find(kQuotedPlaceholder);
  if (cut == std::string::npos) cut = command.find(kPlaceholder);
  return cut == std::string::npos ? command : command.substr(0, cut);
}

std::vector<std::string> SplitCommandLine(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, inWord = false;
  for (const char c : command) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

int ShellOpenDocument(const std::string& target) {
  // A mail address with no mail program on the desktop would be dropped by
  // the opener without a word, and no browser sends mail.
  if (target.rfind(kMailScheme, 0) == 0)
    return HasMailProgram() && platform::OpenDocument(target) ? kShellOpened : kShellNoAssociation;
  if (platform::OpenDocument(target)) return kShellOpened;
  std::vector<std::string> words = SplitCommandLine(CutBrowserCommand(RegisteredBrowserCommand()));
  if (words.empty()) return kShellNoAssociation;
  const std::string program = words.front();
  words.erase(words.begin());
  words.push_back(target);
  return platform::StartProgram(program, words) ? kShellOpened : kShellFileNotFound;
}

bool OpenInBrowser(const std::string& address) {
  return platform::OpenWebAddress(address, [](const std::string& target) { return ShellOpenDocument(target) > kShellOpenFailed; });
}
