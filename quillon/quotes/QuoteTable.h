// The grid of the quote list: one row per stock, one column per quote,
// finance or earnings figure. Rows are handed over as texts in a fixed data
// order (QuoteDataCaptions) that does not follow the display order, which
// Table.ini may change per list type.
#pragma once

#include "quillon/market/model/StockList.h"
#include "quillon/market/settings/UserStocks.h"
#include "quillon/objects/FrameIds.h"
#include "quillon/objects/Table.h"
#include "quillon/quotes/QuoteRowTexts.h"
#include "quillon/quotes/QuoteTableOwner.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CTabObjEx;
class MarketTable;
class QMenu;

// Keys of the category tabs: blocks, industries, the user's own blocks.
inline constexpr std::uint8_t kBlockMarketKey = 128;
inline constexpr std::uint8_t kIndustryKey = 129;
inline constexpr std::uint8_t kBlockListKey = 130;
inline constexpr std::uint8_t kUserBlockKey = 131;
// Commands of the quote list's context menu.
enum : unsigned {
  ID_QUOTE_EXPORT_EXCEL = 334,
  ID_QUOTE_BLOCK_SETTINGS = 32801,
  ID_QUOTE_STAT_ROW = 32909,
  ID_QUOTE_DELETE_USER_STOCK = 42001,
  ID_QUOTE_MARKET_FIRST = 2400,
  ID_QUOTE_MARKET_LAST = 3400,
};
// The band below and right of the grid that holds the tab strip and the
// scroll bars.
inline constexpr int kQuoteBand = 20;

class CQuoteTable : public CTable {
 public:
  // The one-second timer of the owner view that ends the flash of changed
  // cells.
  static constexpr unsigned kFlashTimer = 1001;

  // year: the local year that the earnings captions are built from.
  CQuoteTable(CObjectHost* owner, int year);
  ~CQuoteTable() override;

  // CTable.
  void GetSectionName(std::string& out, int page) const override;
  void OnColumnsLoaded() override;
  void InitColumns() override;
  void ReloadColors() override;
  void AddRow(RowTexts texts) override;
  int SetRow(int row, RowTexts texts) override;
  // Rows are found by code and market only.
  int SetRowByKey(std::string_view, RowTexts) override { return -1; }
  int SetRowByKeys(std::string_view key1, std::string_view key2, RowTexts texts) override;
  using CTable::AddRow;
  using CTable::SetRow;
  using CTable::SetRowByKey;
  // Cells and captions are drawn from their laid-out texts, kept while the
  // texts stay the same; only the rows inside the clip are drawn.
  void AutoSizeColumns(platform::Dc* dc) override;
  // The grid keeps the rectangle less the band at the right and bottom.
  void SetRect(const RECT* rect) override;
  // Places the tab strip and the scroll bars in the band, then the grid;
  // rows grow by CellHeight percent.
  void CalcLayout(platform::Dc* dc) override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
  void CalcVisibleRows() override;
  void InvalidateLayout() override;
  void InvalidateColumns() override;
  int OnKeyDown(unsigned key, unsigned flags) override;
  int OnLButtonDown(unsigned flags, int x, int y) override;
  int OnLButtonDblClk(unsigned flags, int x, int y) override;
  int OnRButtonDown(unsigned flags, int x, int y) override;
  void LineLeft() override { ScrollColumns(-1); }
  void LineRight() override { ScrollColumns(1); }
  void PageLeft() override { ScrollColumns(-4); }
  void PageRight() override { ScrollColumns(4); }
  // Scrollable columns leave the view at the left (count > 0) or come
  // back (count < 0); the number moved.
  int ScrollColumns(int count) override;
  void ScrollToColumn(const CGridColProp& column);
  void SetTopRow(int row) override;
  void ShowStatRow(bool show) override;
  void GetTitle(std::string& out) const override;
  void SetStock(StockEntry31) override {}
  // The cell sizes: config.ini [动态显示牌] of the owner's program folder.
  const char* GetCellSection() const override;
  std::string GetCellSettingsPath() const override;

  // Tabs: one per market of the directory and per category.
  void OnMarketInit();
  // Rebuilds the tab of a category (129, 130, 131) from its user list and,
  // when the shown list is of that category, fills it again.
  void SelectMarket(std::uint8_t key);
  // The market or category was rebuilt: the list fills again, keeping the
  // user's sort, rows in view and pick, when it shows one of its classes.
  void ReloadIfShown(std::uint8_t key);
  // Selects the tab and class named in config.ini [BoardSet].
  void RestoreBoard();
  CTabObjEx* GetTabs() const { return m_pTabs.get(); }
  // The wizard's ranking rows ".201\t最新排名" ... of the sortable columns
  // shown, in display order.
  void AddRankingKeys(const std::function<void(const std::string& code, const std::string& text)>& add) const;
  // Removes the selected row's stock from the shown user block; the row
  // goes only once the block's file no longer lists it. kNotListed also
  // when no row is selected.
  CUserStocks::RemoveResult DeleteFromUserStocks();
  // Finds the row of the code and market, puts it on top and selects it.
  bool SelectStock(const StockKey& key);
  // The stock of the selected row; false when none.
  bool GetSelectedStock(StockEntry31& out) const;
  // The highlighted stock and the row of the screen it stands on, taken
  // before the rows are filled or ordered anew, so that the highlight can
  // be put back on that stock: Enter opens the stock the user saw
  // highlighted, not whatever the row shows afterwards.
  struct HeldHighlight {
    StockKey key;
    int screenRow;
  };
  // What the user made of the rows: the sort, the rows in view, the
  // highlight's row of the screen and the stock picked since the sort was
  // asked. Taken before the list is filled again without the user asking
  // (its category's file arrived, its user block was edited elsewhere),
  // which would otherwise leave it unsorted at the top.
  struct HeldView {
    std::string sortCaption;  // empty: unsorted
    bool descending = false;
    int topRow = 0;
    int screenRow = 0;
    std::optional<HeldHighlight> picked;
  };
  HeldView HoldView() const;
  // Sorts the rows filled again as they were, asks the site again for the
  // sort's values (the list's quotes no longer hold them), and shows the
  // same rows with the picked stock still highlighted.
  void RestoreView(const HeldView& held);
  // The stocks of all rows in row order (rows without a stock left out),
  // the selected row current: the list an analysis view or the mini
  // window pages through.
  StockList GetRowList() const;
  // The context menu of the rows: the extensions for the selected row.
  void BuildContextMenu(QMenu& menu) const;
  // Replaces the quote of every stock of the list by the directory's.
  void ReloadQuotes();
  int GetCellHeightPercent() const { return m_nCellHeight; }

  // The row of one stock: row -1 with append adds a row; row -1 without
  // updates the row of the stock's code and market (nothing when none);
  // an existing row is replaced; any other row does nothing. True when a
  // row was added or a text or flash mark of the row changed.
  bool AddOneRow(const StockEntry31& stock, const QuoteRecord129& quote, bool append, int row, bool noHighlight);
  // The texts of an existing row; a cell that changed is marked to flash
  // unless noHighlight. -1 when there is no such row.
  int SetRowEx(bool noHighlight, int row, RowTexts texts);
  int SetRowByKeysEx(bool noHighlight, std::string_view code, std::string_view market, RowTexts texts);
  // The average figures of the stocks on screen, the statistics row's text.
  void CalcStatRow();
  const std::string& GetStatText() const { return m_strStatCaption; }
  bool IsColumnSortable(const CGridColProp& column) const { return IsQuoteCaptionSortable(column.GetCaption()); }
  static bool GetSortField(std::string_view caption, std::uint16_t& offset, std::uint16_t& width) {
    return GetQuoteSortField(caption, offset, width);
  }

  // Server sort and replies. The owner provides the list; without one the
  // table only sorts its rows.
  void SetListOwner(CQuoteTableOwner* owner) { m_pListOwner = owner; }
  // The key of the shown tab: a market id, or 128 and above for blocks,
  // industries and user blocks, whose sort goes by stock keys.
  void SetSelectedMarket(std::uint8_t market) { m_bySelectedMarket = market; }
  std::uint8_t GetSelectedMarket() const { return m_bySelectedMarket; }
  bool SortByColumn(CGridColProp* column) override;
  bool SortByCaption(std::string_view caption);
  // 1: by change descending; 0: by code ascending, then unsorted.
  void SetDefaultOrder(int order);
  // Handles realtime quotes (already stored in the list) and sort replies.
  void OnReply(const std::uint8_t* reply, std::size_t size) override;
  // One row per stock of the list, in list order.
  void LoadAllRows();
  // The rows on screen and one more formatted again; with highlight the
  // changed cells flash for about a second.
  void RefreshVisibleRows(bool noHighlight);
  void RefreshAllRows();
  void ClearFlash();
  // The list index of the stock a row shows; -1 for no such row.
  int GetStockIndex(int row) const;
  // The list indices of the rows on screen and one more.
  std::vector<int> GetVisibleStockIndices() const;
  const std::vector<std::uint8_t>& GetPendingMarketRequest() const { return m_PendingMarketRequest; }

  // The list type whose Table.ini section SaveColumns writes.
  void SetListType(int type) { m_nListType = type; }
  int GetSavePage() const override { return m_nListType; }
  // The slot index of the last realtime reply, for the volume ratio.
  void SetMinuteIndex(int index) { m_nMinuteIndex = index; }
  const std::array<std::string, 6>& GetEarningsCaptions() const { return m_EarningsCaptions; }
  CGridColProp* GetCodeColumn() const { return m_pCodeColumn; }
  CGridColProp* GetMarketColumn() const { return m_pMarketColumn; }
  CGridColProp* GetIndexColumn() const { return m_pIndexColumn; }
  CGridColProp* GetChangeColumn() const { return m_pChangeColumn; }

 private:
  void DefineColumns();
  // The tab of the market at position tab, from the market's classes.
  void AddMarketTabs(int tab, const MarketTable& market);
  void RegisterCategory(std::uint8_t key);
  void UpdateVScroll();
  void UpdateHScroll();
  void ReadCellSettings();
  void SendSortRequest(const CGridColProp& column);
  std::optional<HeldHighlight> HoldHighlight() const;
  // Puts the highlight on the held stock, at the same row of the screen
  // where the list allows it; nothing when the stock is no longer listed.
  void RestoreHighlight(const std::optional<HeldHighlight>& held);
  // Whether the pending market request asked about the class the list
  // shows now.
  bool PendingRequestFitsList() const;
  // The row of the stock; -1 when it is not listed.
  int FindStockRow(const StockKey& key) const;
  // First and end row of the rows on screen and one more.
  int VisibleEnd() const;
  // True when a text or a flash mark of the row changed.
  bool ApplyTexts(int row, RowTexts texts, bool withMark);
  // The width auto-sizing gives each column from the texts of the rows on
  // screen; 0 for a column not shown.
  std::vector<int> MeasureColumns();
  // True when a text of the rows on screen no longer fits its column. A
  // column that could narrow keeps its width until the next layout, so
  // that pushes do not make the columns jump.
  bool ColumnWidthsChanged();

  QuoteRowInput MakeInput(const StockEntry31& stock, const QuoteRecord129& quote, FinanceRecord120& finance,
                          ProfitRecord56& profit) const;

  std::array<std::string, 6> m_EarningsCaptions;
  std::array<std::string, kQuoteRowTexts> m_DataCaptions;
  std::vector<CGridColProp*> m_DataOrder;  // not owned: columns of m_Columns
  CGridColProp* m_pCodeColumn = nullptr;
  CGridColProp* m_pMarketColumn = nullptr;
  CGridColProp* m_pIndexColumn = nullptr;
  CGridColProp* m_pChangeColumn = nullptr;
  CQuoteTableOwner* m_pListOwner = nullptr;
  std::string m_strPendingSort;  // caption of the column whose values were asked for
  bool m_bKeepOrder = false;
  // The user moved the highlight (a click or a key on the rows) since the
  // last sort was asked: the sort's answer then keeps it on its stock,
  // where otherwise it stays on the top page the sort shows.
  bool pickedSinceSort_ = false;
  std::vector<std::uint8_t> m_PendingMarketRequest;
  std::uint8_t m_bySelectedMarket = 255;
  int m_nListType = -1;
  int m_nMinuteIndex = 0;
  std::unique_ptr<CTabObjEx> m_pTabs;
  bool m_bColumnsChanged = true;
  int m_nCellHeight = 20;  // config.ini [动态显示牌] CellHeight
  int m_nCellWidth = 6;    // config.ini [动态显示牌] CellWidth
};
