// A grid table for long, narrow lists (ticks, minutes, price levels): its
// rows wrap into blocks that stand side by side, each repeating the columns
// and the header. The first block holds the rows from the top row on, the
// next continues where it ended, across the table's width; scrolling moves
// by whole blocks and the horizontal scroll bar below the table shows the
// position among all blocks.
#pragma once

#include "quillon/objects/Table.h"

// Sections of config.ini with the cell-size settings of the detail tables.
inline constexpr const char* kPriceDetailSection = "分时分价明细表";
inline constexpr const char* kTraceDetailSection = "分时成交明细表";
inline constexpr const char* kKLinePriceDetailSection = "K线分价明细表";
inline constexpr const char* kKLineDetailSection = "K线成交明细表";

// Commands of the table's context menu, handled by the owner view.
enum : unsigned { kCmdTableProperties = 32939, kCmdTableExport = 32947 };

class CMultiTable : public CTable {
 public:
  static constexpr int kScrollBarHeight = 20;

  CMultiTable(CObjectHost* owner, StockEntry31 stock);

  // Moves the top row back by whole blocks; a negative count moves forward.
  virtual void ScrollBlocks(int blocks);
  // From the first column's left edge to the last column's right edge,
  // across the header band; empty without columns.
  void GetBlockRect(RECT& out) const;

  void ReloadColors() override;
  void SetRect(const RECT* rect) override;
  void CalcLayout(platform::Dc* dc) override;
  void CalcVisibleRows() override;
  void SetTopRow(int row) override;
  // The last row in the last block shown whole, so that a block the right
  // edge cuts never holds the newest rows.
  void ScrollToBottom() override;
  void MoveSelection(int delta) override;
  void LineRight() override;
  void LineLeft() override;
  void PageRight() override;
  void PageLeft() override;
  void ScrollByRatio(int vertical, double ratio, int vertical2) override;
  int OnKeyDown(unsigned key, unsigned flags) override;
  int OnLButtonDown(unsigned flags, int x, int y) override;
  int OnRButtonDown(unsigned flags, int x, int y) override;
  void DrawBorder(platform::Dc* dc, const RECT* clip) override;
  void DrawHeader(platform::Dc* dc, const RECT* clip) override;
  void DrawSelection(platform::Dc* dc, const RECT* clip) override;
  void DrawGridLines(platform::Dc* dc, const RECT* clip) override;
  void DrawCells(platform::Dc* dc, const RECT* clip) override;
  void AutoSizeColumns(platform::Dc* dc) override;
  void LayoutColumns(platform::Dc* dc) override;

  // Whether the user moved the page or the highlight (a navigation key,
  // the scroll bar, a click on a row) since the table was last told to
  // forget it; a table that fills itself again may keep that page.
  bool IsPageChosen() const { return m_bPageChosen; }
  void ForgetChosenPage() { m_bPageChosen = false; }
  // The last row in the last whole block, and until the user moved the
  // page, highlighted; nothing before the table is laid out.
  void ScrollToNewest();

  int GetTotalBlocks() const { return m_nTotalBlocks; }
  int GetBlocksShown() const { return m_nBlocksShown; }
  int GetRowsPerBlock() const { return m_nRowsPerBlock; }
  const RECT& GetBlockExtent() const { return m_rcBlock; }

 protected:
  // For a table whose newest rows come last: until the user moves the page
  // or sorts the rows, every layout shows the newest row whole and
  // highlighted, as the widths and the blocks that decide where it stands
  // are known only then (an answer may fill the table before its first
  // layout, or widen the columns at the next one).
  void FollowNewestRows() { followsNewest_ = true; }
  // The cell sizes of the table's section; a table without one uses the
  // defaults.
  int ReadCellHeight() const;
  int ReadCellWidth() const;

 private:
  int BlockWidth() const;
  // Whole blocks that fit into the table's width.
  int WholeBlocks() const;
  // Blocks across the table's width, the last possibly cut.
  int BlocksAcross() const;
  // The rows of the whole blocks, at least one block: what a page key
  // moves, so that no row of a block the right edge cuts is paged past.
  int PageRows() const;
  // Rows drawn in shown block i.
  int RowsOfBlock(int i) const;
  // ScrollToNewest while the table follows its newest rows; true when the
  // top row moved.
  bool FollowNewest();

  int m_nTotalBlocks = 0;
  int m_nBlocksShown = 0;
  int m_nRowsPerBlock = 0;
  bool m_bPageChosen = false;
  bool followsNewest_ = false;
};
