// The palette that a colour picker button drops down: 40 colour cells, an
// automatic box above them and a box for any other colour below. It follows
// the pointer and the arrow keys, tells its button of every colour passed
// over, and ends on a click, Enter, Space or Escape; the box for other
// colours opens the colour dialog. It deletes itself when it ends.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include "platform/GdiTypes.h"
#include "quillon/uikit/ColourPalette.h"

// What a popup tells the button that opened it.
class ColourPopupOwner {
 public:
  virtual ~ColourPopupOwner() = default;
  virtual void OnPopupSelChange(COLORREF colour) = 0;
  virtual void OnPopupSelEndOk(COLORREF colour) = 0;
  virtual void OnPopupSelEndCancel(COLORREF colour) = 0;
};

// Keeps a popup of `window` (screen coordinates) on the screen: left when
// it passes the right edge, right when it starts left of it, and above the
// button (up by its own height and the button's) when it passes the bottom.
QRect KeepPopupOnScreen(QRect window, const QRect& screen, int buttonHeight);

class CColourPopup : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMargin = 2;  // the system's edge width
  static constexpr int kCellSize = 18;

  // Opens at a screen point below a button `buttonHeight` high.
  CColourPopup(QPoint screenPos, int buttonHeight, COLORREF colour, ColourPopupOwner* button,
               const QString& defaultText, const QString& customText);

  int GetHotIndex() const { return hot_; }
  int GetChosenIndex() const { return chosen_; }
  COLORREF GetChosenColour() const { return chosenColour_; }
  // Client rectangles of a cell and of the two boxes (empty when absent).
  QRect CellRect(int index) const;
  QRect DefaultBoxRect() const { return defaultBox_; }
  QRect CustomBoxRect() const { return customBox_; }
  // The button that opened the popup is going away: the popup closes
  // without telling it.
  void Abandon();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void Layout(QPoint screenPos, int buttonHeight);
  int EntryAt(const QPoint& point) const;
  void ChangeSelection(int index);
  void EndSelection(bool ok);
  void DrawEntry(QPainter& painter, int index);
  void DrawBox(QPainter& painter, const QRect& box, int index, const QString& text);

  ColourPalette palette_;
  ColourPopupOwner* button_;
  QString defaultText_;
  QString customText_;
  QFont font_;
  QRect defaultBox_;
  QRect customBox_;
  int hot_ = ColourPalette::kNone;
  int chosen_ = ColourPalette::kNone;
  COLORREF initialColour_;
  COLORREF chosenColour_;
  bool ending_ = false;
};
