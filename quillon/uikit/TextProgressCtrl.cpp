/*
 * Paints a two-part bar whose split comes from one function, TextProgressFilledWidth, used both by
 * SetPos to decide whether a repaint is needed and by paintEvent to draw. m_nBarWidth remembers
 * the last filled width between the two, and a resize invalidates it. The text is drawn once per
 * part under a clip, so its colour changes exactly at the split.
 */
#include "quillon/uikit/TextProgressCtrl.h"

#include "platform/qt/FontFaces.h"
#include "platform/qt/Gdi.h"
#include "quillon/uikit/MemDC.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

// The division is done in double, and the result is cut to whole pixels: position 1 in 0..3 over
// 100 pixels gives 33. The position is not clamped to the range.
int TextProgressFilledWidth(int position, int lower, int upper, int width) {
  if (upper <= lower) return 0;
  return static_cast<int>(static_cast<double>(position - lower) / (upper - lower) * width);
}

CTextProgressCtrl::CTextProgressCtrl(QWidget* parent)
    : QWidget(parent),
      m_crBarColor(platform::ToColorRef(palette().color(QPalette::Highlight))),
      m_crBkColor(platform::ToColorRef(palette().color(QPalette::Base))),
      m_crTextColor(platform::ToColorRef(palette().color(QPalette::Window))) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // nothing is erased before painting
  setCursor(Qt::PointingHandCursor);
}

void CTextProgressCtrl::SetRange(int lower, int upper) {
  m_nMin = lower;
  m_nMax = upper;
}

int CTextProgressCtrl::SetStep(int step) {
  const int old = m_nStep;
  m_nStep = step;
  return old;
}

// Repaints only when the filled width changes by at least a pixel, which spares frequent callers
// needless painting. In 0..100 over 50 pixels, positions 10 and 11 both fill 5, so the step
// between them is stored but not drawn.
int CTextProgressCtrl::SetPos(int position) {
  const int old = m_nPos;
  m_nPos = position;
  const int filled = TextProgressFilledWidth(position, m_nMin, m_nMax, width());
  if (filled != m_nBarWidth) {
    m_nBarWidth = filled;
    repaint();
  }
  return old;
}

// These setters, like SetRange, only store their value; it shows at the next paint. SetText
// repaints by itself, and only when the text differs.
void CTextProgressCtrl::SetBkColor(COLORREF colour) { m_crBkColor = colour; }
void CTextProgressCtrl::SetTextColor(COLORREF colour) { m_crTextColor = colour; }
void CTextProgressCtrl::SetBarColor(COLORREF colour) { m_crBarColor = colour; }
void CTextProgressCtrl::SetShowText(bool show) { m_bShowText = show; }

void CTextProgressCtrl::SetText(const std::string& text) {
  if (text == m_strText) return;
  m_strText = text;
  repaint();
}

// -1 matches no width that a position within the range can give, so the next SetPos repaints even
// if the fill happens to equal the old one.
void CTextProgressCtrl::resizeEvent(QResizeEvent*) { m_nBarWidth = -1; }

void CTextProgressCtrl::mousePressEvent(QMouseEvent* event) {
  event->ignore();  // clicks go on to the parent
}

// Weight and slant follow the parent, while the size follows the height: a control 20 pixels high
// asks for -16. TextWidthAt measures with this same font, so its result fits what paintEvent
// draws.
QFont CTextProgressCtrl::TextFont(int height) const {
  const QFont parentFont = parentWidget() ? parentWidget()->font() : font();
  return platform::MakeFont("宋体", -(height - 4), parentFont.weight(), parentFont.italic());
}

int CTextProgressCtrl::TextWidthAt(const std::string& text, int height) const {
  return QFontMetrics(TextFont(height)).horizontalAdvance(QString::fromStdString(text));
}

void CTextProgressCtrl::paintEvent(QPaintEvent*) {
  // An empty or reversed range draws nothing (and asks for no repaint).
  if (m_nMin >= m_nMax) return;
  QPainter target(this);
  CMemDC memDc(target);
  platform::Dc& dc = memDc.GetDc();
  const RECT client{0, 0, width(), height()};
  const int filled = TextProgressFilledWidth(m_nPos, m_nMin, m_nMax, client.Width());
  const RECT bar{client.left, client.top, client.left + filled, client.bottom};
  // Starts where the filled part ends, so the two fills meet without a gap or an overlap.
  const RECT rest{bar.right, client.top, client.right, client.bottom};
  dc.FillSolidRect(bar, m_crBarColor);
  dc.FillSolidRect(rest, m_crBkColor);

  // One path around the edge, light on the left and top, dark on the right and bottom. Each LineTo
  // continues from the end of the last one, also across the change of pen, so the order of the
  // calls matters.
  const QPen oldPen = dc.SelectPen(QPen(QColor(200, 200, 200), 2));
  dc.MoveTo(client.left + 1, client.bottom - 1);
  dc.LineTo(client.left + 1, client.top + 1);
  dc.LineTo(client.right - 1, client.top + 1);
  dc.SelectPen(QPen(QColor(40, 40, 40), 2));
  dc.LineTo(client.right - 1, client.bottom - 1);
  dc.LineTo(client.left + 1, client.bottom - 1);
  dc.SelectPen(oldPen);

  if (!m_bShowText) return;
  const QFont oldFont = dc.SelectFont(TextFont(client.Height()));
  dc.SetBkMode(platform::TRANSPARENT);
  const QString text = QString::fromStdString(m_strText);
  const unsigned format = platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE;
  const COLORREF restColour = platform::ToColorRef(
      (parentWidget() ? parentWidget()->palette() : palette()).color(QPalette::WindowText));
  // Each pass lays out the whole text centred in the full client area and lets the clip show only
  // its part. Both passes therefore put the letters at the same spot, and a letter on the split
  // gets two colours.
  for (const auto& [part, colour] : {std::pair{bar, m_crTextColor}, std::pair{rest, restColour}}) {
    // At the lower end of the range the filled part is empty, at the upper end the rest is.
    if (part.IsEmpty()) continue;
    dc.Painter().save();
    dc.Painter().setClipRect(platform::ToQRect(part));
    dc.SetTextColor(colour);
    RECT box = client;
    dc.DrawText(text, box, format);
    dc.Painter().restore();
  }
  dc.SelectFont(oldFont);
}
