// The chip distribution drawn beside a stock's daily K-line: one line per
// 4-pixel row of the K-line pane's price axis, the period layers of modes 1
// and 2 as filled shapes, and the statistics below. The host attaches the
// pane's axis and the stock's bars (neither owned) and forwards the cursor
// and the bar count; the computation is CCyqModel's.
#pragma once

#include "quillon/intraday/CyqModel.h"
#include "quillon/objects/BaseObject.h"

#include <string>

class KLineBarSeries;

class CCyq : public CBaseObject {
 public:
  static constexpr int kIconSize = 16;
  static constexpr int kIconCount = 4;
  // Icons 0 to 2 choose the display mode; the last opens the options.
  static constexpr int kOptionsIcon = 3;

  // programFolder: where the [CYQ] settings are read.
  CCyq(CObjectHost* owner, StockEntry31 stock, std::string programFolder);

  void Attach(CChartAxis* axis, const KLineBarSeries* series);
  void SetCalculated(bool valid) { model_.SetValid(valid); }
  // Modes above 2 are ignored.
  void SetDisplayMode(int mode, bool redraw);
  void LoadSettings();
  // The modal options dialog; after OK the settings are read again and the
  // distribution recalculated and redrawn.
  void OpenOptions();
  void SetCursor(std::int32_t date, int y);
  void Accumulate(int n);
  void Refresh();
  void Recalculate();
  const CCyqModel& GetModel() const { return model_; }

  void CalcLayout(platform::Dc* dc) override;
  void ReloadColors() override;
  int OnLButtonDown(unsigned flags, int x, int y) override;
  int OnLButtonDblClk(unsigned flags, int x, int y) override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
  void OnReply(const std::uint8_t* packet, std::size_t length) override;
  void SetStock(StockEntry31 stock) override;

 private:
  ChipBars Bars() const;
  void DrawTexts(platform::Dc& dc);
  void DrawIcons(platform::Dc& dc);

  std::string programFolder_;
  CChartAxis* axis_ = nullptr;                // not owned
  const KLineBarSeries* series_ = nullptr;    // not owned
  CCyqModel model_;
  COLORREF textColour_ = 0;
  COLORREF lineColour_ = 0;
};
