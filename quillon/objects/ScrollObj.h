// A scroll bar drawn as a windowless object for a target object: two
// 20-pixel arrow buttons, a track and a thumb. It scrolls nothing itself:
// arrows and track clicks call the target's line and page operations,
// dragging the thumb calls its ScrollByRatio, and the target sets range,
// page and position back. Holding the button on an arrow or the track
// repeats the action on a timer of the owner view.
#pragma once

#include "quillon/objects/BaseObject.h"

class CScrollObj : public CBaseObject {
 public:
  static constexpr int kArrowSize = 20;
  static constexpr int kMinThumb = 20;
  // Repeat timers on the owner view.
  static constexpr unsigned kArrowTimer = 0xFFFE;  // every 150 ms
  static constexpr unsigned kTrackTimer = 0xFFFD;  // every 300 ms
  static constexpr unsigned kThumbTimer = 0xFFFC;  // every 300 ms
  // Scheme colours: background, arrows and thumb, the same under the
  // pointer, arrow and thumb edges, outline.
  static constexpr int kSchemeColours[5] = {0, 57, 58, 59, 60};

  // Parts of the bar.
  enum Part { kNone = -1, kFirstArrow = 0, kSecondArrow = 1, kThumb = 2, kTrackBefore = 3, kTrackAfter = 4 };

  // orientation 1 vertical, 0 horizontal.
  CScrollObj(CObjectHost* owner, CBaseObject* target, int orientation);
  ~CScrollObj() override;

  int SetScrollInfo(int minimum, int maximum, int page, int position, bool redraw);
  // Limited to at most maximum - page, then to at least minimum.
  int SetScrollPos(int position, bool redraw);
  void SetScrollRange(int minimum, int maximum, bool redraw);
  // Negative pages are ignored; no larger than the range.
  void SetPageSize(int page);
  // The part under the point. With the left button it also (re)starts the
  // repeat timer of that part, whose ticks press the part under the cursor
  // again; a point outside the bar stops the timer.
  int PartFromPoint(bool leftButton, int x, int y);

  int GetPos() const { return m_nPos; }
  int GetPage() const { return m_nPage; }
  int GetMin() const { return m_nMin; }
  int GetMax() const { return m_nMax; }
  bool IsPressed() const { return m_bPressed != 0; }
  unsigned GetRepeatTimer() const { return m_nRepeatTimer; }
  const RECT& GetThumb() const { return m_rcThumb; }

  void SetOwner(CObjectHost* owner) override;
  void CalcLayout(platform::Dc* dc) override;
  void ReloadColors() override;
  int OnLButtonDown(unsigned flags, int x, int y) override;
  int OnLButtonUp(unsigned flags, int x, int y) override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
  void OnDrag(int x, int y) override;
  void OnEndDrag(int x, int y, bool commit) override;
  int OnMouseMove(unsigned flags, int x, int y) override;

 private:
  RECT FirstArrow() const;
  RECT SecondArrow() const;
  int TrackStart() const;
  int TrackEnd() const;
  void KillRepeatTimer();
  void OnRepeatTick(unsigned id);

  CBaseObject* m_pTarget;  // not owned; the object the bar scrolls
  int m_nOrientation;
  RECT m_rcThumb;
  COLORREF m_crColors[5] = {};  // of kSchemeColours
  int m_bOverFirst = 0, m_bOverSecond = 0, m_bOverThumb = 0;
  int m_bPressed = 0;
  int m_nPos = 0;
  int m_nPage = 0;
  int m_nMin = 0, m_nMax = 0;
  unsigned m_nRepeatTimer = 0;
};
