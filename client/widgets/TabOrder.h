// The order in which Tab and Shift+Tab move the focus over a page: its
// boxes first (edits, combo and spin boxes), top to bottom and, within a
// row, left to right; then its buttons and check boxes in the same order;
// then the rest (lists, tab bars). The order is read from where the
// widgets stand when the key comes, so a box created late, or shown or
// enabled once an answer arrived, takes its place by its position and not
// by when it was made; hidden, disabled and no-focus widgets are passed by.
// The focus wraps around within the page, as in a dialog.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

class QWidget;

namespace widgets {

// One place the focus can stop at, in the page's coordinates.
struct TabStop {
  int rank;  // 0 box, 1 button, 2 anything else
  int top;
  int bottom;
  int left;
};

// The indices of the stops in Tab order. Stops of one rank form rows: a
// stop whose vertical middle lies within the first stop of a row is in
// that row, so a caption-high box beside a taller one is not put on a
// line of its own by a pixel or two.
std::vector<size_t> TabOrder(std::span<const TabStop> stops);

// The widget of `page` that Tab (forward) or Shift+Tab moves the focus to
// from `current`; the first (or last) stop when `current` is none of the
// page's stops. Null when the page has no stop.
QWidget* NextTabStop(QWidget& page, const QWidget* current, bool forward);

}  // namespace widgets
