// A drawing tool over the K-line panes: two anchors of a bar date and a
// value, the kind of the pane it lives in and the period it was drawn in.
// It converts its anchors to client pixels through the pane's axis each
// time it is drawn or hit, so it follows scrolling and zooming. The tool
// kinds derive from it and add their geometry.
#pragma once

#include "quillon/techanalysis/PaintFile.h"
#include "quillon/techanalysis/PaintHost.h"

#include <cstdint>
#include <string>

class KLineBarSeries;
class QPainter;

struct PaintAnchor {
  int32_t date = 0;
  double value = 0;
  friend bool operator==(const PaintAnchor&, const PaintAnchor&) = default;
};

// Draw flags: bit 0 rubber band (no texts), bits 1, 2, 3 the first
// anchor, the second anchor, or the whole tool is being dragged.
enum : int { kDrawRubber = 1, kDrawDragFirst = 2, kDrawDragSecond = 4, kDrawDragAll = 8 };
// Hit codes.
enum : int { kHitNone = 0, kHitBody = 1, kHitFirst = 2, kHitSecond = 3 };
inline constexpr uint16_t kKLinePaneKind = 0x1001;
inline constexpr unsigned kMkControl = 0x0008;

class CBasePaint {
 public:
  CBasePaint(CPaintHost* host, const KLineBarSeries* series, int type, uint16_t paneKind, uint8_t period,
             COLORREF colour);
  virtual ~CBasePaint() = default;
  CBasePaint(const CBasePaint&) = delete;
  CBasePaint& operator=(const CBasePaint&) = delete;

  virtual void Draw(QPainter& painter, int flags);
  virtual int HitTest(POINT point);
  virtual bool BeginEdit(unsigned flags, POINT point);
  // One mouse step of a drag of the body or of an anchor; dragStart is the
  // anchor the body move counts from, moved along when the tool moved.
  void OnDragStep(unsigned flags, POINT point, int hit, PaintAnchor& dragStart);
  // The second anchor follows the mouse while the tool is placed.
  virtual void XorMove(POINT from, POINT to);
  virtual bool SetPoint1(POINT point);
  virtual bool SetPoint2(POINT point);
  // Shifts both anchors by the bars and value from start to now; false
  // when either would leave the bars (nothing changes then) or nothing
  // moved.
  virtual bool MoveBy(const PaintAnchor& now, const PaintAnchor& start);
  virtual bool IsValid();
  virtual std::string GetText() const { return {}; }
  virtual void SetText(const std::string&) {}

  bool ScreenToAnchor(POINT point, PaintAnchor& anchor) const;
  bool AnchorToScreen(const PaintAnchor& anchor, POINT& point) const;
  bool GetScreenPoints(POINT& p1, POINT& p2) const;
  // Moves the point onto the high or low of the bar under it when one lies
  // within 10 pixels.
  bool SnapToBar(POINT& point) const;
  double GetValueTolerance() const;

  PaintEntry ToEntry() const;
  // Takes anchors, type, period and colours of a stored record.
  void FromRecord(const PaintRecord39& record);

  int GetType() const { return type_; }
  uint16_t GetPaneKind() const { return paneKind_; }
  uint8_t GetPeriod() const { return period_; }
  bool IsSelected() const { return selected_; }
  void SetSelected(bool on) { selected_ = on; }
  COLORREF GetColour() const { return colour_; }
  const PaintAnchor& GetAnchor1() const { return anchor1_; }
  const PaintAnchor& GetAnchor2() const { return anchor2_; }
  CPaintAxis* GetAxis() const;

 protected:
  RECT Plot() const;
  // Both anchors on screen and not the same point.
  bool DistinctPoints(POINT& p1, POINT& p2) const;
  // 2 or 3 when the point lies in an anchor's handle square, else 0.
  static int HandleHit(POINT point, POINT p1, POINT p2);
  void DrawHandles(QPainter& painter) const;
  void DrawAngleLabel(QPainter& painter, POINT p1, POINT p2) const;
  int32_t BarTimeAfter(int32_t date, int n) const;
  int CountBars(int32_t a, int32_t b) const;
  int BarIndex(int32_t date) const;
  CPaintHost* Host() const { return host_; }
  // The view's colours and fonts.
  CFontColor& Scheme() const { return host_->GetPaintScheme(); }
  const KLineBarSeries* Series() const { return series_; }

  PaintAnchor anchor1_;
  PaintAnchor anchor2_;
  COLORREF colour_;
  COLORREF handleColour_ = 0x00FFFFFF;

 private:
  CPaintHost* host_;
  const KLineBarSeries* series_;
  int type_;
  uint16_t paneKind_;
  uint8_t period_;
  bool selected_ = true;
};

// The handle square of a point: (x - 2, y - 2) to (x + 2, y + 2).
RECT HandleRect(POINT point);
