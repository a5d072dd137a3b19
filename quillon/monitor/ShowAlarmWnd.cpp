/*
 * Keeps a short list of alarm lines and paints them in a small window that does not take the
 * focus. AddLine and RemoveLine change the list and request a repaint but never show the window;
 * ShowLines does that after a check, sizing it through PaintLines. The close box, the window's
 * close event and an empty list all end in ClearLines, which hides the window and empties the
 * list.
 */
#include "quillon/monitor/ShowAlarmWnd.h"

#include "platform/CodePage.h"
#include "platform/qt/Gdi.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace monitor {

namespace {

constexpr int kFont = 3;
constexpr int kBackColour = 0;
constexpr int kTextColour = 56;
constexpr size_t kStampLength = 11;
// The bytes after the time stamp that name the stock and the measure.
constexpr size_t kSubjectLength = 21;
// The close box: a square in the top-right corner, above the lines.
constexpr int kCloseBoxSize = 9;
constexpr int kCloseBoxInset = 3;

// The view points into line, so it must not outlive it. A line of 11 bytes or fewer gives an empty
// text, and two such lines compare as equal.
std::string_view AfterStamp(const std::string& line) {
  return line.size() > kStampLength ? std::string_view(line).substr(kStampLength) : std::string_view();
}

// The subject length counts bytes of the stored code page, which differ from UTF-8 bytes for
// Chinese text, so the line is converted before it is cut.
std::string SubjectOf(const std::string& line) {
  const std::string ansi = platform::Utf8ToAnsi(line);
  return ansi.size() > kStampLength ? ansi.substr(kStampLength, kSubjectLength) : std::string();
}

}  // namespace

CShowAlarmWnd::CShowAlarmWnd(CFontColor& scheme, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowDoesNotAcceptFocus),
      scheme_(scheme) {
  setWindowTitle(QString::fromUtf8("报警提示(请及时修改设置避免报警窗口弹出)"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  const QRect owner = parent ? parent->frameGeometry() : QRect(0, 0, kFirstWidth, kFirstHeight);
  // QRect::right() is the last pixel inside, hence the + 1. A parent at 0,0 of 1000 x 700 puts the
  // window at 700,500.
  setGeometry(owner.right() + 1 - kFirstWidth, owner.bottom() + 1 - kFirstHeight, kFirstWidth, kFirstHeight);
  hide();
}

void CShowAlarmWnd::AddLine(const std::string& line) {
  const std::string_view text = AfterStamp(line);
  // The alarm is still listed as it was: it keeps the time it fired first.
  if (std::any_of(lines_.begin(), lines_.end(), [&](const std::string& held) { return AfterStamp(held) == text; }))
    return;
  const std::string subject = SubjectOf(line);
  // Same subject but different text, such as a new value: the newer line takes the old one's
  // place, so the order of the list stays.
  for (std::string& held : lines_) {
    if (SubjectOf(held) != subject) continue;
    held = line;
    update();
    return;
  }
  if (lines_.size() >= kMaxLines) lines_.erase(lines_.begin());
  lines_.push_back(line);
  update();
}

void CShowAlarmWnd::RemoveLine(const std::string& first, const std::string& second) {
  // Both texts may stand anywhere in the line. An empty text is found in every line, so then the
  // other alone decides.
  std::erase_if(lines_, [&](const std::string& held) {
    return held.find(first) != std::string::npos && held.find(second) != std::string::npos;
  });
  update();
}

QSize CShowAlarmWnd::PaintLines() const {
  const QFontMetrics metrics(GetSchemeQFont(scheme_, kFont));
  int widest = 0;
  for (const std::string& line : lines_)
    widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(line)));
  const int lineHeight = lines_.empty() ? 0 : metrics.height();
  // The height allows for five lines however many are held, so it does not change as alarms come
  // and go. With a widest line of 200 and a line height of 20 the size is 215 x 135.
  return {widest + 15, static_cast<int>(kMaxLines) * lineHeight + 35};
}

void CShowAlarmWnd::ClearLines() {
  hide();
  lines_.clear();
}

void CShowAlarmWnd::ShowLines(const QRect& owner) {
  if (lines_.empty()) {
    ClearLines();
    return;
  }
  const QSize size = PaintLines();
  // For an owner at 0,0 of 1000 x 700 and a size of 215 x 135, the window lands at 760,485.
  setGeometry(owner.right() + 1 - size.width() - 25, owner.bottom() + 1 - size.height() - 80, size.width(),
              size.height());
  show();
  update();
}

QRect CShowAlarmWnd::CloseBoxRect() const {
  // At a width of 215 the box starts at 203,3 and covers rows 3 to 11, clear of the lines that
  // start at 15.
  return {width() - kCloseBoxInset - kCloseBoxSize, kCloseBoxInset, kCloseBoxSize, kCloseBoxSize};
}

void CShowAlarmWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.setBrush(platform::ToQColor(scheme_.GetColor(kBackColour)));
  // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so it is
  // shrunk to keep the right and bottom edges visible.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setFont(GetSchemeQFont(scheme_, kFont));
  painter.setPen(platform::ToQColor(scheme_.GetColor(kTextColour)));
  const QFontMetrics metrics(painter.font());
  for (size_t n = 0; n < lines_.size(); ++n) {
    // With a line height of 20 the third line starts at 15 + 2 * 20 = 55.
    const QRect row(2, kLinesTop + static_cast<int>(n) * metrics.height(), width(), metrics.height());
    painter.drawText(row, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(lines_[n]));
  }
  const QRect box = CloseBoxRect();
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(box);
  painter.drawLine(box.topLeft() + QPoint(2, 2), box.bottomRight() - QPoint(2, 2));
  painter.drawLine(box.topRight() + QPoint(-2, 2), box.bottomLeft() + QPoint(2, -2));
}

void CShowAlarmWnd::mousePressEvent(QMouseEvent* event) {
  // As the close box of the frame: hides the window and forgets its lines.
  if (event->button() == Qt::LeftButton && CloseBoxRect().contains(event->position().toPoint())) {
    ClearLines();
    return;
  }
  QWidget::mousePressEvent(event);
}

// Closing from the window frame forgets the lines too, so a later ShowLines does not bring old
// alarms back.
void CShowAlarmWnd::closeEvent(QCloseEvent* event) {
  ClearLines();
  event->accept();
}

}  // namespace monitor
