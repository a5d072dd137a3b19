// The cell-size page "行高度和列宽度设置": two sliders that make a table's
// rows higher and its columns wider, each by 0 to 100 percent. A change
// lays the table out again at once and is stored in config.ini under the
// section of the table's kind; a table without one is laid out again but
// nothing is stored.
#pragma once

#include "quillon/objects/TablePage.h"

class QSlider;

class CSetCellRectDlg : public CTablePage {
  Q_OBJECT

 public:
  enum { IDD = 242, IDC_ROW_HEIGHT = 1154, IDC_COLUMN_WIDTH = 1155 };
  // The page's title in its sheet.
  static constexpr const char* kTitle = "行高度和列宽度设置";
  // Slider notifications that store the position: a page step either way
  // and the dragged thumb. Arrow keys and the thumb's release store none.
  enum { SB_PAGELEFT = 2, SB_PAGERIGHT = 3, SB_THUMBTRACK = 5 };

  CSetCellRectDlg(CFontColor& scheme, CTable* table, QWidget* view, QWidget* parent = nullptr);

  // Places the sliders at the stored sizes (20 and 0 when none is stored).
  void OnInitDialog() override;
  // A slider moved: code is its notification, position its new place.
  void OnHScroll(int code, int position, QSlider* slider);

  int GetRowHeight() const { return rowHeight_; }
  int GetColumnWidth() const { return columnWidth_; }
  QSlider* GetRowHeightSlider() const { return rowHeightSlider_; }
  QSlider* GetColumnWidthSlider() const { return columnWidthSlider_; }

 private:
  QSlider* rowHeightSlider_;    // owned by the page's widget tree
  QSlider* columnWidthSlider_;  // owned by the page's widget tree
  int rowHeight_ = 0;
  int columnWidth_ = 0;
  // A size that could not be stored is said once a page: a slider sends
  // its moves one after another while it is dragged.
  bool toldNotStored_ = false;
};
