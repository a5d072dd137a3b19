#include "common/QmvButton.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/CodePage.h"
#include "platform/qt/FontFaces.h"

namespace UI {
namespace {

// The stored path holds at most 1024 UTF-16 units with its terminator.
constexpr int kMostPathUnits = 1023;
constexpr int kCutRows = 4;  // rows shortened at the top and the bottom of a client face
// Room either side of a skinned caption: the frame, the rounded corner and a
// little air.
constexpr int kCaptionMargin = 6;
const QColor kCaptionColour(40, 40, 40);

int FaceGrey(int row, int rows, bool hover) {
  const int steps = row < rows / 3 ? (hover ? row : 2 * row) : (hover ? 3 * row : 4 * row);
  return (255 - steps) & 0xFF;
}

}  // namespace

QFont QmvCaptionFont() { return platform::MakeFont("宋体", -15); }

QmvLook QmvLookForSkinMode(int skinMode) { return skinMode != 0 ? QmvLook::Client : QmvLook::Standard; }

std::vector<QmvFaceRow> QmvFaceRows(const RECT& face, bool hover, bool cutCorners) {
  const int rows = face.Height();
  std::vector<QmvFaceRow> result;
  for (int k = 0; k < rows; ++k) {
    QmvFaceRow row{face.top + k, face.left, face.right, FaceGrey(k, rows, hover)};
    if (cutCorners && k < kCutRows) {
      row.left = face.left + kCutRows - k;
      row.right = face.right + k - kCutRows;
    } else if (cutCorners && k > rows - kCutRows) {
      row.left = face.left + k - rows + kCutRows;
      row.right = face.right + rows - k - kCutRows;
    }
    result.push_back(row);
  }
  return result;
}

CQmvButton::CQmvButton(QmvLook look, QWidget* parent) : QPushButton(parent), look_(look) {}

QSize CQmvButton::sizeHint() const {
  QSize hint = QPushButton::sizeHint();
  if (look_ == QmvLook::Standard) return hint;
  const QSize caption = QFontMetrics(QmvCaptionFont()).size(Qt::TextShowMnemonic, text());
  // The caption is centred beside a picture as high as the face.
  const int picture = picturePath_.isEmpty() ? 0 : hint.height();
  return hint.expandedTo(QSize(caption.width() + 2 * kCaptionMargin + picture, caption.height() + 4));
}

int CQmvButton::SetImage(const std::string& ansiPath, int width, int height) {
  picturePath_ = QString::fromStdString(platform::AnsiToUtf8(ansiPath)).left(kMostPathUnits);
  pictureWidth_ = width;
  pictureHeight_ = height;
  return int(picturePath_.size());
}

void CQmvButton::enterEvent(QEnterEvent* event) {
  QPushButton::enterEvent(event);
  hover_ = true;
  update();
}

void CQmvButton::leaveEvent(QEvent* event) {
  QPushButton::leaveEvent(event);
  hover_ = false;
  update();
}

void CQmvButton::paintEvent(QPaintEvent* event) {
  if (look_ == QmvLook::Standard) {
    QPushButton::paintEvent(event);
    return;
  }
  QPainter painter(this);
  const bool pressed = isDown();
  const QRect item = rect();

  // The frame, its inside in the default white brush; the face covers it.
  const qreal corner = look_ == QmvLook::Client ? 4 : 1;
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(QRectF(item).adjusted(0.5, 0.5, -0.5, -0.5), corner, corner);

  const RECT face{1, 1, item.width() - 1, item.height() - 1};
  for (const QmvFaceRow& row : QmvFaceRows(face, hover_, look_ == QmvLook::Client)) {
    if (row.right <= row.left) continue;
    painter.setPen(QColor(row.grey, row.grey, row.grey));
    painter.drawLine(row.left, row.y, row.right - 1, row.y);
  }

  // The caption: centred, or centred right of a square picture as high as
  // the face; one pixel lower right while pressed.
  const QString caption = text();
  painter.setFont(QmvCaptionFont());
  const QSize size = QFontMetrics(painter.font()).size(Qt::TextShowMnemonic, caption);
  const int faceWidth = face.Width();
  const int faceHeight = face.Height();
  int x = picturePath_.isEmpty() ? face.left + (faceWidth - size.width()) / 2
                                 : (faceWidth + faceHeight - size.width()) / 2;
  int y = (face.top + face.bottom) / 2 - size.height() / 2;
  if (pressed) {
    ++x;
    ++y;
  }
  const QRect textRect(x, y, size.width(), size.height());
  if (isEnabled()) {
    painter.setPen(kCaptionColour);
  } else {
    // Greyed as the system draws disabled text: a light copy below right.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawText(textRect.translated(1, 1), Qt::TextShowMnemonic, caption);
    painter.setPen(palette().color(QPalette::Dark));
  }
  painter.drawText(textRect, Qt::TextShowMnemonic, caption);

  if (picturePath_.isEmpty()) return;
  // Read at every paint; a file that cannot be read draws nothing. The
  // vertical place follows the picture's width, as the pictures are square.
  const QImage picture(picturePath_);
  if (picture.isNull()) return;
  const int shift = pressed ? 1 : 0;
  painter.drawImage(QRect(4 + shift, (item.height() - pictureWidth_) / 2 + shift, pictureWidth_, pictureHeight_),
                    picture);
}

}  // namespace UI
