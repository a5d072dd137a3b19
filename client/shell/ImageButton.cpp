/*
 * Keeps the button's look in members and draws it from them. The setters store a value, some after
 * a range check, and ask for a repaint; the pointer, focus, activation and palette handlers update
 * the hover flag and the colours in the same way. paintEvent then derives pressed, hovered and
 * focused once and lets them choose the colours, border and icon. The colours start from the
 * widget's palette, so callers put their own in after construction.
 */
#include "client/shell/ImageButton.h"

#include <algorithm>

#include <QPainter>

namespace shell {

// The copy is converted to ARGB32 first because setPixel on an indexed image takes a colour table
// index, not a colour, and because the alpha has to survive.
QImage DeriveIcon(const QImage& icon, int kind) {
  QImage derived = icon.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < derived.height(); ++y) {
    for (int x = 0; x < derived.width(); ++x) {
      const QRgb pixel = derived.pixel(x, y);
      const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
      // Both formulas below turn 0 into 0, so skipping black changes no pixel.
      if (r == 0 && g == 0 && b == 0) continue;
      if (kind == kIconGrey) {
        // A weighted brightness: (200, 100, 50) gives 59.8 + 58.7 + 5.7 = 124.2, cut to 124.
        const int grey = int(0.299 * r + 0.587 * g + 0.114 * b);
        derived.setPixel(x, y, qRgba(grey, grey, grey, qAlpha(pixel)));
      } else {
        auto darker = [](int c) { return int(c - 0.25 * c); };
        derived.setPixel(x, y, qRgba(darker(r), darker(g), darker(b), qAlpha(pixel)));
      }
    }
  }
  return derived;
}

QColor OffsetColour(const QColor& colour, int offset) {
  const int channels[] = {colour.red(), colour.green(), colour.blue()};
  if (offset > 0) {
    // One offset serves all three channels, so the one with the least room decides: 30 on (100,
    // 100, 240) shrinks to 15 and gives (115, 115, 255).
    for (int c : channels) offset = std::min(offset, 255 - c);
  } else {
    // -c is as far as a channel can fall, so -30 on (10, 100, 100) becomes -10. An offset of 0
    // also comes here and stays 0.
    for (int c : channels) offset = std::max(offset, -c);
  }
  return QColor(colour.red() + offset, colour.green() + offset, colour.blue() + offset);
}

}  // namespace shell

CImageButton::CImageButton(QWidget* parent) : QPushButton(parent) {
  ResetColours();
  // Connected before an owner can connect its own slot. Qt calls slots in connection order, so an
  // owner's slot that reads GetCheck sees the state after the flip.
  connect(this, &QPushButton::clicked, this, [this] { OnClicked(); });
}

void CImageButton::ResetColours() {
  const QColor face = palette().color(QPalette::Button);
  const QColor text = palette().color(QPalette::ButtonText);
  // The order follows the Colour enum: background and text in turn for active, normal and focused.
  colours_ = {face, text, face, text, face, text};
}

int CImageButton::SetIcon(const QImage& first, int second, const QImage& other) {
  const bool derived = second == shell::kIconGrey || second == shell::kIconDarker;
  if (first.isNull() || (second != 0 && !derived && other.isNull())) {
    // A failed call drops both icons, the earlier ones included, so the button never pairs an old
    // picture with a new one.
    icons_ = {};
    return kIconUnreadable;
  }
  icons_[0] = first;
  icons_[1] = second == 0 ? QImage() : derived ? shell::DeriveIcon(first, second) : other;
  update();
  return kDone;
}

int CImageButton::SetFlat(bool flat, bool repaint) {
  flat_ = flat;
  if (repaint) update();
  return kDone;
}

int CImageButton::SetDrawBorder(bool draw, bool repaint) {
  drawBorder_ = draw;
  if (repaint) update();
  return kDone;
}

int CImageButton::SetAlign(int align, bool repaint) {
  // Checked before the member is touched, so a refused value leaves the current place in force.
  if (align < kIconLeft || align > kIconOver) return kBadAlign;
  align_ = align;
  if (repaint) update();
  return kDone;
}

int CImageButton::SetColor(int index, const QColor& colour, bool repaint) {
  if (index < 0 || index > kTextFocused) return kBadColourIndex;
  colours_[size_t(index)] = colour;
  if (repaint) update();
  return kDone;
}

int CImageButton::OffsetColor(int index, int offset, bool repaint) {
  if (index < 0 || index > kTextFocused) return kBadColourIndex;
  if (offset < -255 || offset > 255) return kBadOffset;
  colours_[size_t(index)] = shell::OffsetColour(colours_[size_t(index)], offset);
  if (repaint) update();
  return kDone;
}

int CImageButton::SetTransparent(bool repaint) {
  transparent_ = true;
  // An empty pixmap is the signal for paintEvent to capture again, so a further call refreshes the
  // picture after the parent's look has changed.
  background_ = QPixmap();
  if (repaint) update();
  return kDone;
}

void CImageButton::SetDefault(bool isDefault) {
  isDefault_ = isDefault;
  setDefault(isDefault);
  update();
}

void CImageButton::SetCheck(int state) {
  // SetCheckBox(true) has to come first, or the state is dropped here.
  if (!isCheckBox_) return;
  checked_ = state != 0 ? 1 : 0;
  update();
}

// Runs for a user's click and for click() from code alike, so both move the focus here and flip a
// check box.
void CImageButton::OnClicked() {
  setFocus();
  if (!isCheckBox_) return;
  checked_ = checked_ ? 0 : 1;
  update();
}

void CImageButton::enterEvent(QEnterEvent* event) {
  QPushButton::enterEvent(event);
  // Only a flat button starts a hover, so a raised one does not change under the pointer.
  if (!flat_ || mouseOn_) return;
  mouseOn_ = true;
  update();
}

void CImageButton::leaveEvent(QEvent* event) {
  QPushButton::leaveEvent(event);
  EndHover();
}

// Losing the focus ends the hover even while the pointer is still over the button; the next enter
// event starts it again.
void CImageButton::focusOutEvent(QFocusEvent* event) {
  QPushButton::focusOutEvent(event);
  EndHover();
}

void CImageButton::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) EndHover();
  // Disabling also hands the focus on, as every widget does.
  if (event->type() == QEvent::EnabledChange && !isEnabled()) EndHover();
  // The captured background and all six colours depend on the palette. Colours given through
  // SetColor or OffsetColor are replaced here too, so an owner that wants them has to set them
  // again.
  if (event->type() == QEvent::PaletteChange) {
    background_ = QPixmap();
    ResetColours();
    update();
  }
}

void CImageButton::EndHover() {
  if (!mouseOn_) return;
  mouseOn_ = false;
  update();
}

// A quick second click counts as a click.
void CImageButton::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

// Paints from back to front: background, border, picture, caption, focus rectangle. Each later
// step relies on `area`, which the black frame may have shrunk.
void CImageButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // A checked box counts as pressed, so it stays sunken and keeps the active colours after the
  // mouse button is released.
  const bool pressed = isDown() || (isCheckBox_ && checked_);
  const bool focused = hasFocus();
  const bool hovered = mouseOn_;
  QRect area = rect();
  const QPalette& colours = palette();

  // Background.
  if (transparent_) {
    if (background_.isNull() && parentWidget()) {
      background_ = QPixmap(size());
      // Only the window background is asked for. Without DrawChildren the parent does not draw
      // this button into its own background, which would lead back into paintEvent.
      parentWidget()->render(&background_, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    }
    painter.drawPixmap(0, 0, background_);
  } else {
    if (!flat_ && (focused || isDefault_)) {
      painter.setPen(Qt::black);
      // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
      // hence the -1. The area then shrinks by that pixel so that fill and border stay inside the
      // frame.
      painter.drawRect(area.adjusted(0, 0, -1, -1));
      area.adjust(1, 1, -1, -1);
    }
    painter.fillRect(area, colours_[hovered || pressed ? kBackActive : focused ? kBackFocused : kBackNormal]);
  }

  // Border.
  auto edge = [&](const QColor& topLeft, const QColor& bottomRight, const QRect& r) {
    // The second colour is drawn last and so owns the bottom left and top right corners, where the
    // lines meet.
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
  };
  const QColor light = colours.color(QPalette::Light), shadow = colours.color(QPalette::Dark);
  if (pressed) {
    // Light and shadow change places compared with the hovered border, which makes the button look
    // sunken.
    if (flat_ && drawBorder_) edge(shadow, light, area);
    if (!flat_) {
      painter.setPen(shadow);
      painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
  } else if (flat_ && hovered && drawBorder_) {
    edge(light, shadow, area);
  } else if (!flat_) {
    edge(light, colours.color(QPalette::Shadow), area);
    edge(colours.color(QPalette::Midlight), shadow, area.adjusted(1, 1, -1, -1));
  }

  // Picture and caption.
  const QString caption = text();
  QRect captionRect = area;
  // The second icon stands for the state at rest; without one the first serves all states.
  const QImage& icon = (pressed || hovered || icons_[1].isNull()) ? icons_[0] : icons_[1];
  // Picture and caption move only while a plain button is held down; a check box shows its state
  // without moving.
  const bool shift = isDown() && !isCheckBox_;
  if (!icon.isNull()) {
    QRect place(QPoint(0, 0), icon.size());
    const int middleY = area.top() + (area.height() - icon.height()) / 2;
    const int middleX = area.left() + (area.width() - icon.width()) / 2;
    switch (align_) {
      case kIconLeft:
        // With a caption the icon sits at the left margin: in a flat button, a 16-pixel icon
        // starts at x = 3 and the caption area at 0 + 16 + 3 = 19. Without one the icon is
        // centred.
        place.moveTopLeft(caption.isEmpty() ? QPoint(middleX, middleY) : QPoint(area.left() + imageOrigin_.x(), middleY));
        if (!caption.isEmpty()) captionRect.setLeft(captionRect.left() + icon.width() + imageOrigin_.x());
        break;
      case kIconAbove:
        place.moveTopLeft(QPoint(middleX, caption.isEmpty() ? middleY : imageOrigin_.y()));
        if (!caption.isEmpty()) captionRect.setTop(captionRect.top() + icon.height());
        break;
      case kIconRight:
        place.moveTopLeft(caption.isEmpty() ? QPoint(middleX, area.top())
                                            : QPoint(width() - icon.width() - imageOrigin_.x(), middleY));
        if (!caption.isEmpty()) captionRect.setRight(captionRect.right() - icon.width() - imageOrigin_.x());
        break;
      // kIconOver leaves the caption the whole area, so the text is drawn on top of the picture.
      default: place.moveTopLeft(area.topLeft()); break;
    }
    if (shift) place.translate(pressedOffset_);
    if (isEnabled()) {
      painter.drawImage(place, icon);
    } else {
      painter.drawImage(place, shell::DeriveIcon(icon, shell::kIconGrey));
    }
  }
  if (!caption.isEmpty()) {
    if (shift) captionRect.translate(pressedOffset_);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    if (!isEnabled()) {
      painter.setPen(light);
      // A light copy one pixel down and right lies under the dark one, which gives the disabled
      // caption an engraved look.
      painter.drawText(captionRect.translated(1, 1), flags, caption);
      painter.setPen(shadow);
    } else {
      painter.setPen(colours_[hovered || pressed ? kTextActive : focused ? kTextFocused : kTextNormal]);
    }
    painter.drawText(captionRect, flags, caption);
  }

  // Focus rectangle.
  if (focused && (!flat_ || drawFlatFocus_)) {
    painter.setPen(QPen(colours.color(QPalette::WindowText), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // Leaves three free pixels on each side: in a width of 60 the dots run from x = 3 to x = 56.
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
  }
}
