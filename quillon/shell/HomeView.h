// The first view of the program: the stocks of the markets in market order
// (as many as fit a screen) with their latest quotes, in one table. It
// stands where the quote list will stand and shows what the market model
// holds, refreshed by every realtime reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quillon/objects/BaseView.h"
#include "quillon/objects/Splitter.h"
#include "quillon/objects/Table.h"

namespace shell {

// The texts of one row: code, name, latest price, change, change in
// percent, volume; a quote without a price shows the empty mark.
std::vector<std::string> QuoteRowTexts(const StockEntry31& stock, const QuoteRecord129& quote);

class CHomeView : public CBaseView {
  Q_OBJECT

 public:
  static constexpr int kMaxRows = 60;
  static constexpr int kKind = 5;

  explicit CHomeView(MainFrameServices& frame, QWidget* parent = nullptr);
  ~CHomeView() override;

  // Takes the first stocks of the markets (ids below 128) from the
  // directory, with their quotes.
  int ReloadStocks() override;
  // The base detaches every object; the table is attached again.
  void OnInitialUpdate(const StockTable* stocks, const StockList* pages) override;
  void OnReply(const std::uint8_t* packet, std::size_t length) override;
  void OnLayoutChanged() override;

  // Rows whose stock has a latest price.
  int GetPricedRows() const;
  const CTable& GetTable() const { return table_; }

 signals:
  // Rows were filled with at least one live price.
  void QuotesShown();

 private:
  void FillRows();

  CSplitter root_;
  CTable table_;
};

}  // namespace shell
