// The two rows of the monitor bar ("监视栏"): each an ordered list of index
// quotes shown one at a time. A row of two or more entries rolls: its text
// slides down one pixel a tick out of its pane while the next entry slides
// in from above, then rests. The texts of an entry are built from a stock
// and its quote.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/records/MarketRecords.h"

namespace shell {

// name, price, change, percent, amount, volume.
struct IndexEntry {
  std::array<std::string, 6> texts;
  const std::string& GetName() const { return texts[0]; }
};

// The texts of a stock's entry. An index-class stock shows its amount and
// volume in 亿; another stock its amount in 万 and its volume in trading
// units.
IndexEntry BuildIndexEntry(const MarketDirectory& directory, const StockEntry31& stock, const QuoteRecord129& quote);

class CIndexRows {
 public:
  static constexpr int kRowCount = 2;

  // Appends to row 0 or 1; false for another row or a name already in it.
  bool AddEntry(int row, IndexEntry entry);
  // Replaces an entry's texts; false for a row other than 0 or 1 (an index
  // outside the row changes nothing and is no failure).
  bool SetEntry(int row, int index, IndexEntry entry);
  void Clear();

  // One tick of the roll: every row's offset moves on a pixel; a row whose
  // text left its pane (offset past the row height) turns to its next entry
  // and starts above the pane. True when the entries are back in place, at
  // which point the rows rest.
  bool Tick(int rowHeight);

  bool IsRolling(int row) const { return rows_[Checked(row)].rolling; }
  bool AnyRolling() const { return rows_[0].rolling || rows_[1].rolling; }
  int GetCurrent(int row) const { return rows_[Checked(row)].current; }
  int GetOffset(int row) const { return rows_[Checked(row)].offset; }
  const std::vector<IndexEntry>& GetEntries(int row) const { return rows_[Checked(row)].entries; }
  // The entry on show; null when the row is empty.
  const IndexEntry* GetShown(int row) const;

 private:
  struct Row {
    std::vector<IndexEntry> entries;
    int current = 0;
    int offset = 0;
    bool rolling = true;
  };
  static size_t Checked(int row) { return row == 1 ? 1 : 0; }

  std::array<Row, kRowCount> rows_;
};

}  // namespace shell
