/*
 * Drives a drag in three steps that share dragging_, current_ and orientation_. A press records
 * the bar's own centre, each move clamps the pointer to the range and shifts only the guide, and
 * the release moves the bar and emits Moved. Create must run before the bar is used, because it
 * picks the orientation that decides which axis the other methods read. Without a parent there is
 * no guide, and a release neither moves the bar nor emits.
 */
#include "quillon/uikit/SplitterControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

#include "platform/qt/FindControl.h"

CSplitterControl::CSplitterControl(QWidget* parent) : QWidget(parent) {}

void CSplitterControl::Create(const QRect& rect, QWidget* parent, int id) {
  QRect place = rect;
  // A square counts as horizontal, since only a height strictly greater than the width makes the
  // bar vertical. The top left corner of the rectangle is kept and only the thickness is replaced.
  if (rect.height() > rect.width()) {
    orientation_ = kVertical;
    place.setWidth(kThickness);
  } else {
    orientation_ = kHorizontal;
    place.setHeight(kThickness);
  }
  // Reparenting comes first because the geometry is relative to the parent, and because setParent
  // hides the widget, which is why show() closes the method.
  setParent(parent);
  setGeometry(place);
  platform::SetControlId(this, id);
  setCursor(orientation_ == kVertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
  SetRangeAround(0, 0);
  show();
}

void CSplitterControl::SetRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
}

void CSplitterControl::SetRangeAround(int below, int above, int reference) {
  if (reference < 0) {
    const QPoint centre = mapToGlobal(rect().center());
    reference = orientation_ == kVertical ? centre.x() : centre.y();
  }
  SetRange(reference - below, reference + above);
}

int CSplitterControl::ClampedPosition(const QPoint& global) const {
  const QPoint local = parentWidget() ? parentWidget()->mapFromGlobal(global) : global;
  const int along = orientation_ == kVertical ? local.x() : local.y();
  // std::clamp needs its bounds in order, so the ends are sorted here and a reversed range works
  // too: with SetRange(300, 100) a pointer at 350 gives 300.
  return std::clamp(along, std::min(minimum_, maximum_), std::max(minimum_, maximum_));
}

void CSplitterControl::ShowGuide(int position) {
  if (!parentWidget()) return;
  if (!guide_) {
    // The guide is a child of the parent, not of the bar, because it travels outside the bar's own
    // rectangle. It is created on the first drag and then reused; the QPointer turns null if the
    // parent deletes it.
    guide_ = new QWidget(parentWidget());
    guide_->setAttribute(Qt::WA_TransparentForMouseEvents);
    guide_->setStyleSheet("background: rgb(200, 200, 200)");
  }
  const QRect bar = geometry();
  // Three pixels centred on the position: 102 covers 101 to 103.
  guide_->setGeometry(orientation_ == kVertical ? QRect(position - 1, bar.top(), 3, bar.height())
                                                : QRect(bar.left(), position - 1, bar.width(), 3));
  guide_->show();
  // Raised each time so that the panes beside the bar cannot cover it.
  guide_->raise();
}

void CSplitterControl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  // The drag starts from the centre of the bar, not from the pointer, so a press and release
  // without a move leaves the bar in place and reports 0. A bar 5 wide at x 100 has its centre at
  // 102, and 102 - 5 / 2 is 100 again.
  const QPoint centre = geometry().center();
  current_ = orientation_ == kVertical ? centre.x() : centre.y();
  dragStart_ = current_;
  ShowGuide(current_);
}

void CSplitterControl::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  current_ = ClampedPosition(event->globalPosition().toPoint());
  ShowGuide(current_);
}

void CSplitterControl::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) return;
  dragging_ = false;
  if (guide_) guide_->hide();
  QWidget* owner = parentWidget();
  if (!owner) return;
  // Centre the bar on the drop position along its axis.
  if (orientation_ == kVertical) {
    move(current_ - width() / 2, y());
  } else {
    move(x(), current_ - height() / 2);
  }
  // Emitted after the move, so a slot already sees the bar in its new place. A drag from 102 to
  // 150 puts the left edge at 148 and reports 48.
  emit Moved(platform::GetControlId(this), current_ - dragStart_);
}

void CSplitterControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  qDrawShadeRect(&painter, rect(), palette(), false, 1);
  painter.setPen(QColor(200, 200, 200));
  painter.setBrush(QColor(200, 220, 220));
  // The outline of drawRect reaches one pixel beyond the rectangle's size, so -2 keeps it inside
  // the shaded frame: in a bar 5 wide it covers pixels 1 to 3.
  painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

// A positive delta makes the window taller at either edge and a negative one makes it shorter; the
// opposite edge stays put. With edge 4, top 100, height 50 and delta 10 give top 90 and height 60.
// Other edge values leave the geometry as it was. The window must not be null.
void CSplitterControl::ChangeHeight(QWidget* window, int delta, int edge) {
  QRect place = window->geometry();
  if (edge == 3) place.setBottom(place.bottom() + delta);
  if (edge == 4) place.setTop(place.top() - delta);
  window->setGeometry(place);
}
