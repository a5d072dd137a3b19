/*
 * Lays out, paints and tracks the mouse over a hand-drawn window caption, its buttons and a menu
 * bar. InitSkin has to run first, because BuildMenuBar and PaintNonClient use the font and colours
 * it sets; OnNcCreate then adds the buttons and OnSize gives them their rectangles. Hit tests,
 * button releases, the menu methods and the paint read the same rectangles, so what is drawn is
 * what can be hit. A press is kept in pressedCode_ until its release becomes a command, and the
 * hot menu item in currentItem_ until a click asks for its menu.
 */
#include "client/frame/ClientUI.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include "platform/qt/FontFaces.h"

namespace UI {
namespace {

constexpr int kBandRows = 36;
constexpr int kMenuTop = CClientUI::kTitleHeight + 2;
constexpr int kMenuLeft = 6;
constexpr int kButtonSize = 16;
constexpr int kButtonRightMargin = 8;
const QColor kOutline(50, 50, 50);
const QColor kBlueStripe(0, 84, 166);
const QColor kOrangeStripe(248, 152, 28);
const QColor kItemShadow(100, 100, 100);

void FillPolygon(QPainter& painter, const QColor& colour, const QPolygon& polygon) {
  painter.setPen(colour);
  painter.setBrush(colour);
  painter.drawPolygon(polygon);
}

}  // namespace

void MenuBarItem::Draw(QPainter& painter, const QFont& font) const {
  if (state < 0 || state > 2) return;
  painter.setFont(font);
  if (state == 0) {
    painter.setPen(backColour);
    painter.setBrush(backColour);
    // A one-pixel pen makes drawRect cover one more row and column, so the size is cut by one to
    // stay inside rect.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
  } else {
    // Hot has white left and top edges and grey bottom and right ones, so it looks raised; pressed
    // swaps the two and looks sunken.
    const QColor first = state == 1 ? QColor(Qt::white) : kItemShadow;
    const QColor second = state == 1 ? kItemShadow : QColor(Qt::white);
    const int right = rect.right(), bottom = rect.bottom();
    painter.setPen(first);
    painter.drawLine(rect.left(), bottom, rect.left(), rect.top());
    painter.drawLine(rect.left(), rect.top(), right, rect.top());
    painter.setPen(second);
    painter.drawLine(rect.left(), bottom, right, bottom);
    painter.drawLine(right, bottom, right, rect.top());
  }
  painter.setPen(Qt::black);
  painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextExpandTabs, text);
}

void CaptionButton::Draw(QPainter& painter, bool pressedLook, FrameState state) const {
  painter.setPen(Qt::black);
  painter.setBrush(QColor(200, 200, 200));
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  // QRect's right() and bottom() name the last pixel inside; adding 1 makes these exclusive edges,
  // 16 past left and up for a 16-pixel button.
  const int left = rect.left(), up = rect.top(), right = rect.right() + 1, bottom = rect.bottom() + 1;
  const int height = rect.height();
  // For a height of 16, i runs from 0 to 13 and the grey falls from 248 to 118. The mask keeps it
  // within 0-255 on taller buttons. The pressed look fills the same rows from the bottom up, which
  // puts the light end below.
  for (int i = 0; i <= height - 3; ++i) {
    const int grey = (248 - 10 * i) & 0xFF;
    const int row = pressedLook ? up + height - 2 - i : up + 1 + i;
    painter.setPen(QColor(grey, grey, grey));
    painter.drawLine(left + 1, row, right - 2, row);
  }
  painter.setPen(QPen(kOutline, 2));
  painter.setBrush(Qt::NoBrush);
  auto restoreGlyph = [&] {
    painter.drawPolyline(QPolygon({QPoint(left + 3, up + 6), QPoint(right - 6, up + 6), QPoint(right - 6, bottom - 3),
                                   QPoint(left + 3, bottom - 3), QPoint(left + 3, up + 5)}));
    painter.drawPolyline(QPolygon({QPoint(left + 6, up + 3), QPoint(right - 3, up + 3), QPoint(right - 3, bottom - 6),
                                   QPoint(left + 6, bottom - 6), QPoint(left + 6, up + 2)}));
  };
  if (code == HTMINBUTTON) {
    // The glyph has to agree with OnLButtonUp, which returns Restore in the same states.
    if (state.minimised) {
      restoreGlyph();
    } else {
      painter.drawLine(left + 4, bottom - 4, right - 4, bottom - 4);
    }
  } else if (code == HTMAXBUTTON) {
    if (state.maximised) {
      restoreGlyph();
    } else {
      painter.drawPolyline(QPolygon({QPoint(left + 3, up + 3), QPoint(right - 3, up + 3), QPoint(right - 3, bottom - 3),
                                     QPoint(left + 3, bottom - 3), QPoint(left + 3, up + 2)}));
    }
  } else if (code == HTCLOSE) {
    painter.drawLine(left + 4, up + 4, right - 4, bottom - 4);
    painter.drawLine(right - 4, up + 4, left + 4, bottom - 4);
  }
}

CClientUI::CClientUI() = default;
CClientUI::~CClientUI() = default;

void CClientUI::InitSkin() {
  fontFace_ = QStringLiteral("Tahoma");
  fontHeight_ = 15;
  pressedCode_ = 0;
  tracking_ = false;
  bandRows_ = kBandRows;
  bandColours_.clear();
  for (int row = 0; row < bandRows_; ++row) {
    // Row 12 gives 250 - 0 and row 35 gives 250 - 23 = 227. That last grey becomes the back
    // colour, so the band meets the background without a step.
    const int grey = row < bandRows_ / 3 ? 255 : 250 - (row - bandRows_ / 3);
    bandColours_.emplace_back(grey, grey, grey);
  }
  backColour_ = bandColours_.back();
}

// Appends without clearing, so it is to be called once per object. The rectangles stay empty, and
// cannot be hit, until OnSize.
void CClientUI::OnNcCreate() {
  const int codes[] = {HTMINBUTTON, HTMAXBUTTON, HTCLOSE};
  const int places[] = {2, 1, 0};
  for (int i = 0; i < 3; ++i) {
    auto button = std::make_unique<CaptionButton>();
    button->code = codes[i];
    button->slot = places[i];
    buttons_.push_back(std::move(button));
  }
}

QFont CClientUI::MenuFont() const { return platform::MakeFont(fontFace_.toStdString(), -fontHeight_); }

void CClientUI::BuildMenuBar(const QStringList& entries) {
  menuItemCount_ = int(entries.size());
  items_.clear();
  const QFontMetrics metrics(MenuFont());
  int x = 0;
  int ordinal = -1;
  for (const QString& text : entries) {
    // Skipped entries do not advance the ordinal, which keeps item.index equal to the item's place
    // in items_; ClickMenuBar relies on that.
    if (text.isEmpty()) continue;
    ++ordinal;
    const QSize size = metrics.size(Qt::TextSingleLine, text);
    MenuBarItem item;
    item.index = ordinal;
    item.text = text;
    // A text 24 wide gets a 28-wide item at x 6; the next starts at 24 + 9 + 6 = 39, five pixels
    // after the first one's end.
    item.rect = QRect(x + kMenuLeft, kMenuTop, size.width() + 4, size.height() + 4);
    items_.push_back(item);
    x += size.width() + 9;
  }
}

CaptionButton* CClientUI::FindButton(int code) const {
  for (const auto& button : buttons_) {
    if (button->code == code) return button.get();
  }
  return nullptr;
}

// The order decides: buttons and items lie inside the caption rectangle, so they are asked before
// it.
int CClientUI::HitTest(QPoint point, QSize window) const {
  for (const auto& button : buttons_) {
    if (button->rect.contains(point)) return button->code;
  }
  for (const MenuBarItem& item : items_) {
    if (item.rect.contains(point)) return HTMENU;
  }
  if (point.y() < 2) return HTTOP;
  if (QRect(0, 0, window.width(), kTitleHeight + kMenuBarHeight).contains(point)) return HTCAPTION;
  return -1;
}

bool CClientUI::OnSize(QSize window, FrameState state) {
  const int w = window.width();
  for (const auto& button : buttons_) {
    // In a window 755 wide, slot 0 ends at 747 and starts at 731, while slot 1 ends 17 further
    // left at 730 and starts at 714.
    const int right = w - kButtonRightMargin - button->slot * (button->spacing + kButtonSize);
    button->rect = QRect(QPoint(right - kButtonSize, button->top), QSize(kButtonSize, kButtonSize));
  }
  return !state.minimised && !state.maximised;
}

// Paints from back to front: the background would cover stripes, texts, items and buttons if it
// came later. The painter's own state is restored at the end.
void CClientUI::PaintNonClient(QPainter& painter, QSize window, FrameState state, const QString& connection,
                               const QString& account, const QString& titlePicture) const {
  const int w = window.width(), h = window.height();
  painter.save();
  for (int row = 0; row < bandRows_; ++row) {
    painter.setPen(bandColours_[size_t(row)]);
    painter.drawLine(0, row, w - 1, row);
  }
  painter.fillRect(QRect(0, kBandRows, w, h - kBandRows), backColour_);
  // The stripes meet at this x: for a width of 755 it is 539, where the blue one ends and the
  // orange one begins, seven pixels higher.
  const int split = 5 * w / 7;
  FillPolygon(painter, kBlueStripe, QPolygon({QPoint(30, h - 3), QPoint(37, h - 10), QPoint(split, h - 10),
                                              QPoint(split - 7, h - 3)}));
  FillPolygon(painter, kOrangeStripe, QPolygon({QPoint(split, h - 10), QPoint(split + 7, h - 17), QPoint(w, h - 17),
                                                QPoint(w, h - 10)}));
  painter.setPen(Qt::black);
  painter.setFont(platform::MakeFont("宋体", -13));
  const int textTop = h - 25;
  // drawText takes the baseline at a point, so the ascent is added to put the top of the text at
  // textTop.
  painter.drawText(QPoint(10, textTop + painter.fontMetrics().ascent()), connection);
  painter.drawText(QPoint(500, textTop + painter.fontMetrics().ascent()), account);
  if (!state.maximised) {
    painter.setPen(kOutline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRect(0, 0, w - 2, h - 2), 13.5, 13.5);
  }
  // A picture that cannot be read draws nothing in its place.
  const QImage title(titlePicture);
  if (!title.isNull()) painter.drawImage(QRect(8, 4, 128, 32), title);
  const QFont font = MenuFont();
  // Works on a copy, since this method is const and the stored items carry no back colour.
  for (MenuBarItem item : items_) {
    item.backColour = backColour_;
    item.Draw(painter, font);
  }
  for (const auto& button : buttons_) button->Draw(painter, button->pressed, state);
  painter.restore();
}

int CClientUI::OnNcLButtonDown(int hitCode) {
  CaptionButton* button = FindButton(hitCode);
  if (!button) return -1;
  button->pressed = true;
  pressedCode_ = hitCode;
  return 0;
}

SystemCommand CClientUI::OnLButtonUp(QPoint point, FrameState state) {
  SystemCommand command = SystemCommand::None;
  for (const auto& button : buttons_) {
    // Both must hold: the release lies on the button and that button took the press. With no press
    // pending, pressedCode_ is 0 and matches none of the three codes.
    if (!button->rect.contains(point) || button->code != pressedCode_) continue;
    button->pressed = false;
    if (button->code == HTCLOSE) command = SystemCommand::Close;
    if (button->code == HTMINBUTTON) command = state.minimised ? SystemCommand::Restore : SystemCommand::Minimize;
    if (button->code == HTMAXBUTTON) command = state.maximised ? SystemCommand::Restore : SystemCommand::Maximize;
  }
  // A release elsewhere only cancels the press.
  for (const auto& button : buttons_) button->pressed = false;
  pressedCode_ = 0;
  return command;
}

// Does nothing unless the frame has turned tracking on or a popup is open. A pressed item keeps
// its look while its popup is open, even when the pointer moves to another item and makes that one
// current.
void CClientUI::OnMouseMove(QPoint point) {
  if (!tracking_ && !popupOpen_) return;
  bool inItem = false;
  for (MenuBarItem& item : items_) {
    if (item.rect.contains(point)) {
      inItem = true;
      if (item.state != 2) item.state = 1;
      currentItem_ = item.index;
    } else if (item.state != 2 || !popupOpen_) {
      item.state = 0;
      if (currentItem_ == item.index && !popupOpen_) currentItem_ = -1;
    }
  }
  // By now the loop has flattened the items left behind, so tracking can end; SetTracking must
  // turn it on again.
  if (!inItem) tracking_ = false;
}

// Depends on an earlier OnMouseMove having made the item current; a click alone selects nothing.
int CClientUI::ClickMenuBar(QPoint point) {
  if (currentItem_ < 0 || currentItem_ >= int(items_.size()) || currentItem_ >= menuItemCount_) return -1;
  MenuBarItem& item = items_[size_t(currentItem_)];
  if (!item.rect.contains(point)) return -1;
  // The item is already pressed: it goes back to hot and no menu is opened. popupOpen_ is left for
  // OnExitMenuLoop to clear.
  if (item.state == 2) {
    item.state = 1;
    return -1;
  }
  item.state = 2;
  popupOpen_ = true;
  return currentItem_;
}

// An item still under the cursor stays hot and current, so it can be clicked again at once;
// otherwise it goes flat and no item is current.
void CClientUI::OnExitMenuLoop(QPoint cursor) {
  if (currentItem_ >= 0 && currentItem_ < int(items_.size())) {
    MenuBarItem& item = items_[size_t(currentItem_)];
    item.state = item.rect.contains(cursor) ? 1 : 0;
    if (item.state == 0) currentItem_ = -1;
  }
  popupOpen_ = false;
}

}  // namespace UI
