// The alarm pop-up ("报警提示(请及时修改设置避免报警窗口弹出)"): a small
// window without menu or tool bars listing the fired alarms, one line each,
// newest last, at most five. Each line begins with an 11-character time
// stamp "[hh:mm:ss] ". Closing hides it and forgets its lines; the next
// push that still meets a condition brings it back. It never takes the
// focus. Its close box is drawn in its own top-right corner, so it can be
// closed where the desktop draws no window frame.
#pragma once

#include "quillon/monitor/AlarmWatchList.h"

#include <QSize>
#include <QWidget>

#include <string>
#include <vector>

class CFontColor;

namespace monitor {

class CShowAlarmWnd : public QWidget, public AlarmLineSink {
  Q_OBJECT

 public:
  static constexpr size_t kMaxLines = 5;
  static constexpr int kFirstWidth = 300;
  static constexpr int kFirstHeight = 200;
  // The lines begin below the close box, so that no line, however wide,
  // runs into it; the height's spare 35 pixels hold the strip.
  static constexpr int kLinesTop = 15;

  // Hidden, 300 x 200 with its bottom-right corner on the parent's; it
  // draws in the scheme's colours and font.
  CShowAlarmWnd(CFontColor& scheme, QWidget* parent);

  // A line equal to a held one apart from its time stamp changes nothing;
  // one that names the same stock and measure as a held line (the 21 bytes
  // after the time stamp, in the stored code page) replaces it in place;
  // otherwise it is appended, the oldest dropped beyond five.
  void AddLine(const std::string& line) override;
  // Removes every line that holds both texts.
  void RemoveLine(const std::string& first, const std::string& second) override;
  // The size the lines need: widest line + 15 by five line heights + 35.
  QSize PaintLines() const;
  // Hides the window and drops every line.
  void ClearLines();
  // After a check: closes the window when it holds no line; otherwise sizes
  // it to its lines and shows it, without taking the focus, 25 pixels left
  // of and 80 above the bottom-right corner of the owner's rectangle.
  void ShowLines(const QRect& owner);
  const std::vector<std::string>& GetLines() const { return lines_; }
  // The close box, in the top-right corner above the lines.
  QRect CloseBoxRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  CFontColor& scheme_;
  std::vector<std::string> lines_;
};

}  // namespace monitor
