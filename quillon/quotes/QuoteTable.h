// The grid of the quote list: one row per stock, one column per quote,
// finance or earnings figure. Rows are handed over as texts in a fixed data
// order (QuoteDataCaptions) that does not follow the display order, which
// Table.ini may change per list type.
#pragma once

#include "quillon/objects/Table.h"
#include "quillon/quotes/CellTextCache.h"
#include "quillon/quotes/QuoteRowTexts.h"
#include "quillon/quotes/QuoteTableOwner.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CQuoteTable : public CTable {
 public:
  // year: the local year that the earnings captions are built from.
  CQuoteTable(CObjectHost* owner, int year);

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
  void DrawCells(platform::Dc* dc, const RECT* clip) override;
  void DrawHeader(platform::Dc* dc, const RECT* clip) override;
  void DrawGridLines(platform::Dc* dc, const RECT* clip) override;
  void AutoSizeColumns(platform::Dc* dc) override;

  // The row of one stock: row -1 with append adds a row; row -1 without
  // updates the row of the stock's code and market (nothing when none);
  // an existing row is replaced; any other row does nothing. True when a
  // row was added or a text of the row changed.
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
  void SendSortRequest(const CGridColProp& column);
  // First and end row of the rows on screen and one more.
  int VisibleEnd() const;
  // True when a text of the row changed.
  bool ApplyTexts(int row, RowTexts texts, bool withMark);
  // The width auto-sizing gives each column from the texts of the rows on
  // screen; 0 for a column not shown.
  std::vector<int> MeasureColumns();
  // True when a text of the rows on screen no longer fits its column. A
  // column that could narrow keeps its width until the next layout, so
  // that pushes do not make the columns jump.
  bool ColumnWidthsChanged();
  // Marks the given rows (screen order) to be painted again.
  void InvalidateRows(const std::vector<int>& rows);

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
  std::vector<std::uint8_t> m_PendingMarketRequest;
  std::uint8_t m_bySelectedMarket = 255;
  int m_nListType = -1;
  int m_nMinuteIndex = 0;
  CCellTextCache m_CellCache;
};
