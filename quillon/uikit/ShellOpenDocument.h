// Opening a document or web page with the desktop's program for it. When
// the desktop's opener cannot be started, the browser registered for web
// pages (the command under the ".htm" class) is started with the target
// instead. Every target reaches the program as one argument; no command
// line goes through a shell.
#pragma once

#include <string>
#include <vector>

// Results above this value mean the target was handed on.
inline constexpr int kShellOpenFailed = 32;
// The opener or the registered browser was started.
inline constexpr int kShellOpened = 42;
// No opener and no registered browser could be used.
inline constexpr int kShellNoAssociation = 31;
// The registered browser's program could not be started.
inline constexpr int kShellFileNotFound = 2;

// The key of the web-page class under the user's class registrations.
inline constexpr char kClassesKey[] = "Software\\Classes";
inline constexpr char kWebPageClass[] = ".htm";

// A registered browser command cut before its placeholder: before the
// opening quote of the first "%1" that stands in double quotes, else before
// the first bare %1; a command without one is kept whole.
std::string CutBrowserCommand(const std::string& command);
// The words of a command: blanks separate them, double quotes group blanks
// into a word and are dropped.
std::vector<std::string> SplitCommandLine(const std::string& command);

// The scheme of mail addresses.
inline constexpr char kMailScheme[] = "mailto:";

// The desktop's opener for the target; when it cannot be started, the
// registered browser with the target as its last argument. Above
// kShellOpenFailed when either was started. A mail address goes only to
// the opener, and only when the desktop names a mail program.
int ShellOpenDocument(const std::string& target);

// An http or https address handed to ShellOpenDocument; anything else is
// refused. True when it was handed on.
bool OpenInBrowser(const std::string& address);
