// A progress bar that prints its text over the bar: the text is drawn in
// the text colour over the filled part and in the parent's text colour
// (its palette's window text) over the rest. The background is the
// palette's base colour until the owner sets its own.
#pragma once

#include "platform/GdiTypes.h"

#include <QWidget>

#include <string>

// Pixels of a bar width filled at position; 0 for an empty or reversed
// range.
int TextProgressFilledWidth(int position, int lower, int upper, int width);

class CTextProgressCtrl : public QWidget {
  Q_OBJECT

 public:
  explicit CTextProgressCtrl(QWidget* parent = nullptr);

  void SetRange(int lower, int upper);
  int SetStep(int step);  // the old step
  int SetPos(int position);  // the old position
  int GetPos() const { return m_nPos; }
  int StepIt() { return SetPos(m_nPos + m_nStep); }
  void SetBkColor(COLORREF colour);
  void SetTextColor(COLORREF colour);
  void SetBarColor(COLORREF colour);
  void SetText(const std::string& text);
  std::string GetText() const { return m_strText; }
  void SetShowText(bool show);
  // Pixels filled by the last paint, -1 when unknown.
  int GetPaintedWidth() const { return m_nBarWidth; }
  // The width of a text in the font the control draws with when it is
  // `height` pixels high, so that its owner can make room for it.
  int TextWidthAt(const std::string& text, int height) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // The parent's font in the face "宋体", 4 pixels lower than the control.
  QFont TextFont(int height) const;

  int m_nPos = 0;
  int m_nStep = 1;
  int m_nMax = 100;
  int m_nMin = 0;
  std::string m_strText;
  bool m_bShowText = true;
  int m_nBarWidth = -1;
  COLORREF m_crBarColor;
  COLORREF m_crBkColor;
  COLORREF m_crTextColor;
};
