// The static text of the trading client's pages and dialogs: titles,
// notices and validation messages in a colour of their own, on a
// background colour (white stands for none), aligned by a mode, with an
// optional font of its own and an underline along its bottom.
#pragma once

#include <string>

#include <QColor>
#include <QFont>
#include <QLabel>

class CColorLabel : public QLabel {
 public:
  // Alignment modes.
  static constexpr int kRight = 2;
  static constexpr int kCentred = 6;
  static constexpr int kBlock = 8;  // a text block in the rectangle, line breaks kept

  // skinned: the client's skin flag is set (the background is the chrome's).
  explicit CColorLabel(bool skinned, QWidget* parent = nullptr);

  // An empty text keeps the window text.
  void SetLabel(const QColor& textColour, const QColor& backColour, const QString& text, int mode);
  void SetColors(const QColor& textColour, const QColor& backColour);
  // Height in tenths of a point; the parent's font with these replaced.
  void SetLabelFont(int tenthsOfPoint, int weight, bool italic, bool underlined, const std::string& face);

  // Plain members, as the pages set them directly.
  bool underline = false;
  QColor underlineColour = Qt::black;

  const QColor& BackColour() const { return backColour_; }
  int Mode() const { return mode_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool skinned_;
  QColor textColour_;
  QColor backColour_;
  int mode_ = kCentred;
  QString text_;
  bool ownFont_ = false;
  QFont font_;
};
