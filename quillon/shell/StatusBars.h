// The frame's two status bars as the reply dispatcher feeds them: the
// stocks of the monitor bar's rows (the two exchanges' own entries, then
// the blocks "第1栏" and "第2栏" of config.ini), which join the quote
// subscription, and the quotes of those stocks as replies bring them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "quillon/shell/FrameParts.h"
#include "quillon/shell/IndexStatusBar.h"

namespace shell {

class CStatusBars : public StatusBars {
 public:
  // Stocks a block adds to its row.
  static constexpr int kBlockStocks = 4;

  CStatusBars(std::string programFolder, CIndexStatusBar& indexBar);

  void CollectBarStocks(StockTable& out) override;
  void LoadBarLists(const MarketDirectory& directory) override;
  void OnQuoteReply(const uint8_t* reply, size_t length) override;

  // The stocks the bar accepted, by row.
  const std::vector<StockEntry31>& GetBarList(int row) const { return barLists_[row == 1 ? 1 : 0]; }

 private:
  void AddToRow(int row, const StockEntry31& stock, const MarketDirectory& directory);

  std::string programFolder_;
  CIndexStatusBar& indexBar_;
  std::array<std::vector<StockEntry31>, CIndexRows::kRowCount> barLists_;
};

}  // namespace shell
