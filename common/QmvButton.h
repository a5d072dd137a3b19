// The grey, gradient push button of the login dialogs and the trading
// client's pages. Skinned, it draws a rounded black frame, a face of grey
// rows that lightens while the pointer rests on it, a dark caption and an
// optional square picture at its left, read from its file at every paint.
// The trading client draws it skinned only in skin mode; the analysis
// program always does.
#pragma once

#include <string>
#include <vector>

#include <QFont>
#include <QPushButton>
#include <QString>

#include "platform/GdiTypes.h"

namespace UI {

enum class QmvLook {
  Standard,  // the trading client without skin: an ordinary push button or label
  Client,    // the trading client's skin: 8 x 8 corners, the face follows them
  Analysis,  // the analysis program: 2 x 2 corners, the face fills every row
};

// The trading client's skin flag: any non-zero value is skin mode.
QmvLook QmvLookForSkinMode(int skinMode);

// One row of the button face: a line from left up to, not including, right.
struct QmvFaceRow {
  int y;
  int left;
  int right;
  int grey;  // 0..255, the same for red, green and blue
};

// The rows of a face (the button rectangle shrunk by 1). The first third
// darkens by 1 (hovered) or 2 grey steps a row, the rest by 3 or 4 steps
// counted from the top; the values keep their low 8 bits, so a tall face
// wraps round to light greys again. With cutCorners the first and last four
// rows are shortened to follow the frame's rounded corners.
std::vector<QmvFaceRow> QmvFaceRows(const RECT& face, bool hover, bool cutCorners);

// The font a skinned button draws its caption in, whatever the widget's own.
QFont QmvCaptionFont();

class CQmvButton : public QPushButton {
 public:
  explicit CQmvButton(QmvLook look = QmvLook::Analysis, QWidget* parent = nullptr);

  // The picture file (path in the ANSI code page) drawn at the left, and
  // its drawn size. Returns the length of the stored path in UTF-16 units,
  // at most 1023.
  int SetImage(const std::string& ansiPath, int width, int height);

  // Skinned, room for the caption in its own font (and the picture) besides
  // what a plain button of the text asks for.
  QSize sizeHint() const override;

  QmvLook Look() const { return look_; }
  bool Hover() const { return hover_; }
  const QString& PicturePath() const { return picturePath_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QmvLook look_;
  bool hover_ = false;
  QString picturePath_;  // empty: no picture
  int pictureWidth_ = 30;
  int pictureHeight_ = 30;
};

}  // namespace UI
