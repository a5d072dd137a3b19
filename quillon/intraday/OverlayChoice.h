// The chosen list of the overlay picker, free of widgets: one line per
// stock, "code,name,market" with the one-character market name, at most
// five added by the user. The lines read from the settings are all
// listed, however many there are.
#pragma once

#include "quillon/intraday/OverlayFile.h"
#include "quillon/market/records/MarketRecords.h"

#include <string>
#include <vector>

class OverlayChoice {
 public:
  // "code,name,market" of a stock.
  static std::string LineOf(const StockEntry31& stock);

  // The known stocks of the main stock's list in the settings.
  void Load(const OverlayFile& file, const MarketDirectory& directory, const char code[6]);
  // Adds a stock unless five are chosen; a stock already listed is only
  // selected. False when nothing was added.
  bool Add(const StockEntry31& stock);
  void Remove(int line);
  void Clear() { lines_.clear(); }
  // The entries to store, in line order.
  std::vector<OverlayEntry> Entries() const;
  bool Save(const OverlayFile& file, const char code[6]) const { return file.Write(code, Entries()); }

  const std::vector<std::string>& GetLines() const { return lines_; }
  int GetSelected() const { return selected_; }

 private:
  // Lists the stock or selects its line; no limit.
  void List(const StockEntry31& stock);

  std::vector<std::string> lines_;
  int selected_ = -1;
};
