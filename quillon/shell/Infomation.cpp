#include "quillon/shell/Infomation.h"

#include <algorithm>
#include <span>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FileCopy.h"
#include "platform/FolderNames.h"
#include "platform/Process.h"
#include "platform/ProgramFolder.h"
#include "platform/Trace.h"
#include "platform/WholeFile.h"
#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/DataPaths.h"
#include "quillon/market/settings/IniFile.h"

namespace shell {

namespace {

constexpr char kUpPrefix[] = "UP\\";
constexpr size_t kUpPrefixLength = 3;

// The text cut to at most `limit` bytes, never inside a UTF-8 character.
std::string CutText(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

CInfomation::CInfomation(std::string programFolder, UpgradeOffer& offer)
    : programFolder_(std::move(programFolder)), offer_(offer) {}

bool CInfomation::IsUpgradeFile(std::string_view name) {
  return platform::StartsWithIgnoringAsciiCase(name, kUpPrefix);
}

std::string CInfomation::StripUpPrefix(std::string_view name) {
  return std::string(name.substr(std::min(name.size(), kUpPrefixLength)));
}

int CInfomation::CheckVersion(std::string_view receivedName) {
  const std::string name = platform::ToUpperAscii(StripUpPrefix(receivedName));
  const std::string path = ServerFilePath(programFolder_, receivedName);
  if (path.empty()) return 1;
  if (name == "VERSION.INI" && !downloading_) return CheckVersionFile(path);
  if (name != kLoaderFileName && name != kRegistryTextName) return 1;
  const std::string received = platform::ResolvePath(path);
  // The loader and the registry text change the program and its settings:
  // they are taken only as files of an upgrade the user started. Any
  // other copy came unasked and goes.
  if (!downloading_) {
    platform::Trace("upgrade file %s refused", name.c_str());
    // A copy the disk keeps is traced; nothing takes it from Up/ unasked.
    static_cast<void>(platform::RemoveFile(received));
    return 1;
  }
  if (name == kLoaderFileName) {
    if (!ReplaceLoader(received) && failedFile_.empty()) failedFile_ = name;
  } else {
    platform::StartProgram(programFolder_ + "/" + kRegistryTool, {"WRITE", received});
  }
  return 1;
}

void CInfomation::CheckStored(const uint8_t* reply, size_t length) {
  std::string_view name;
  std::span<const uint8_t> content;
  if (!downloading_ || !failedFile_.empty() || !ReadFileReply(reply, length, name, content)) return;
  const std::string path = ServerFilePath(programFolder_, name);
  if (path.empty()) return;
  // A non-zero flag sends no bytes: the copy there, if any, is current
  // (a file the archive brings arrives only when it is unpacked).
  if (reply[kFileReplyFlagOffset] != 0) return;
  std::vector<uint8_t> stored;
  if (platform::ReadWholeFile(platform::ResolvePath(path), stored) &&
      std::equal(stored.begin(), stored.end(), content.begin(), content.end())) {
    return;
  }
  failedFile_ = platform::AnsiToUtf8(platform::ToUpperAscii(StripUpPrefix(name)));
}

bool CInfomation::ReplaceLoader(const std::string& received) const {
  struct stat copy {};
  // An empty copy or one that cannot be read stays where it is.
  if (stat(received.c_str(), &copy) != 0 || copy.st_size == 0 || access(received.c_str(), R_OK) != 0) return true;
  const std::string loader = platform::ResolvePath(programFolder_ + "/" + kLoaderProgram);
  struct stat old {};
  // The new loader keeps the old one's permission to run.
  const mode_t mode = stat(loader.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0755;
  if (!platform::CopyFileReplacing(received, loader)) return false;
  chmod(loader.c_str(), mode);
  // The loader never takes its own copy from Up/: one the disk keeps
  // (traced) only waits there.
  static_cast<void>(platform::RemoveFile(received));
  return true;
}

int CInfomation::CheckVersionFile(const std::string& path) {
  const CIniFile received(platform::ResolvePath(path));
  const int newVersion = received.ReadInt("version", "Version", 0);
  if (newVersion <= GetLocalVersion()) {
    // A list the disk keeps (traced) is read by the loader only beside a
    // marker, which only a started upgrade writes.
    static_cast<void>(platform::RemoveFile(path));
    return 0;
  }
  // The list is that of this version file alone: a second check after a
  // new login does not repeat the files.
  files_.clear();
  nextFile_ = 0;
  std::vector<std::string> keys;
  received.GetKeys("UpFile", keys);
  for (const std::string& key : keys) {
    // A listed name becomes a path under Up/: only a plain file name is
    // taken.
    if (!ServerFileRelativePath(kUpPrefix + key)) continue;
    files_.push_back(UpgradeFileItem{platform::ToUpperAscii(key)});
  }
  if (files_.empty()) return 0;
  description_ = ReadUpInfo(path);
  newVersion_ = newVersion;
  oldVersion_ = GetLocalVersion();
  return offer_.OfferUpgrade(*this) ? 1 : 0;
}

std::string CInfomation::ReadUpInfo(const std::string& path) {
  const CIniFile received(platform::ResolvePath(path));
  std::string text;
  for (int i = 1; i <= kUpInfoLines; ++i) {
    const std::string number = std::to_string(i);
    const std::string value = received.ReadString("i" + number, "UpInfo", "");
    if (value.empty()) break;
    text += number + ": " + CutText(value, kUpInfoLineLength) + "\r\n";
  }
  return text.empty() ? kNoDescription : text;
}

std::string CInfomation::GetVersionFileName() {
  nextFile_ = 0;
  return kVersionFileName;
}

bool CInfomation::GetNextFileName(std::string& name) {
  if (nextFile_ >= files_.size()) return false;
  name = kUpPrefix + files_[nextFile_++].name;
  return true;
}

int CInfomation::GetLocalVersion() const {
  return CIniFile(platform::ResolvePath(programFolder_ + "/VERSION.INI")).ReadInt("version", "Version", 0);
}


UpgradeStep CInfomation::OnStartUpgrade(std::string& name) {
  if (finished_) return UpgradeStep::kNone;
  if (!failedFile_.empty()) {
    finished_ = true;
    downloading_ = false;
    return UpgradeStep::kFailed;
  }
  if (nextFile_ == 0 && !DiscardMarker()) {
    failedFile_ = kMarkerFileName;
    finished_ = true;
    return UpgradeStep::kFailed;
  }
  if (GetNextFileName(name)) {
    downloading_ = true;
    if (platform::ToUpperAscii(name).find(kArchiveName) != std::string::npos) archiveFetched_ = true;
    return UpgradeStep::kFetch;
  }
  downloading_ = false;
  if (archiveFetched_) {
    archiveFetched_ = false;
    return UpgradeStep::kUnpack;
  }
  finished_ = true;
  return UpgradeStep::kFinish;
}

std::string CInfomation::GetUpFolder() const {
  return platform::ResolvePath(programFolder_ + "/" + std::string(platform::kUpFolderName));
}

std::string CInfomation::GetArchivePath() const { return platform::ResolvePath(GetUpFolder() + "/" + kArchiveName); }

bool CInfomation::WriteMarker() const {
  const std::string path = platform::ResolvePath(GetUpFolder() + "/" + kMarkerFileName);
  return platform::WriteFileAtomically(path, platform::Utf8ToAnsi(path));
}

bool CInfomation::DiscardMarker() const {
  return platform::RemoveFile(GetUpFolder() + "/" + kMarkerFileName);
}

}  // namespace shell
