// An owner-drawn push button with a pair of icons (one while pressed or
// hovered, one for the rest), a flat look that raises under the pointer or
// a raised look, six state colours, an optional copy of the parent's
// pixels as its background, and a check-box mode (the login dialog, the
// notice dialog, the web information page).
#pragma once

#include <array>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QPushButton>

namespace shell {

// A derived second icon: a grey copy or a darker copy of the first; black
// pixels stay black.
inline constexpr int kIconGrey = -2;
inline constexpr int kIconDarker = -3;
QImage DeriveIcon(const QImage& icon, int kind);

// The colour with the offset added to red, green and blue; an offset that
// would leave 0..255 for a channel shrinks towards 0 until all three fit.
QColor OffsetColour(const QColor& colour, int offset);

}  // namespace shell

class CImageButton : public QPushButton {
 public:
  // Results of the setters.
  static constexpr int kDone = 0;
  static constexpr int kIconUnreadable = 1;
  static constexpr int kBadColourIndex = 3;
  static constexpr int kBadAlign = 4;
  static constexpr int kBadOffset = 5;
  // Colour slots.
  enum Colour { kBackActive, kTextActive, kBackNormal, kTextNormal, kBackFocused, kTextFocused };
  // Picture places.
  enum Align { kIconLeft, kIconAbove, kIconRight, kIconOver };

  explicit CImageButton(QWidget* parent = nullptr);

  // second: 0 no second icon, kIconGrey or kIconDarker a copy of the
  // first, else `other` is the second icon.
  int SetIcon(const QImage& first, int second, const QImage& other = {});
  int SetFlat(bool flat, bool repaint = true);
  int SetDrawBorder(bool draw, bool repaint = true);
  int SetAlign(int align, bool repaint = true);
  int SetColor(int index, const QColor& colour, bool repaint = true);
  int OffsetColor(int index, int offset, bool repaint = true);
  // Captures the parent's pixels again at the next drawing.
  int SetTransparent(bool repaint = true);
  void SetCheckBox(bool checkBox) { isCheckBox_ = checkBox; }
  // The dialog's default button gets a black frame when raised.
  void SetDefault(bool isDefault);
  // Checked and indeterminate (2) both store 1; only a check box keeps it.
  void SetCheck(int state);
  int GetCheck() const { return checked_; }

  QColor Color(int index) const { return colours_[size_t(index)]; }
  bool MouseOn() const { return mouseOn_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void EndHover();
  void OnClicked();
  void ResetColours();

  QPoint imageOrigin_{3, 3};
  QPoint pressedOffset_{1, 1};
  bool flat_ = true;
  bool mouseOn_ = false;
  bool transparent_ = false;
  bool isDefault_ = false;
  bool isCheckBox_ = false;
  int checked_ = 0;
  int align_ = kIconLeft;
  bool drawBorder_ = true;
  bool drawFlatFocus_ = false;
  std::array<QColor, 6> colours_;
  QPixmap background_;  // the parent's pixels behind the button
  std::array<QImage, 2> icons_;  // 0 pressed or hovered, 1 the rest (may be empty)
};
