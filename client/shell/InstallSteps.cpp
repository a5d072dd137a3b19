/*
 * Leaves the client's start-up marks in the registry and the program folder. Registry values that
 * belong together go through platform::WriteAsOne, whose callback returns false as soon as one
 * write fails. Each of the three public steps can run at every start: the install record is found
 * again by name, existing pictures are kept, and the RunOnce value ends the first-run setup early.
 * Failures come back as false, except for the program copy, which is only traced.
 */
#include "client/shell/InstallSteps.h"

#include <ctime>
#include <filesystem>

#include "client/shell/ClientSettings.h"
#include "client/shell/ProgramFiles.h"
#include "client/shell/RegistryText.h"
#include "client/shell/SkinPictures.h"
#include "common/RegValues.h"
#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/FileCopy.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/RegistryBatch.h"
#include "platform/RegistryKeys.h"
#include "platform/Trace.h"

namespace shell {
namespace {

using platform::kRegSuccess;
using platform::RegKey;
using platform::RegRoot;

constexpr const char* kInstallKey = platform::kHollisKey;
constexpr const char* kScanScheduleKey = platform::kTradeKey;
constexpr size_t kInstallNameBytes = 255;

bool SetText(RegKey& key, std::string_view name, std::string_view text) {
  return WriteText(key, name, text) == kRegSuccess;
}

// The number of the record named like this program, or 0.
uint32_t FindInstallRecord(const RegKey& key, uint32_t count) {
  const std::string wanted = platform::ToUpperAscii(kInstallName);
  for (uint32_t n = 1; n <= count; ++n) {
    std::string name;
    // A record whose name cannot be read is passed over, so a gap in the numbering does not end
    // the search. The first match wins.
    if (ReadText(key, RegValueName("name", static_cast<int>(n)), name, kInstallNameBytes) &&
        platform::ToUpperAscii(name) == wanted) {
      return n;
    }
  }
  return 0;
}

std::string TodayWithWeekday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, while tm_wday is 0 for Sunday. Nothing is padded:
  // tm_mon 2, tm_mday 5 and tm_wday 2 end the text in "3-5-2".
  return std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) + "-" +
         std::to_string(local.tm_mday) + "-" + std::to_string(local.tm_wday);
}

}  // namespace

bool WriteInstallRecord(const std::string& programPath) {
  RegKey key;
  // Only a missing key counts as nothing to do. Any other failure to open goes on to the
  // transaction, which opens the key again and reports false if that fails too.
  if (key.Open(RegRoot::CurrentUser, kInstallKey) == platform::kRegNotFound) return true;
  // The count is read and the record added in one transaction: a record is
  // never counted without its values, and two programs starting at once do
  // not take the same number.
  return platform::WriteAsOne([&] {
    if (key.Open(RegRoot::CurrentUser, kInstallKey) != kRegSuccess) return false;
    const uint32_t count = RegKeyGetDword(key, "RegCount");
    // Numbers start at 1, so 0 can mean "not found". A known program keeps its number and its ver
    // value, and RegCount does not grow.
    if (const uint32_t found = FindInstallRecord(key, count)) {
      return SetText(key, RegValueName("path", static_cast<int>(found)), programPath);
    }
    const int number = static_cast<int>(count) + 1;
    // With a count of 2 this stores RegCount 3, name3, path3 and ver3. The chain stops at the
    // first write that fails and so hands false to WriteAsOne.
    return WriteDword(key, "RegCount", number) && SetText(key, RegValueName("name", number), kInstallName) &&
           SetText(key, RegValueName("path", number), programPath) &&
           SetText(key, RegValueName("ver", number), kInstallVersion);
  });
}

bool ExtractSkinFiles(const std::string& programFolder) {
  const std::string folder = programFolder + "/" + kUiResFolderName;
  platform::CreateFolders(folder);
  bool written = true;
  for (const SkinPicture& picture : kSkinPictures) {
    const std::string path = platform::ResolvePath(folder + "/" + picture.fileName);
    // A picture already on disk is left as it is, whatever its content, so a replaced one survives
    // the next start.
    if (std::filesystem::is_regular_file(path)) continue;
    const std::string bytes = MakeSkinPicture(picture);
    if (!bytes.empty() && !platform::WriteFileAtomically(path, bytes)) written = false;
  }
  return written;
}

bool DoFirstRunSetup(const std::string& programPath, const std::string& programFolder) {
  RegKey current;
  uint32_t runOnce = 0;
  // The presence of RunOnce decides, not its value; even 0 ends the setup here.
  if (current.Open(RegRoot::CurrentUser, kJySvr1Key) == kRegSuccess &&
      current.QueryDWORDValue("RunOnce", runOnce) == kRegSuccess) {
    return true;
  }
  // The mark comes before the other steps. If it cannot be stored, nothing else is tried and the
  // next start begins anew; once it is stored, the schedule and the copy get no second attempt.
  const bool marked = platform::WriteAsOne([&] {
    return current.Create(RegRoot::CurrentUser, kJySvr1Key) == kRegSuccess &&
           SetText(current, "TraderName", kTraderName) && WriteDword(current, "RunOnce", 1);
  });
  if (!marked) return false;
  // The scan schedule's start values, whole or not at all; the setup goes
  // on either way.
  const bool scheduled = platform::WriteAsOne([&] {
    RegKey schedule;
    return schedule.Create(RegRoot::CurrentUser, kScanScheduleKey) == kRegSuccess &&
           SetText(schedule, "TraderName", kTraderName) && WriteDword(schedule, "ScheduleSetting", 1) &&
           WriteDword(schedule, "IsChecked", 0) && SetText(schedule, "TimeLastCheck", TodayWithWeekday());
  });
  // The copy is no setting: without it the updater finds no program of its
  // name, and the start goes on.
  const std::string name = std::filesystem::path(programPath).filename();
  // Names are compared without regard to ASCII case, and a match skips the copy, so the program is
  // not copied onto itself.
  if (platform::ToUpperAscii(name) != platform::ToUpperAscii(kClientProgramName) &&
      !platform::CopyFileReplacing(programPath, programFolder + "/" + kClientProgramName)) {
    platform::Trace("start: the program could not be copied as %s\n", kClientProgramName);
  }
  return scheduled;
}

}  // namespace shell
