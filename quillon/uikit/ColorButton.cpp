/*
 * Drives a drop-down colour picker from a button: a click creates the popup, the popup calls back
 * with previews and then a final accept or cancel, and the callbacks pass each step on as signals.
 * colour_ is both the value and what the swatch paints, so a tracked preview changes it and a
 * cancel has to write the opening colour back.
 */
#include "quillon/uikit/ColorButton.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "platform/qt/FindControl.h"
#include "platform/qt/Gdi.h"

CColorButton::CColorButton(QWidget* parent)
    : QPushButton(parent),
      defaultColour_(platform::ToColorRef(QApplication::palette().color(QPalette::Dark))),
      defaultText_(QString::fromUtf8("自动")),
      customText_(QString::fromUtf8("其它颜色...")) {
  connect(this, &QPushButton::clicked, this, &CColorButton::OpenPopup);
}

CColorButton::~CColorButton() {
  // The popup has no parent widget and would outlive the button. Abandon makes it drop its pointer
  // to the button before closing, so it does not call into an object being destroyed.
  if (popup_) popup_->Abandon();
}

int CColorButton::Id() const { return platform::GetControlId(this); }

void CColorButton::SetColor(COLORREF colour) {
  colour_ = colour;
  repaint();
}

void CColorButton::OpenPopup() {
  popupOpen_ = true;
  // The popup deletes itself on close, and the QPointer then turns null by itself.
  popup_ = new CColourPopup(mapToGlobal(QPoint(0, height())), height(), colour_, this, defaultText_,
                            customText_);
  emit DropDown(colour_, Id());
}

void CColorButton::OnPopupSelChange(COLORREF colour) {
  if (trackSelection_) SetColor(colour);
  emit SelChange(colour, Id());
}

void CColorButton::OnPopupSelEndOk(COLORREF colour) {
  // Must be read before SetColor overwrites it. With tracking on, accepting a previewed red finds
  // red here and sends no further SelChange.
  const COLORREF shown = colour_;
  popupOpen_ = false;
  SetColor(colour);
  emit CloseUp(colour, Id());
  emit SelEndOk(colour, Id());
  // After the live previews only a colour from the colour dialog (or any
  // with tracking off) is news to the dialog.
  if (colour != shown) emit SelChange(colour, Id());
}

void CColorButton::OnPopupSelEndCancel(COLORREF colour) {
  popupOpen_ = false;
  SetColor(colour);
  emit CloseUp(colour, Id());
  emit SelEndCancel(colour, Id());
}

void CColorButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  if (popupOpen_) option.state |= QStyle::State_Sunken | QStyle::State_HasFocus;
  painter.drawControl(QStyle::CE_PushButtonBevel, option);

  constexpr int edge = CColourPopup::kMargin;
  QRect inside = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  if (option.state & QStyle::State_Sunken) inside.translate(1, 1);
  inside.adjust(edge, edge, -edge, -edge);
  // The arrow: a small triangle pointing down at the right, then an etched
  // line left of it.
  const int arrowRight = inside.right() - edge / 2;
  const int arrowTop = inside.center().y() - 1;
  const QColor arrowColour = isEnabled() ? Qt::black : palette().color(QPalette::Disabled, QPalette::Text);
  // With arrowRight at 50 the top edge runs from x 44 to 50 and the tip is at 47.
  const QPoint arrow[3] = {QPoint(arrowRight - 6, arrowTop), QPoint(arrowRight, arrowTop),
                           QPoint(arrowRight - 3, arrowTop + 3)};
  painter.setPen(arrowColour);
  painter.setBrush(arrowColour);
  painter.drawPolygon(arrow, 3);
  const int etch = arrowRight - 6 - edge - 1;
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawLine(etch, inside.top(), etch, inside.bottom());
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(etch + 1, inside.top(), etch + 1, inside.bottom());
  // A disabled button stops here and shows no swatch.
  if (!isEnabled()) return;
  const QRect swatch(inside.left(), inside.top(), etch - edge - inside.left(), inside.height());
  painter.setPen(Qt::black);
  painter.setBrush(platform::ToQColor(GetSwatchColor()));
  // An outline drawn with a one-pixel pen reaches one pixel beyond the given size, hence the -1.
  painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}
