/*
 * Shows the palette in a popup window that deletes itself on closing, and reports to the button
 * that opened it. Pointer moves and arrow keys go through ChangeSelection, which highlights an
 * entry and previews its colour; a release, a deciding key or a close leads to EndSelection, which
 * settles the colour, tells the button and closes the window. hot_ follows the pointer and keys,
 * while chosen_ stays on the entry of the opening colour.
 */
#include "quillon/uikit/ColourPopup.h"

#include <QApplication>
#include <QColorDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <qdrawutil.h>

#include <algorithm>

#include "platform/qt/Gdi.h"

QRect KeepPopupOnScreen(QRect window, const QRect& screen, int buttonHeight) {
  // QRect::right() is left + width - 1, so the + 1 puts the window's last column exactly on the
  // screen's. The left edge is tested second and wins when the window is wider than the screen.
  if (window.right() > screen.right()) window.moveLeft(screen.right() + 1 - window.width());
  if (window.left() < screen.left()) window.moveLeft(screen.left());
  if (window.bottom() > screen.bottom()) window.translate(0, -(window.height() + buttonHeight));
  return window;
}

CColourPopup::CColourPopup(QPoint screenPos, int buttonHeight, COLORREF colour, ColourPopupOwner* button,
                           const QString& defaultText, const QString& customText)
    : QWidget(nullptr, Qt::Popup),
      palette_(!defaultText.isEmpty(), !customText.isEmpty()),
      button_(button),
      defaultText_(defaultText),
      customText_(customText),
      font_(QApplication::font("QMessageBox")),
      initialColour_(colour),
      chosenColour_(colour) {
  setAttribute(Qt::WA_DeleteOnClose);
  setMouseTracking(true);
  Layout(screenPos, buttonHeight);
  chosen_ = palette_.ChosenIndex(colour);
  show();
  setFocus();
  // The grab needs a visible window, so it comes after show(). With it, moves and releases outside
  // the popup arrive here too.
  grabMouse();
}

void CColourPopup::Layout(QPoint screenPos, int buttonHeight) {
  constexpr int m = kMargin;
  const QFontMetrics metrics(font_);
  const QSize defaultSize = metrics.size(Qt::TextSingleLine, defaultText_);
  const QSize customSize = metrics.size(Qt::TextSingleLine, customText_);
  const int textHeight = std::max(defaultSize.height(), customSize.height()) + 4 * m + 2;
  const int textWidth = std::max(defaultSize.width(), customSize.width()) + 2 * m;

  int width = ColourPalette::kColumns * kCellSize + 2 * m;
  int height = ColourPalette::kRows * kCellSize + 2 * m;
  if (palette_.HasDefaultBox()) {
    // textWidth covers both captions, so the width is final here and both boxes come out equally
    // wide.
    width = std::max(width, textWidth);
    defaultBox_ = QRect(QPoint(m, m), QPoint(width - m - 1, textHeight + 2 * m - 1));
    height += defaultBox_.height() + 2 * m;
  }
  if (palette_.HasCustomBox()) {
    width = std::max(width, textWidth);
    customBox_ = QRect(QPoint(m, height), QPoint(width - m - 1, height + m + textHeight - 1));
    height += customBox_.height() + 2 * m;
  }
  const QScreen* screen = QGuiApplication::screenAt(screenPos);
  if (!screen) screen = QGuiApplication::primaryScreen();
  setGeometry(KeepPopupOnScreen(QRect(screenPos, QSize(width, height)), screen->geometry(), buttonHeight));
}

// Cell 26 is in column 26 % 8 = 2 and row 26 / 8 = 3; the automatic box, when present, pushes the
// grid down. EntryAt undoes the same offsets, so the two must change together.
QRect CColourPopup::CellRect(int index) const {
  const int top = palette_.HasDefaultBox() ? defaultBox_.height() + kMargin : 0;
  return QRect((index % ColourPalette::kColumns) * kCellSize + kMargin,
               (index / ColourPalette::kColumns) * kCellSize + kMargin + top, kCellSize, kCellSize);
}

int CColourPopup::EntryAt(const QPoint& point) const {
  if (customBox_.contains(point)) return ColourPalette::kCustomBox;
  if (defaultBox_.contains(point)) return ColourPalette::kDefaultBox;
  int y = point.y() - kMargin;
  const int x = point.x() - kMargin;
  if (palette_.HasDefaultBox()) y -= defaultBox_.height() + kMargin;
  // Tested before dividing, since integer division rounds towards zero and would put -1 in row or
  // column 0.
  if (x < 0 || y < 0) return ColourPalette::kNone;
  const int row = y / kCellSize;
  const int column = x / kCellSize;
  if (row >= ColourPalette::kRows || column >= ColourPalette::kColumns) return ColourPalette::kNone;
  return row * ColourPalette::kColumns + column;
}

// Must not be given kNone, which would reach Entry as -1; mouseMoveEvent filters it out and Move
// does not return it.
void CColourPopup::ChangeSelection(int index) {
  index = ColourPalette::ClampIndex(index);
  hot_ = index;
  update();
  if (!button_) return;
  if (index == ColourPalette::kCustomBox) {
    // The custom box has no colour of its own yet, so the opening colour is previewed, and
    // chosenColour_ is left for the dialog in EndSelection to set.
    button_->OnPopupSelChange(initialColour_);
    return;
  }
  chosenColour_ = index == ColourPalette::kDefaultBox ? CLR_DEFAULT : ColourPalette::Entry(index).colour;
  button_->OnPopupSelChange(chosenColour_);
}

void CColourPopup::EndSelection(bool ok) {
  // close() below leads to closeEvent, which calls this again with false; without the flag that
  // call would cancel a colour just accepted. The flag is set before the dialog runs its own event
  // loop, so a close arriving meanwhile does not cancel either.
  if (ending_) return;
  ending_ = true;
  releaseMouse();
  if (ok && hot_ == ColourPalette::kCustomBox) {
    QColorDialog dialog(platform::ToQColor(initialColour_), this);
    ok = dialog.exec() == QDialog::Accepted;
    if (ok) chosenColour_ = platform::ToColorRef(dialog.currentColor());
  }
  if (!ok) chosenColour_ = initialColour_;
  // Tested after the dialog, because Abandon may have cleared the pointer meanwhile.
  if (button_) {
    if (ok) {
      button_->OnPopupSelEndOk(chosenColour_);
    } else {
      button_->OnPopupSelEndCancel(chosenColour_);
    }
  }
  close();
}

void CColourPopup::Abandon() {
  // Cleared before close(), whose closeEvent would otherwise report a cancel to the button.
  button_ = nullptr;
  close();
}

// Moving within one entry sends nothing new, and off the entries the last one stays highlighted.
void CColourPopup::mouseMoveEvent(QMouseEvent* event) {
  const int index = EntryAt(event->position().toPoint());
  if (index == ColourPalette::kNone || index == hot_) return;
  ChangeSelection(index);
}

// The base class is not called, as QWidget closes a popup on a press outside it.
void CColourPopup::mousePressEvent(QMouseEvent* event) {
  // Only the release decides, inside or outside the palette.
  event->accept();
}

// A release inside accepts the last highlighted entry even over a gap; with none highlighted yet,
// the opening colour is accepted.
void CColourPopup::mouseReleaseEvent(QMouseEvent* event) {
  EndSelection(rect().contains(event->position().toPoint()));
}

void CColourPopup::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: EndSelection(true); return;
    case Qt::Key_Escape: EndSelection(false); return;
    case Qt::Key_Left: ChangeSelection(palette_.Move(hot_, ColourPalette::Key::kLeft)); return;
    case Qt::Key_Right: ChangeSelection(palette_.Move(hot_, ColourPalette::Key::kRight)); return;
    case Qt::Key_Up: ChangeSelection(palette_.Move(hot_, ColourPalette::Key::kUp)); return;
    case Qt::Key_Down: ChangeSelection(palette_.Move(hot_, ColourPalette::Key::kDown)); return;
    default: QWidget::keyPressEvent(event);
  }
}

void CColourPopup::closeEvent(QCloseEvent* event) {
  // Closed from outside (a click elsewhere, the program losing activation):
  // the choice is cancelled.
  EndSelection(false);
  QWidget::closeEvent(event);
}

bool CColourPopup::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const int index = EntryAt(help->pos());
  if (index >= 0) {
    // Giving the cell's rectangle hides the tip when the pointer leaves the cell, so the next one
    // can show its own name.
    QToolTip::showText(help->globalPos(), QString::fromUtf8(ColourPalette::Entry(index).name), this,
                       CellRect(index));
  } else {
    QToolTip::hideText();
  }
  return true;
}

// The highlight wins over the mark of the opening colour: a hot box is raised, and a chosen one is
// sunken and filled differently only while it is not hot. DrawEntry follows the same scheme.
void CColourPopup::DrawBox(QPainter& painter, const QRect& box, int index, const QString& text) {
  const QPalette& colours = palette();
  const bool hot = hot_ == index;
  const bool chosen = chosen_ == index;
  painter.fillRect(box, colours.color(QPalette::Button));
  painter.fillRect(box.adjusted(1, 1, -1, -1),
                   chosen && !hot ? colours.color(QPalette::Midlight) : colours.color(QPalette::Button));
  painter.setPen(colours.color(QPalette::Dark));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(box.adjusted(2 * kMargin, 2 * kMargin, -2 * kMargin - 1, -2 * kMargin - 1));
  if (hot || chosen) qDrawShadePanel(&painter, box, colours, chosen && !hot, 1);
  painter.setPen(colours.color(QPalette::ButtonText));
  painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
}

void CColourPopup::DrawEntry(QPainter& painter, int index) {
  const QPalette& colours = palette();
  const QRect cell = CellRect(index);
  const bool hot = hot_ == index;
  const bool chosen = chosen_ == index;
  painter.fillRect(cell, chosen && !hot ? colours.color(QPalette::Light) : colours.color(QPalette::Button));
  if (hot || chosen) qDrawShadePanel(&painter, cell, colours, chosen && !hot, 1);
  const QRect swatch = cell.adjusted(kMargin + 1, kMargin + 1, -kMargin - 1, -kMargin - 1);
  painter.setPen(colours.color(QPalette::Dark));
  painter.setBrush(platform::ToQColor(ColourPalette::Entry(index).colour));
  painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

void CColourPopup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font_);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  if (palette_.HasDefaultBox()) DrawBox(painter, defaultBox_, ColourPalette::kDefaultBox, defaultText_);
  for (int i = 0; i < ColourPalette::kCount; ++i) DrawEntry(painter, i);
  if (palette_.HasCustomBox()) {
    // An etched separator above the box.
    const int y = customBox_.top();
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(2 * kMargin, y, width() - 2 * kMargin, y);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(2 * kMargin, y + 1, width() - 2 * kMargin, y + 1);
    // The top is cut by two margins to leave room for the separator, but EntryAt still answers for
    // the full customBox_.
    DrawBox(painter, customBox_.adjusted(0, 2 * kMargin, 0, 0), ColourPalette::kCustomBox, customText_);
  }
  qDrawShadePanel(&painter, rect(), palette(), false, 1);
}
