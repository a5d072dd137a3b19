/*
 * Paints the label itself instead of leaving it to QLabel. The setters store colours, text, mode
 * and font and ask for a repaint; paintEvent then fills the background, measures the text in the
 * painter's font, places a box for the mode, fills the box and draws text and underline over it.
 * That order matters, as each fill would cover what was drawn before it.
 */
#include "client/shell/ColorLabel.h"

#include <QFontMetrics>
#include <QPainter>

#include "client/shell/SkinColours.h"
#include "platform/qt/FontFaces.h"

CColorLabel::CColorLabel(bool skinned, QWidget* parent)
    : QLabel(parent),
      skinned_(skinned),
      textColour_(palette().color(QPalette::WindowText)),
      backColour_(palette().color(QPalette::Button)) {}

void CColorLabel::SetLabel(const QColor& textColour, const QColor& backColour, const QString& text, int mode) {
  textColour_ = textColour;
  backColour_ = skinned_ ? shell::kChromeBackColour : backColour;
  text_ = text;
  mode_ = mode;
  update();
}

void CColorLabel::SetColors(const QColor& textColour, const QColor& backColour) {
  textColour_ = textColour;
  backColour_ = backColour;
  update();
}

void CColorLabel::SetLabelFont(int tenthsOfPoint, int weight, bool italic, bool underlined, const std::string& face) {
  // Whatever is not replaced below follows the parent's font; a label without a parent starts from
  // its own.
  QFont made = parentWidget() ? parentWidget()->font() : font();
  if (!face.empty()) made.setFamily(platform::MapFaceName(face));
  // 105 gives 10.5 points. A weight of 0 or below means the normal 400.
  made.setPointSizeF(tenthsOfPoint / 10.0);
  made.setWeight(QFont::Weight(weight > 0 ? weight : 400));
  made.setItalic(italic);
  made.setUnderline(underlined);
  font_ = made;
  ownFont_ = true;
  // The layouts size the label for the font it is drawn in.
  setFont(made);
  update();
}

void CColorLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (ownFont_) painter.setFont(font_);
  const QRect area = rect();
  // White stands for no background.
  if (backColour_ != QColor(Qt::white)) painter.fillRect(area, backColour_);
  const QString shown = text_.isEmpty() ? text() : text_;
  const QFontMetrics metrics(painter.font());
  QRect box;
  int flags = Qt::AlignLeft | Qt::AlignTop;
  switch (mode_) {
    case kRight:
      // QRect::right() is the last pixel inside, hence the 1: in a label 100 wide, right() is 99
      // and a text 30 wide starts at 70 and ends at 99.
      box = QRect(area.right() + 1 - metrics.horizontalAdvance(shown), area.top(), metrics.horizontalAdvance(shown),
                  metrics.height());
      break;
    case kCentred: {
      const int width = metrics.horizontalAdvance(shown);
      box = QRect(area.center().x() + 1 - width / 2, area.top() + (area.height() - metrics.height()) / 2, width,
                  metrics.height());
      break;
    }
    case kBlock: box = metrics.boundingRect(area, flags, shown); break;
    default:
      // A wrapping label breaks a long text at its width rather than cut it.
      if (wordWrap()) {
        flags |= Qt::TextWordWrap;
        box = metrics.boundingRect(area, flags, shown);
      } else {
        box = QRect(area.left(), area.top(), metrics.horizontalAdvance(shown), metrics.height());
      }
      break;
  }
  // The text cells take the background colour, white ones too.
  painter.fillRect(box, backColour_);
  painter.setPen(textColour_);
  painter.drawText(box, flags, shown);
  // The underline members are read here and setting them asks for no repaint, so a change shows at
  // the next one.
  if (!underline) return;
  painter.setPen(underlineColour);
  painter.drawLine(area.left() - 1, area.bottom(), area.right() - 1, area.bottom());
}
