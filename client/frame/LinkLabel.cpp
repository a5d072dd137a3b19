/*
 * A label that opens a web address when clicked. The first show attaches it: text and address fill
 * in for each other, then the label shrinks to its text. A left click goes through Open, which
 * ends either in the visited colour or in a beep and an error box. The hover and visited flags
 * alone decide the colour, so each change to them is followed by a repaint.
 */
#include "client/frame/LinkLabel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WebAddress.h"

namespace {

const QColor kLinkColour(0, 0, 238);
const QColor kVisitedColour(85, 26, 139);
const QColor kHoverColour(255, 92, 0);

// Codes of a failed open: an address of another kind is refused as access
// denied; an opener that cannot be started is a missing association.
constexpr int kAccessDenied = 5;
constexpr int kNoAssociation = 31;

}  // namespace

// The kind of address is tested first, so the opener is not started for anything else.
bool OpenWebAddress(const QString& address) {
  // The address reaches the opener as one argument, never through a shell.
  return platform::IsWebAddress(QUrl(address)) && platform::OpenDocument(address.toStdString());
}

QString HyperlinkErrorText(int code) {
  switch (code) {
    case 0: return "The operating system is out\nof memory or resources.";
    case 2: return "The specified file was not found.";
    case 3: return "The specified path was not found.";
    case 5: return "The operating system denied\naccess to the specified file.";
    case 8: return "There was not enough memory to complete the operation.";
    case 11: return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
    case 26: return "A sharing violation occurred. ";
    case 27: return "The filename association is\nincomplete or invalid.";
    case 28: return "The DDE transaction could not\nbe completed because the request timed out.";
    case 29: return "The DDE transaction failed.";
    case 30: return "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
    case 31: return "There is no application associated\nwith the given filename extension.";
    case 32: return "The specified dynamic-link library was not found.";
    default: return QString("Unknown Error (%1) occurred.").arg(code);
  }
}

CLinkLabel::CLinkLabel(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

// Waiting for the first show lets the owner set text, address, font and alignment in any order
// beforehand. Later shows must not fit the label again.
void CLinkLabel::showEvent(QShowEvent* event) {
  QLabel::showEvent(event);
  if (!attached_) Attach();
}

void CLinkLabel::Attach() {
  attached_ = true;
  if (url_.isEmpty()) url_ = text();
  if (text().isEmpty()) setText(url_);
  // The underline changes the font and the text may just have been filled in, so both come before
  // the fitting that measures them.
  SetUnderline(underline_);
  FitToText();
  setToolTip(url_);
}

// Before the first show the address is only stored, and Attach uses it. Afterwards the tooltip
// follows it, but the visible text stays as it was.
void CLinkLabel::SetURL(const QString& url) {
  url_ = url;
  if (!attached_) return;
  FitToText();
  setToolTip(url_);
}

void CLinkLabel::SetLinkCursor(const QCursor* cursor) { setCursor(cursor ? *cursor : QCursor(Qt::PointingHandCursor)); }

void CLinkLabel::SetUnderline(bool underline) {
  underline_ = underline;
  QFont linkFont = font();
  linkFont.setUnderline(underline);
  setFont(linkFont);
  update();
}

void CLinkLabel::SetVisited(bool visited) {
  visited_ = visited;
  update();
}

QColor CLinkLabel::LinkColour() const {
  // Hovering wins over visited, so a visited link still reacts to the pointer.
  if (overLink_) return kHoverColour;
  return visited_ ? kVisitedColour : kLinkColour;
}

// Shrinks the label around its text while keeping the aligned edge where it was. QRect::right() is
// left + width - 1, hence the + 1: a right-aligned label at 100, 100 wide, with text 60 wide moves
// to 199 + 1 - 60 = 140 and still ends at the same pixel.
void CLinkLabel::FitToText() {
  if (!fitToText_) return;
  const QSize text = QFontMetrics(font()).size(0, QLabel::text());
  const QRect old = geometry();
  int left = old.left();
  if (alignment() & Qt::AlignRight) left = old.right() + 1 - text.width();
  if (alignment() & Qt::AlignHCenter) left = old.left() + (old.width() - text.width()) / 2;
  const int top = alignment() & Qt::AlignVCenter ? old.top() + (old.height() - text.height()) / 2 : old.top();
  setGeometry(left, top, text.width(), text.height());
}

// Draws the text itself with the current link colour, so the label's palette plays no part.
void CLinkLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(LinkColour());
  painter.drawText(rect(), int(alignment()), text());
}

void CLinkLabel::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  overLink_ = true;
  update();
}

void CLinkLabel::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  overLink_ = false;
  update();
}

void CLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  // Cleared before opening, so the label then shows its link or visited colour instead of the
  // hover one until the pointer enters again.
  overLink_ = false;
  Open();
}

bool CLinkLabel::Open() {
  // The address is tested here as well as in OpenWebAddress because that returns one false for
  // both failures, and the message needs to tell a refused address from an opener that did not
  // start. Success is -1 because 0 is an error code with a text of its own.
  const int error = !platform::IsWebAddress(QUrl(url_)) ? kAccessDenied : OpenWebAddress(url_) ? -1 : kNoAssociation;
  if (error < 0) {
    SetVisited(true);
    return true;
  }
  QApplication::beep();
  platform::MessageBox(this, ("Unable to open hyperlink:\n\n" + HyperlinkErrorText(error)).toStdString(), {},
                       platform::MB_OK | platform::MB_ICONEXCLAMATION);
  // SetVisited repaints after a success; here the cleared hover flag needs its own repaint.
  update();
  return false;
}
