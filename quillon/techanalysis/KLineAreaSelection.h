// The area a left-button drag selects over a K-line chart's bars for the
// area statistics: it starts at the bar under the press, its far corner
// follows the mouse inside the plot it started in, and a release over the
// same pane ends it at the bar under the release, its ends ordered left to
// right. The panel snaps x to the bars; this class keeps the band.
#pragma once

#include "platform/GdiTypes.h"

class CKLineAreaSelection {
 public:
  // A press in `pane` at `point`; barX: the x of the bar under it.
  void Begin(int pane, POINT point, int barX);
  // The far corner follows the mouse, kept inside the plot; false while no
  // drag runs.
  bool Drag(POINT point, const RECT& plot);
  // A release over `pane` (-1: over none) at `point`; barX: the x of the
  // bar under it. True when the drag ended in the pane it started in; the
  // band then runs left to right. Any release ends the drag.
  bool Finish(int pane, POINT point, int barX);

  // The pane a running drag started in, -1 when none runs.
  int GetPane() const { return pane_; }
  // The band of a running drag; false when none runs or it has no size.
  bool GetBand(POINT& start, POINT& end) const;
  // The ends of the last band, left first once a drag finished.
  POINT GetStart() const { return start_; }
  POINT GetEnd() const { return end_; }

 private:
  int pane_ = -1;
  POINT start_{};
  POINT end_{};
};
