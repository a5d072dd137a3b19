/*
 * Keeps the overlay list as display text, which is also its only storage. Load and Add both go
 * through List, which appends a line or selects the equal one already there. Entries cuts market
 * and code back out of each line, and nothing reaches the settings before Save.
 */
#include "quillon/intraday/OverlayChoice.h"

#include "platform/CodePage.h"
#include "quillon/market/model/MarketDirectory.h"

#include <algorithm>

std::string OverlayChoice::LineOf(const StockEntry31& stock) {
  const std::string code(FixedFieldText(stock.key.code, sizeof stock.key.code));
  const std::string name = platform::AnsiToUtf8(FixedFieldText(stock.name, sizeof stock.name));
  return code + "," + name + "," + FormatMarketShortName(stock.key.market);
}

void OverlayChoice::Load(const OverlayFile& file, const MarketDirectory& directory, const char code[6]) {
  lines_.clear();
  selected_ = -1;
  for (const OverlayEntry& entry : file.Read(code)) {
    StockEntry31 stock;
    // Entries the directory does not know are dropped, so a later Save writes the list without
    // them.
    if (directory.FindStockByCode(stock, entry.code, entry.market)) List(stock);
  }
}

void OverlayChoice::List(const StockEntry31& stock) {
  const std::string line = LineOf(stock);
  const auto found = std::find(lines_.begin(), lines_.end(), line);
  if (found != lines_.end()) {
    selected_ = static_cast<int>(found - lines_.begin());
    return;
  }
  lines_.push_back(line);
  selected_ = static_cast<int>(lines_.size()) - 1;
}

bool OverlayChoice::Add(const StockEntry31& stock) {
  if (static_cast<int>(lines_.size()) >= kMaxOverlays) return false;
  const size_t before = lines_.size();
  List(stock);
  // List returns nothing, so the growth of the list tells a new line from a mere selection.
  return lines_.size() > before;
}

void OverlayChoice::Remove(int line) {
  if (line < 0 || line >= static_cast<int>(lines_.size())) return;
  lines_.erase(lines_.begin() + line);
  // Removing the only line gives min(0, -1) = -1, no selection.
  selected_ = std::min(selected_, static_cast<int>(lines_.size()) - 1);
}

std::vector<OverlayEntry> OverlayChoice::Entries() const {
  std::vector<OverlayEntry> entries;
  for (const std::string& line : lines_) {
    const size_t first = line.find(',');
    const size_t second = first == std::string::npos ? first : line.find(',', first + 1);
    if (second == std::string::npos) continue;
    entries.push_back({MarketIdFromShortName(line.substr(second + 1)), line.substr(0, first)});
  }
  return entries;
}
