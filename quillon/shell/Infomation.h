// The version check of the in-program upgrade: the quote server keeps
// UP\VERSION.INI and the upgrade files beside it; after each live login
// the program fetches the version file and compares its version with the
// local VERSION.INI. A newer version lists its files (section UpFile) and
// describes itself (section UpInfo, keys i1 to i7). Once the user starts
// the upgrade, its files are fetched one at a time into Up/, the archive
// among them is unpacked there, and the marker Up/ok.dat tells the loader
// to put the update in place at the next start.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quillon/shell/FrameParts.h"

namespace shell {

// One file of a newer version: its name (upper case, a plain file name)
// and three fields the upgrade dialog keeps while it fetches the file.
struct UpgradeFileItem {
  std::string name;
  int32_t state = 0;
  int32_t size = 0;
  int32_t received = 0;
};

class CInfomation;

// The upgrade dialog that offers a newer version to the user.
class UpgradeOffer {
 public:
  // True when the dialog was shown; the data flow then waits for it.
  virtual bool OfferUpgrade(const CInfomation& info) = 0;
  // An upgrade file arrived while the download runs: the next step.
  virtual void ContinueUpgrade() = 0;

 protected:
  ~UpgradeOffer() = default;
};

// What the upgrade does after the user started it or a file arrived.
enum class UpgradeStep {
  kNone,    // finished already
  kFetch,   // ask the quote server for the named file
  kUnpack,  // every file is here: unpack the archive
  kFinish,  // write the marker and close the program
  kFailed,  // a file could not be put in place: the upgrade stops
};

class CInfomation : public InProgramUpgrade {
 public:
  static constexpr char kVersionFileName[] = "UP\\VERSION.INI";
  static constexpr char kArchiveName[] = "LANYAO.LZH";
  static constexpr char kMarkerFileName[] = "ok.dat";
  // Two upgrade files are applied as they arrive: the loader is put in
  // place of the program folder's loader, and the registry text is
  // imported by the registry tool of the program folder.
  static constexpr char kLoaderFileName[] = "LOAD.EXE";
  static constexpr char kLoaderProgram[] = "LOAD";
  static constexpr char kRegistryTextName[] = "REG.INI";
  static constexpr char kRegistryTool[] = "Brevane";
  static constexpr char kNoDescription[] = "未说明";
  static constexpr int kUpInfoLines = 7;
  static constexpr size_t kUpInfoLineLength = 127;

  CInfomation(std::string programFolder, UpgradeOffer& offer);

  // True when the name begins with "UP\" in any case.
  static bool IsUpgradeFile(std::string_view name);
  // The name after its first three characters.
  static std::string StripUpPrefix(std::string_view name);

  // Checks a received upgrade file ("UP\VERSION.INI"); 0 tells the frame
  // to start the data flow, 1 that the upgrade holds it.
  int CheckVersion(std::string_view receivedName);
  // A file of the started upgrade arrived as the HQ_FILE reply: when its
  // bytes are not in Up/ as the reply carried them (a full disk), the
  // upgrade fails at that file.
  void CheckStored(const uint8_t* reply, size_t length);

  // The version file's request name; the next file to fetch is the first.
  std::string GetVersionFileName();
  // "UP\" and the next listed file; false at the end of the list.
  bool GetNextFileName(std::string& name);
  // Value version of section Version of the program folder's VERSION.INI;
  // 0 when missing.
  int GetLocalVersion() const;

  // The next step of the upgrade; for kFetch, `name` is the file's request
  // name. The archive is unpacked only after the last file arrived.
  UpgradeStep OnStartUpgrade(std::string& name);
  // The row of the file being fetched; -1 before the first.
  int GetFetchRow() const { return static_cast<int>(nextFile_) - 1; }
  // Up/LANYAO.LZH and the Up folder it unpacks into.
  std::string GetArchivePath() const;
  std::string GetUpFolder() const;
  // Up/ok.dat, holding its own path; false when it cannot be written.
  [[nodiscard]] bool WriteMarker() const;
  // The file the upgrade failed at (its name in Up/, UTF-8); empty while
  // none failed.
  const std::string& GetFailedFile() const { return failedFile_; }

  bool IsDownloading() const override { return downloading_; }
  void SetDownloading(bool downloading) { downloading_ = downloading; }

  const std::vector<UpgradeFileItem>& GetFiles() const { return files_; }
  const std::string& GetDescription() const { return description_; }
  int GetNewVersion() const { return newVersion_; }
  int GetOldVersion() const { return oldVersion_; }

 private:
  int CheckVersionFile(const std::string& path);
  // Copies a received loader that is not empty over the program folder's
  // loader and deletes the received copy; false when the copy failed.
  [[nodiscard]] bool ReplaceLoader(const std::string& received) const;
  // Lines "n: text" of section UpInfo up to the first empty key; the
  // no-description text without any.
  static std::string ReadUpInfo(const std::string& path);
  // The marker of an earlier update that the loader could not apply goes
  // once this upgrade starts to refill Up/: were the upgrade to stop
  // short, the loader would take the files then in Up/ for a whole update.
  // false when it stays: the upgrade then fails at it, before any file.
  [[nodiscard]] bool DiscardMarker() const;

  std::string programFolder_;
  UpgradeOffer& offer_;
  std::vector<UpgradeFileItem> files_;
  std::string description_;
  int newVersion_ = 0;
  int oldVersion_ = 0;
  size_t nextFile_ = 0;
  bool downloading_ = false;
  bool finished_ = false;
  bool archiveFetched_ = false;
  std::string failedFile_;
};

}  // namespace shell
