// The comprehensive ranking screen's content: nine ranking lists in a 3 by
// 3 grid over a strip of market and block tabs. It asks the quote server
// for the nine lists of the chosen class or block, fills the lists from the
// reply and moves the keyboard focus between them.
#pragma once

#include "quillon/objects/BaseObject.h"
#include "quillon/objects/Splitter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CReportTable;
class CTabObjEx;
class StockTable;
class MainFrameServices;

// The text of a ranked value in list `list`: the percent lists show the
// fraction times 100 with sign and "%", the volume ratio list the value
// with sign, the turnover list ten-thousands with two decimals.
std::string RankValueText(int list, float value);

class CSumSort : public CBaseObject {
 public:
  static constexpr int kGrid = 3;
  static constexpr int kLists = kGrid * kGrid;
  static constexpr int kTabHeight = 20;
  // Ticks of the view's one-second timer between two refreshes.
  static constexpr int kRefreshTicks = 20;

  // Adds the lists and the tab strip to the host view, which must outlive
  // this object; `rows` is the number of entries each list asks for.
  CSumSort(CObjectHost* owner, MainFrameServices& frame, const StockEntry31& stock, int rows);
  ~CSumSort() override;

  // Selects the tab and item of a market's class, which ends in the view's
  // SelectClass; false when the directory has no such class.
  bool SelectByStockKey(std::uint8_t market, std::uint8_t classCode);
  // The focused list, or null.
  CReportTable* GetActiveTable() const;
  // The stock name on the selected row of the focused list; empty when no
  // row is selected.
  std::string GetSelectedName() const;
  void UpdateActiveIndex();
  void LayoutTables(const RECT& client);
  // The focus move between lists (Tab, Ctrl with the arrows); 0 for keys
  // it does not take.
  int OnKeyDown(unsigned key, unsigned flags) override;

  void OnReply(const std::uint8_t* packet, std::size_t length) override;
  void OnTimer(unsigned id) override;
  void LineDown() override;
  void LineUp() override;
  void RequestData(bool useCache) override;

  CSplitter* GetGrid() { return &grid_; }
  CTabObjEx* GetTabs() const { return tabs_.get(); }
  CReportTable* GetList(int index) const { return lists_[static_cast<std::size_t>(index)].get(); }
  int GetActiveIndex() const { return active_; }
  int GetRows() const { return rows_; }

 private:
  void CreateTables(CObjectHost* owner);
  void BuildMarketTabs();
  void CreateLayout();
  // The current tab's key byte; false without a tab.
  bool CurrentTabKey(std::uint8_t& key) const;
  void ReadMarketReply(const std::uint8_t* packet, std::size_t length);
  void ReadBlockReply(const std::uint8_t* packet, std::size_t length);
  // Adds the ranked stock to list k when the class table holds its code.
  void AddRankRow(int list, const StockTable& table, const char code[6], float price, float value);

  MainFrameServices& frame_;
  std::unique_ptr<CTabObjEx> tabs_;
  std::array<CSplitter, kGrid> rowSplitters_;
  CSplitter grid_;
  int rows_;
  std::array<std::unique_ptr<CReportTable>, kLists> lists_;
  int active_ = 0;
};
