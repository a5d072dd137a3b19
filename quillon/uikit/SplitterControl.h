// A bar that a dialog puts between two panes to let the user resize them:
// vertical bars move left and right, horizontal ones up and down, within a
// range in the parent's coordinates. While dragged it shows a guide line;
// on release it moves itself to the drop position and tells its owner how
// far it moved (Moved), even when that is 0.
#pragma once

#include <QPointer>
#include <QWidget>

class CSplitterControl : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kVertical = 1;
  static constexpr int kHorizontal = 2;
  static constexpr int kThickness = 5;

  explicit CSplitterControl(QWidget* parent = nullptr);

  // Places the bar in the parent (a rectangle taller than wide makes a
  // vertical bar 5 pixels wide, otherwise a horizontal one 5 high) with
  // the id, and centres an empty range on it.
  void Create(const QRect& rect, QWidget* parent, int id);
  // The range in the parent's coordinates.
  void SetRange(int minimum, int maximum);
  // A range from `below` under to `above` over the reference; a negative
  // reference is the bar's own centre on the screen.
  void SetRangeAround(int below, int above, int reference = -1);
  int GetOrientation() const { return orientation_; }
  bool IsDragging() const { return dragging_; }
  // Moves the bottom (edge 3) or top (edge 4) of a sibling by delta.
  static void ChangeHeight(QWidget* window, int delta, int edge);

 signals:
  // The bar moved: its id and the signed distance along its axis.
  void Moved(int controlId, int delta);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Position along the axis in the parent's coordinates, clamped.
  int ClampedPosition(const QPoint& global) const;
  void ShowGuide(int position);

  bool dragging_ = false;
  int orientation_ = kVertical;
  int current_ = 0;
  int minimum_ = -1;
  int maximum_ = -1;
  int dragStart_ = 0;
  QPointer<QWidget> guide_;
};
