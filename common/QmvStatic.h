// The label of the login dialogs: skinned, it paints its background in a
// colour its owner chooses and its text centred from the top in a fixed
// 15-pixel font; in the trading client without skin it is a plain label.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

#include "common/QmvButton.h"

namespace UI {

class CQmvStatic : public QLabel {
 public:
  explicit CQmvStatic(QmvLook look = QmvLook::Analysis, QWidget* parent = nullptr);

  // The owner sets the background before the label is shown (the login
  // dialogs give it the last grey of their own background).
  void SetBackColour(const QColor& colour) { backColour_ = colour; }
  const QColor& BackColour() const { return backColour_; }

  // Sets the text unless it is empty: an empty text leaves the label as it
  // was. The trading client's form also passes colours and a style, which
  // the label does not use.
  void SetText(const QString& text);
  void SetText(const QColor& textColour, const QColor& backColour, const QString& text, int style);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QmvLook look_;
  QColor backColour_ = Qt::white;
  QColor textColour_ = Qt::black;
};

}  // namespace UI
