// The floating drawing-tool bar ("画线工具") of the main frame: 22 buttons,
// one a drawing tool in tool order, three a row, sending 32878 (selection)
// to 32899 (delete) to the active view. The technical views show and hide
// it and press the button of the tool they have armed.
#pragma once

#include <QList>
#include <QPoint>
#include <QWidget>

#include <string>

class QAction;

class CDrawToolBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kButtonCount = 22;
  static constexpr int kButtonsPerRow = 3;
  // The status text of the tool index's button (0-21).
  static std::string ButtonText(int index);

  explicit CDrawToolBar(QWidget* frame);

  // Shows the bar or hides it. Shown the first time, it stands in the top
  // left corner of `chart` (the chart's plot, in screen coordinates):
  // below the chart's title line, away from the price panel beside the
  // chart and from the value box at the plot's right edge. Afterwards it
  // stands where the user left it, on the chart or off it. A bar that
  // would leave the screen is moved back onto it.
  void ShowBar(bool shown, const QRect& chart);
  // Shown by the user, also while it is parked.
  bool IsShown() const { return !isHidden() || parked_; }
  // The technical view that uses the bar went inactive: the bar leaves the
  // screen and keeps its place; Unpark brings it back there with the view.
  void Park();
  void Unpark();
  bool IsParked() const { return parked_; }

  // The button of the tool index shows pressed, the others not.
  void SetPressed(int index);
  // The pressed button's tool index, -1 when none.
  int GetPressed() const;
  QAction* GetButton(int index) const;

 signals:
  // A button was clicked: its command.
  void Command(unsigned id);

 private:
  // Shows the bar at place_, moved so that the whole bar lies on the
  // frame's screen.
  void ShowAtPlace();

  QList<QAction*> buttons_;
  bool parked_ = false;
  bool placed_ = false;  // place_ holds where the bar stood
  QPoint place_;
};
