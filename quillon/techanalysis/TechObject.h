// One pane of the K-line technical panel: the K-line pane, an indicator
// pane or the date row. It draws the output buffer of its main curve (and,
// in the K-line pane, of an overlay curve) over its axis through its
// drawing layer, with markers, signals, the title and the cursor.
#pragma once

#include "quillon/intraday/ChartAxis.h"
#include "quillon/objects/BaseObject.h"
#include "quillon/techanalysis/KLineLayer.h"

#include <cstdint>
#include <functional>

class CTechAnalysisObj;

// Sent to the owner view when the K-line pane's layout was recomputed:
// wParam the first visible bar.
constexpr std::uint32_t WM_KLINE_FIRST_BAR = WM_USER + 113;

class CTechObject : public CBaseObject {
 public:
  CTechObject();

  // The curve drawn over [first, end); it builds its output buffer.
  void SetMainSource(CTechAnalysisObj* curve, int first, int end);
  void SetOverlaySource(CTechAnalysisObj* curve);
  void SetScaleValues(const IndicatorRecord234& record) { axis_.SetScaleValues(record); }
  // One flag byte a bar (null: no markers).
  void SetMarkerFlags(const uint8_t* flags) { markerFlags_ = flags; }
  uint32_t HitTestMarker(int x, int y, int& kind) const;
  void SetPeriod(uint8_t period) { period_ = period; }
  void SetBarCount(int count) { barCount_ = count; }
  // Strips 4 pixels high at the previous and current keyboard-cursor rows.
  void InvalidateCursorRows();
  // The range or the sources changed: lay out again before the next draw.
  void MarkLayout() { m_bNeedLayout = 1; }

  void CalcLayout(platform::Dc* dc) override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
  void SetStock(StockEntry31 stock) override;

  CChartAxis& Axis() { return axis_; }
  CKLineLayer& Layer() { return layer_; }
  TitleState& Title() { return title_; }
  CTechAnalysisObj* GetMainSource() const { return mainSource_; }
  CTechAnalysisObj* GetOverlaySource() const { return overlaySource_; }
  // The first record of the main source's output; null when it has none.
  bool GetMainRecord(IndicatorRecord234& record) const;
  int GetFirstBar() const { return firstBar_; }
  int GetEndBar() const { return endBar_; }

  // Set by the panel.
  int crossOn = 0;
  int crossX = 0;
  int crossY = 0;
  int cursorFollowsMouse = 0;
  int keyCursor = 0;
  int drawOverlay = 1;
  // Whether information markers are shown (the program's switch, read at
  // every draw); shown when not set.
  std::function<bool()> showInfoMarkers;

 private:
  TitleState title_;
  CKLineLayer layer_;
  bool InfoMarkersShown() const { return !showInfoMarkers || showInfoMarkers(); }

  CTechAnalysisObj* mainSource_ = nullptr;
  CTechAnalysisObj* overlaySource_ = nullptr;
  CChartAxis axis_;
  int firstBar_ = 0;
  int endBar_ = 0;
  int barCount_ = 0;
  const uint8_t* markerFlags_ = nullptr;
  uint8_t period_ = 1;
};
