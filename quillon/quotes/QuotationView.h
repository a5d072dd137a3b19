// The quote list view ("动态显示牌"): the stocks of one class of a market in
// a quote table, refreshed by the frame's quote pushes, sorted through the
// quote server, and paged by a timer when asked to.
#pragma once

#include "quillon/objects/BaseView.h"
#include "quillon/objects/Splitter.h"
#include "quillon/quotes/QuoteTable.h"
#include "quillon/uikit/BaseUIOptDlg.h"
#include "quillon/uikit/OtherUIOptDlg.h"

#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The column set a class shows: 0 the two main index classes, 1 ordinary
// stocks, 2 kind bit 8, 3 kind bit 4, 4 other classes of market 3.
int ListTypeOfClass(int marketId, const StockClassEntry& entry);
// Captions a list type hides; the earnings captions are built for year.
std::vector<std::string> HiddenCaptions(int type, int year);
// The stocks of block index of a kept HQ_BLOCK_TABLE push: for each member
// (market id, class code) every stock of that class, under the block's
// name and class code. False when the push is shorter than its block
// count says, there is no such block, or its members reach past the
// member list.
bool AssembleBlock(const std::vector<std::uint8_t>& push, int index, const MarketDirectory& directory,
                   StockTable& out);

class CQuotationView : public CBaseView, public CQuoteTableOwner, public COtherUIOptOwner {
  Q_OBJECT

 public:
  static constexpr int kKind = kQuotationView;
  // The timer that turns the page.
  static constexpr unsigned kPageTimer = 10000;
  // The shortest automatic page-turn interval the options accept.
  static constexpr int kMinPageSeconds = 10;
  // Said when 设为首页 cannot write the shown board to config.ini.
  static constexpr const char* kHomePageFailedText = "首页设置保存失败!";

  explicit CQuotationView(MainFrameServices& frame, QWidget* parent = nullptr);
  ~CQuotationView() override;

  // Shows the class at flat item classIndex of the tab (the tab of the
  // market at that position of the directory); a negative tab takes the
  // item of the tab whose menu was opened. 0 when there is none.
  int SelectClass(int tab, int classIndex) override;
  // The tab's class as the view's list: a copy of the directory's table,
  // a user list read from its file; false without one.
  bool LoadStockList(int tab, int classIndex);
  // Builds the tabs once the directory has markets and shows the board of
  // the settings (or the first class with stocks) while the list is empty.
  int ReloadStocks() override;
  void GetCurStock(StockEntry31* out) override;
  bool OnCommand(unsigned id) override;
  platform::LRESULT WindowProc(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  // A keyboard-wizard ranking row "code\tcaption排名": sorts by the caption.
  bool SortByRankingText(const std::string& text);
  // Market menu command 2400 + n: the n-th class counted over the markets.
  bool OnMarketCommand(int n);
  void RestoreBoard() { table_.RestoreBoard(); }
  // Where the view finds the block push the frame keeps, for blocks whose
  // classes were not loaded when the push came.
  using BlockSource = std::function<const std::vector<std::uint8_t>&()>;
  void SetBlockSource(BlockSource source) { blockSource_ = std::move(source); }
  // The frame's directory, where the view registers the category
  // pseudo-markets of the user lists; without one they are left out.
  void SetListDirectory(MarketDirectory* directory) { listDirectory_ = directory; }
  // A keyboard-wizard row naming a class: that tab's item, its rows by
  // change descending (order 1) or by code (0).
  void ShowClassRow(int order, int tab, int subItem, int secondItem);
  // The option sheet "动态显示牌画面设置", once: a second call while it is
  // open does nothing.
  void OnProperties();
  COptPropSheet* GetOptionSheet() const { return sheet_.data(); }
  int GetMainIndex() const { return m_nMainIndex; }
  int GetClassIndex() const { return m_nClassIndex; }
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
  bool SetPageDownSeconds(int seconds) override;
  // The market tab strip takes the style and keeps it.
  bool SetTabStyle(bool secondStyle) override;
  // The stocks of the rows on screen and one more, for the subscription.
  void CollectVisibleStocks(StockTable& out) const;

  // CQuoteTableOwner.
  StockTable& GetListStocks() override { return m_Stocks; }
  void SendQuoteRequest(std::vector<std::uint8_t>& body) override;
  void RenewSubscription() override;
  bool IsReplayingReply() const override { return GetFrame().IsCachedReply(); }
  MarketDirectory* GetListDirectory() override { return listDirectory_; }
  std::string GetListFolder() override { return GetFrame().GetProgramFolder(); }
  void OnTabsBuilt() override;
  void ReloadShownList() override;
  void RefreshList() override;
  void OnVisibleRowsChanged() override;
  void OpenAnalysis(const StockEntry31& stock, const StockList& pages) override;
  void OpenF10(const StockEntry31& stock) override;
  bool AddToUserStocks(const StockEntry31& stock) override;
  void OpenMultiStock() override { OnMultiStock(); }
  void ShowMiniWindow(const StockEntry31& stock, const StockList& pages) override {
    GetFrame().ShowMiniWindow(pages, stock);
  }

  CQuoteTable& GetTable() { return table_; }
  const CQuoteTable& GetTable() const { return table_; }
  // Rows whose stock has a latest price.
  int GetPricedRows() const;

 signals:
  // A push showed at least one live price.
  void QuotesShown();

 protected:
  bool GetQuoteRows(std::vector<int>& stockIndexes, int& firstRow, int& selectedRow) override;
  CTabObjEx* GetMarketTabs() override { return table_.GetTabs(); }
  // The quote list stays: its close box does nothing.
  void closeEvent(QCloseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // The first class of a market that has stocks; 0 when none.
  int SelectFirstClassWithStocks();
  void OnSetHomePage();

  CSplitter root_;
  CQuoteTable table_;
  MarketDirectory* listDirectory_ = nullptr;
  int year_;
  int pageTurnSeconds_ = 0;
  int m_nMainIndex = -1;
  int m_nClassIndex = -1;
  QPointer<COptPropSheet> sheet_;
  // The list indices of the rows on screen when the view last subscribed.
  std::vector<int> subscribedRows_;
  BlockSource blockSource_;
};
