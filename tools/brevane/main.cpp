// Brevane: carries out the one command of its command line (finishing an
// upgrade, wiping the data folders, importing or deleting registry text)
// and ends with exit code 0, or 1 when an upgrade could not be finished
// (the old program stays whole and temppath waits for another try), a
// registry text could not be written or its keys deleted (its file then
// stays), or a file it was to delete stays. It has no window besides its
// message boxes.
#include "platform/Ascii.h"
#include "platform/ProgramFolder.h"
#include "platform/Process.h"
#include "platform/qt/Application.h"
#include "platform/qt/MessageBox.h"
#include "tools/brevane/BrevaneCommand.h"
#include "tools/brevane/ProgramSettingsTarget.h"
#include "tools/brevane/RegText.h"
#include "tools/brevane/Upgrade.h"
#include "tools/brevane/UserRegistry.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

void ShowPlainBox(const std::string& text, const std::string& title) {
  platform::MessageBox(text, title);
}

// The failure box of the upgrade's commands.
void ShowFailureBox(const std::string& text, const std::string& title) {
  platform::MessageBox(text, title, platform::MB_OK | platform::MB_ICONERROR | platform::MB_SYSTEMMODAL);
}

// A deletion that left a file: one box names the first that stayed, and
// the exit code says so.
int ToldIfLeft(const brevane::FilesDeleted& deleted) {
  if (deleted.done) return 0;
  ShowFailureBox(brevane::UndeletedText(deleted.stayed), std::string(brevane::kUpgradeTitle));
  return 1;
}

// Starts the command that follows COPYTEMP. A program named without a
// folder is the program folder's; a Windows ".exe" name also finds the
// program without it.
void StartCommand(const std::string& programDir, const std::vector<std::string>& command) {
  fs::path program = command[0];
  if (program.is_relative()) program = platform::ResolvePath((programDir / program).string());
  if (!fs::exists(program) && platform::EqualsIgnoringAsciiCase(program.extension().string(), ".exe")) {
    program = platform::ResolvePath(program.replace_extension().string());
  }
  platform::StartProgram(program.string(), {command.begin() + 1, command.end()});
}

}  // namespace

int main(int argc, char** argv) {
  // Boxes are shown as Qt dialogs. On the offscreen platform nobody could
  // answer one: without a presenter each box is traced and answered with
  // its default button.
  std::unique_ptr<QApplication> app;
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  if (!qpa || std::string(qpa) != "offscreen") {
    app = std::make_unique<platform::Application>(argc, argv);
    platform::InstallQtMessageBoxes();
  }
  const brevane::BrevaneCommand command =
      brevane::ParseBrevaneCommand({argv + 1, argv + argc});
  const std::string programDir = platform::ProgramFolder();
  brevane::UserRegistry registry;
  int exitCode = 0;
  using Kind = brevane::BrevaneCommand::Kind;
  switch (command.kind) {
    case Kind::kCopyTemp: {
      brevane::UpgradeHooks hooks;
      hooks.message = [](const std::string& text, const std::string& title) {
        platform::MessageBox(text, title,
                             platform::MB_OK | platform::MB_ICONINFORMATION |
                                 platform::MB_SYSTEMMODAL);
      };
      hooks.failure = ShowFailureBox;
      hooks.start = [&](const std::vector<std::string>& start) {
        StartCommand(programDir, start);
      };
      if (!brevane::FinishUpgrade(programDir, command.start, hooks)) exitCode = 1;
      break;
    }
    case Kind::kDelDir:
      exitCode = ToldIfLeft(brevane::WipeDataFolders(programDir));
      break;
    case Kind::kWrite: {
      // The analysis program runs this for the registry text of an
      // upgrade: it may set the programs' own settings and nothing else.
      brevane::ProgramSettingsTarget settings(registry);
      if (!command.file.empty()) exitCode = brevane::ImportRegFile(command.file, settings, ShowPlainBox);
      break;
    }
    case Kind::kDel:
      if (!command.file.empty()) exitCode = brevane::DeleteRegKeys(command.file, registry, ShowPlainBox);
      break;
    case Kind::kMoveFile:
      exitCode = ToldIfLeft(brevane::DeleteMoveFileHelper(programDir));
      break;
    case Kind::kNone:
      break;
  }
  return exitCode;
}
