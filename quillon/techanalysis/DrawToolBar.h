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

  // Shows the bar where it stood last, or hides it. The first time its
  // top left corner stands 30 pixels left of the top right corner of the
  // frame's central area (below its menu and tool bars), so that it covers
  // the quote board's edge rather than the chart's title line; a bar that
  // would leave both the screen and the frame is moved back.
  void ShowBar(bool shown);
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
  // The place, moved so that the whole bar lies on the frame's screen or
  // over the frame.
  QPoint InReach(QPoint place) const;

  QList<QAction*> buttons_;
  bool parked_ = false;
  bool placed_ = false;  // place_ holds where the bar stood
  QPoint place_;
};
