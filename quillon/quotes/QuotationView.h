// The quote list view ("动态显示牌"): the stocks of one class of a market in
// a quote table, refreshed by the frame's quote pushes, sorted through the
// quote server, and paged by a timer when asked to.
#pragma once

#include "quillon/objects/BaseView.h"
#include "quillon/objects/Splitter.h"
#include "quillon/quotes/QuoteTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The column set a class shows: 0 the two main index classes, 1 ordinary
// stocks, 2 kind bit 8, 3 kind bit 4, 4 other classes of market 3.
int ListTypeOfClass(int marketId, const StockClassEntry& entry);
// Captions a list type hides; the earnings captions are built for year.
std::vector<std::string> HiddenCaptions(int type, int year);

class CQuotationView : public CBaseView, public CQuoteTableOwner {
  Q_OBJECT

 public:
  static constexpr int kKind = 5;
  // The timer that turns the page.
  static constexpr unsigned kPageTimer = 10000;
  // The shortest automatic page-turn interval the options accept.
  static constexpr int kMinPageSeconds = 10;

  explicit CQuotationView(MainFrameServices& frame, QWidget* parent = nullptr);
  ~CQuotationView() override;

  // Shows the class at position classIndex of the market at position
  // marketIndex of the directory; 0 when there is none.
  int SelectClass(int marketIndex, int classIndex) override;
  // Shows the first class of the first market with stocks, once the
  // directory has markets; the quotes of the list otherwise.
  int ReloadStocks() override;
  void OnInitialUpdate(const StockTable* stocks, const StockList* pages) override;
  void OnReply(const std::uint8_t* packet, std::size_t length) override;
  void OnLayoutChanged() override;
  // Hides the captions of the list type, shows the others, and loads the
  // type's column layout.
  void SetColumnSet(int type);
  // Turns to the next page every seconds from now on; 0 stops.
  void SetPageTurn(int seconds);
  int GetPageTurn() const { return pageTurnSeconds_; }
  // The page-turn interval of the options, kept in config.ini for the next
  // quote list: 0 (off) or at least kMinPageSeconds; false for 1 to 9
  // seconds, which leave the setting as it was.
  bool SetPageDownSeconds(int seconds);
  // The stocks of the rows on screen and one more, for the subscription.
  void CollectVisibleStocks(StockTable& out) const;

  // CQuoteTableOwner.
  StockTable& GetListStocks() override { return m_Stocks; }
  void SendQuoteRequest(std::vector<std::uint8_t>& body) override;
  void RenewSubscription() override { GetFrame().SubscribeQuotes(); }
  bool IsReplayingReply() const override { return GetFrame().IsCachedReply(); }

  CQuoteTable& GetTable() { return table_; }
  const CQuoteTable& GetTable() const { return table_; }
  // Rows whose stock has a latest price.
  int GetPricedRows() const;

 signals:
  // A push showed at least one live price.
  void QuotesShown();

 protected:
  bool GetQuoteRows(std::vector<int>& stockIndexes, int& firstRow, int& selectedRow) override;

 private:
  CSplitter root_;
  CQuoteTable table_;
  int year_;
  int pageTurnSeconds_ = 0;
  bool classChosen_ = false;
};
