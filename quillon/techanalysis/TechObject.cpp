/*
 * Draws one pane from buffers that its curves have packed. Setting a source packs its buffer,
 * CalcLayout derives the axis range from it, and Draw paints from the same buffer through the
 * layer. The pane holds plain pointers to the curves and the marker flags and frees none of them,
 * so they must outlive their use here. A new source or range also needs MarkLayout, because the
 * setters do not request a layout.
 */
#include "quillon/techanalysis/TechObject.h"

#include "platform/qt/Gdi.h"
#include "platform/qt/MessageWindow.h"
#include "quillon/techanalysis/TechAnalysisObj.h"
#include "quillon/uikit/FontColor.h"

CTechObject::CTechObject() : CBaseObject(nullptr, nullptr), layer_(&title_) {
  axis_.rightMargin = 12;
  // Handed over in the body because axis_ is declared after layer_ and is constructed later.
  layer_.SetAxis(&axis_);
}

void CTechObject::SetMainSource(CTechAnalysisObj* curve, int first, int end) {
  mainSource_ = curve;
  firstBar_ = first;
  endBar_ = end;
  // Packs the values as they are now; results calculated later need another build to show.
  if (curve) curve->BuildOutputBuffer();
}

void CTechObject::SetOverlaySource(CTechAnalysisObj* curve) {
  overlaySource_ = curve;
  if (curve) curve->BuildOutputBuffer();
}

uint32_t CTechObject::HitTestMarker(int x, int y, int& kind) const {
  // Uses the same flags and switch as Draw, so the hit test goes by what is shown.
  return layer_.HitTestMarker(markerFlags_, x, y, InfoMarkersShown(), kind);
}

// Reads the curve's records, not its packed output, so it works without bars. On false the record
// is left untouched.
bool CTechObject::GetMainRecord(IndicatorRecord234& record) const {
  if (mainSource_ == nullptr || mainSource_->GetRecords().empty()) return false;
  record = mainSource_->GetRecords().front();
  return true;
}

void CTechObject::InvalidateCursorRows() {
  const RECT& plot = axis_.GetPlotRect();
  // Both rows are needed: one to erase the old line, one to draw the new. A cursor at y 100
  // invalidates 98 up to 102.
  for (int y : {layer_.prevCursorY, layer_.cursorY}) {
    if (y < plot.top || y >= plot.bottom) continue;
    const RECT strip{axis_.outer.left, y - 2, axis_.outer.right, y + 2};
    InvalidateArea(&strip, false);
  }
}

void CTechObject::CalcLayout(platform::Dc* dc) {
  CBaseObject::CalcLayout(dc);
  const IndicatorOutput main(mainSource_ ? mainSource_->GetOutput() : nullptr);
  if (main) {
    layer_.SetRange(main, firstBar_, endBar_);
    const std::vector<float>& scale = axis_.GetScaleValues();
    // Fixed scale values replace the range just set: 20, 50, 80 give an axis from 20 to 80, so
    // they must be in ascending order.
    if (!scale.empty() && main.Records() > 0 && main.Record(0).scaleCount > 0) {
      axis_.maxValue = scale.back();
      axis_.minValue = scale.front();
    }
  }
  const IndicatorOutput overlay(overlaySource_ ? overlaySource_->GetOutput() : nullptr);
  if (overlay) layer_.SetRange(overlay, firstBar_, endBar_);
  IndicatorRecord234 record;
  if (m_pOwner && GetMainRecord(record) && record.lineKinds[0] == kLineKindKLine)
    platform::SendMessage(m_pOwner->GetSafeHwnd(), WM_KLINE_FIRST_BAR, static_cast<platform::WPARAM>(firstBar_), 0);
}

void CTechObject::Draw(platform::Dc* dc, const RECT* clip) {
  if (barCount_ < 1 || dc == nullptr || !layer_.Prepare(&axis_)) return;
  CBaseObject::Draw(dc, clip);
  // The pane draws with its window's colours and fonts.
  layer_.SetScheme(GetScheme());
  dc->FillSolidRect(m_rect, SchemeColor(0));
  layer_.SetStock(&m_Stock);
  layer_.SetPeriod(period_);
  // A keyboard cursor stays where it is. Otherwise the mouse decides, or the last visible bar:
  // endBar_ is exclusive, so 100 means bar 99.
  if (!keyCursor) {
    if (cursorFollowsMouse) {
      layer_.SetCursorFromX(crossX);
    } else {
      layer_.cursorBar = endBar_ - 1;
    }
  }
  // The layer shares this title, so text from the previous draw is dropped first.
  title_.text.clear();
  const RECT area = clip ? *clip : m_rect;
  const IndicatorOutput overlay(overlaySource_ ? overlaySource_->GetOutput() : nullptr);
  // Drawn before the main curve, which therefore lies on top.
  if (overlay && drawOverlay) layer_.DrawObjects(*dc, overlay, area);
  const IndicatorOutput main(mainSource_ ? mainSource_->GetOutput() : nullptr);
  if (main) {
    layer_.DrawMarkers(*dc, markerFlags_, InfoMarkersShown());
    layer_.DrawObjects(*dc, main, area);
    if (!mainSource_->GetTradeFormula().empty()) {
      layer_.DrawSignals(*dc, mainSource_->GetBuyBars(), kSignalBuy, main);
      layer_.DrawSignals(*dc, mainSource_->GetSellBars(), kSignalSell, main);
    }
    if (!mainSource_->GetColorFormula().empty())
      layer_.DrawSignals(*dc, mainSource_->GetColorBars(), kSignalColorKLine, main);
  }
  const RECT& plot = axis_.GetPlotRect();
  // The value needs the pointer inside the plot; the date needs only its x there.
  if (crossOn) {
    if (plot.Contains(crossX, crossY)) layer_.DrawCursorValue(*dc, crossY);
    if (crossX > plot.left && crossX < plot.right) layer_.DrawCursorDate(*dc, crossX);
  }
  if (keyCursor) layer_.DrawCursorLine(*dc);
}

void CTechObject::SetStock(StockEntry31 stock) {
  CBaseObject::SetStock(stock);
  markerFlags_ = nullptr;
  axis_.Clear();
  firstBar_ = endBar_ = 0;
  // Makes Draw return at once until a new bar count is set.
  barCount_ = 0;
  mainSource_ = nullptr;
}
