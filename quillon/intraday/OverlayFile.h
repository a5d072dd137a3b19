// The overlay stocks of every main stock, kept in config/overlapstock.ini
// under the program folder: one section per main stock, named by its
// 6-character code alone, whose key_temp lists "market,code" entries. The
// chart reads at most five of them; the picker reads and writes the list.
#pragma once

#include "platform/GdiTypes.h"
#include "quillon/intraday/TrendSource.h"

#include <string>
#include <vector>

class MarketDirectory;

// Said when the overlay list cannot be written.
inline constexpr const char* kOverlaySaveFailedText = "叠加股票保存失败!";

// At most this many stocks are drawn over a chart.
inline constexpr int kMaxOverlays = 5;

// The colour of the overlay on line k (1 to 5) of a section; 0 outside.
COLORREF OverlayColour(int line);

struct OverlayEntry {
  int market = 0;
  std::string code;
};

class OverlayFile {
 public:
  explicit OverlayFile(const std::string& programFolder);

  // Every entry of the main stock's section, in file order.
  std::vector<OverlayEntry> Read(const char code[6]) const;
  // Replaces the main stock's list; false when the file cannot be written.
  [[nodiscard]] bool Write(const char code[6], const std::vector<OverlayEntry>& entries) const;
  // Empties the main stock's list (its key holds an empty value).
  [[nodiscard]] bool Clear(const char code[6]) const;
  // Forgets every main stock's list; false when the file stays.
  [[nodiscard]] bool RemoveAll() const;
  const std::string& GetPath() const { return path_; }

 private:
  std::string path_;
};

// The overlays a chart draws for the main stock: the known stocks of the
// first five lines, each coloured by its line (an unknown stock still uses
// up its line and colour).
std::vector<OverlayStock> LoadOverlayStocks(const OverlayFile& file, const MarketDirectory& directory,
                                            const char code[6]);
