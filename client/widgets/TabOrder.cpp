#include "client/widgets/TabOrder.h"

#include <algorithm>
#include <numeric>
#include <tuple>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace widgets {
namespace {

int RankOf(const QWidget& widget) {
  if (qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QComboBox*>(&widget) ||
      qobject_cast<const QAbstractSpinBox*>(&widget) || qobject_cast<const QTextEdit*>(&widget) ||
      qobject_cast<const QPlainTextEdit*>(&widget)) {
    return 0;
  }
  return qobject_cast<const QAbstractButton*>(&widget) ? 1 : 2;
}

// A widget Tab stops at: shown, enabled, taking the focus by Tab, of the
// page's own window, and not handing its focus to another (the edit field
// of a combo box stands behind the box).
bool IsStop(const QWidget& page, const QWidget& widget) {
  return widget.window() == page.window() && widget.isVisible() && widget.isEnabled() &&
         (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget.focusProxy() == nullptr;
}

}  // namespace

std::vector<size_t> TabOrder(std::span<const TabStop> stops) {
  std::vector<size_t> order(stops.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return std::tie(stops[a].rank, stops[a].top) < std::tie(stops[b].rank, stops[b].top);
  });
  // Each row is sorted left to right; a row begins at the first stop of a
  // rank, or at a stop whose middle lies below the row's first stop.
  auto row = order.begin();
  while (row != order.end()) {
    const TabStop& first = stops[*row];
    const auto end = std::find_if(row + 1, order.end(), [&](size_t index) {
      const TabStop& stop = stops[index];
      return stop.rank != first.rank || (stop.top + stop.bottom) / 2 >= first.bottom;
    });
    std::stable_sort(row, end, [&](size_t a, size_t b) { return stops[a].left < stops[b].left; });
    row = end;
  }
  return order;
}

QWidget* NextTabStop(QWidget& page, const QWidget* current, bool forward) {
  std::vector<QWidget*> widgets;
  std::vector<TabStop> stops;
  for (QWidget* widget : page.findChildren<QWidget*>()) {
    if (!IsStop(page, *widget)) continue;
    const QRect place(widget->mapTo(&page, QPoint(0, 0)), widget->size());
    widgets.push_back(widget);
    stops.push_back({RankOf(*widget), place.top(), place.bottom() + 1, place.left()});
  }
  if (widgets.empty()) return nullptr;
  std::vector<QWidget*> ordered;
  for (size_t index : TabOrder(stops)) ordered.push_back(widgets[index]);
  // The stop that holds the focus, itself or through a part of it.
  const auto at = std::find_if(ordered.begin(), ordered.end(), [&](QWidget* stop) {
    return current != nullptr && (stop == current || stop->isAncestorOf(current));
  });
  if (at == ordered.end()) return forward ? ordered.front() : ordered.back();
  const size_t place = static_cast<size_t>(at - ordered.begin());
  const size_t count = ordered.size();
  return ordered[forward ? (place + 1) % count : (place + count - 1) % count];
}

}  // namespace widgets
