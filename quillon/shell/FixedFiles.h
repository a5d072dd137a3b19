// What the main frame does with the fixed files the quote server keeps
// (HQ_FILE replies, stored in the config and Up folders by the store): it
// rebuilds the menus, tabs and news they shape, runs the version check on
// upgrade files, and shows the daily tips and urgent notices
// (HQ_INFO_INDEX replies to its own request).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quillon/market/records/DataFiles.h"
#include "quillon/shell/FrameParts.h"
#include "quillon/shell/Infomation.h"

namespace shell {

// What an arriving file changes in the frame.
class FixedFileActions {
 public:
  virtual void BuildWebMenu() = 0;
  virtual void LoadScrollNews() = 0;
  virtual void BuildTabs() = 0;
  // The quote list shows a category of the user-list market (129
  // industries, 130 blocks).
  virtual void SelectHomeMarket(int key) = 0;
  // Every market reloads its profit table; the active view repaints.
  virtual void ReloadProfitRecords() = 0;
  virtual bool HasCurrentSession() const = 0;
  // The tips pop-up: its caption, the reply's kind and stock, its entries.
  virtual void ShowNotices(const std::string& caption, int kind, const StockKey& key,
                           const std::vector<InfoIndexEntry>& entries) = 0;
  // A text reply for the tips pop-up.
  virtual void ShowNoticeText(const uint8_t* reply, size_t length) = 0;

 protected:
  ~FixedFileActions() = default;
};

class CFixedFiles : public FixedFiles {
 public:
  static constexpr int kIndustryCategory = 129;
  static constexpr int kBlockCategory = 130;
  static constexpr int kDailyTipsKind = 2;
  static constexpr int kUrgentKind = 5;

  CFixedFiles(std::string programFolder, FixedFileActions& actions, UpgradeOffer& offer);

  bool WaitsForVersionFile() override { return true; }
  bool OnFixedFile(const uint8_t* reply, size_t length, bool live) override;
  void OnNoticeIndex(const uint8_t* reply, size_t length) override;
  // Text replies of serial 0 for the tips of the day and urgent notices go
  // to the tips pop-up.
  void OnInfoText(const uint8_t* reply, size_t length) override;

  CInfomation& GetInfomation() { return info_; }
  const CInfomation& GetInfomation() const { return info_; }

 private:
  void OnLiveFile(const std::string& name);

  std::string programFolder_;
  FixedFileActions& actions_;
  UpgradeOffer& offer_;
  CInfomation info_;
};

}  // namespace shell
