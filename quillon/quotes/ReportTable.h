// One small ranking list of the comprehensive ranking screen: a plain grid
// with a title and a focus state. The screen keeps one list focused and
// gives it the keys; a click inside a list focuses it, a double click acts
// as Enter on its selected row.
#pragma once

#include "quillon/objects/Table.h"

#include <string>

class CReportTable : public CTable {
 public:
  // Title band, border, row selection and automatically sized columns.
  static constexpr unsigned kReportStyle = kTableTitle | kTableOutline | kTableSelect | kTableAutoSize;

  CReportTable(CObjectHost* owner, StockEntry31 stock);

  // Sets or clears the focus, repainting when it changed; gives the state
  // asked for.
  int SetFocused(bool focused);
  bool IsFocused() const { return (m_nStyle & kTableFocus) != 0; }
  // The first data column of the selected row; out is left alone when the
  // list is empty or has no selection.
  void GetSelectedCode(std::string& out) const;

  void ReloadColors() override;
  int OnLButtonDown(unsigned flags, int x, int y) override;
  int OnLButtonDblClk(unsigned flags, int x, int y) override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
};
