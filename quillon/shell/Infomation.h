// The version check of the in-program upgrade: the quote server keeps
// UP\VERSION.INI and the upgrade files beside it; after each live login
// the program fetches the version file and compares its version with the
// local VERSION.INI. A newer version lists its files (section UpFile) and
// describes itself (section UpInfo, keys i1 to i7). The upgrade dialog
// that fetches and applies the files is built on this state.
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

 protected:
  ~UpgradeOffer() = default;
};

class CInfomation : public InProgramUpgrade {
 public:
  static constexpr char kVersionFileName[] = "UP\\VERSION.INI";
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

  // The version file's request name; the next file to fetch is the first.
  std::string GetVersionFileName();
  // "UP\" and the next listed file; false at the end of the list.
  bool GetNextFileName(std::string& name);
  // Value version of section Version of the program folder's VERSION.INI;
  // 0 when missing.
  int GetLocalVersion() const;

  bool IsDownloading() const override { return downloading_; }
  void SetDownloading(bool downloading) { downloading_ = downloading; }

  const std::vector<UpgradeFileItem>& GetFiles() const { return files_; }
  const std::string& GetDescription() const { return description_; }
  int GetNewVersion() const { return newVersion_; }
  int GetOldVersion() const { return oldVersion_; }

 private:
  int CheckVersionFile(const std::string& path);
  // Lines "n: text" of section UpInfo up to the first empty key; the
  // no-description text without any.
  static std::string ReadUpInfo(const std::string& path);

  std::string programFolder_;
  UpgradeOffer& offer_;
  std::vector<UpgradeFileItem> files_;
  std::string description_;
  int newVersion_ = 0;
  int oldVersion_ = 0;
  size_t nextFile_ = 0;
  bool downloading_ = false;
};

}  // namespace shell
