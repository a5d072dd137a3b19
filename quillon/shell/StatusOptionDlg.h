// The status-bar dialog ("状态栏设置"): whether the information bar shows,
// its scroll speed, and the bar's font and its text and progress colours
// in the colour scheme.
#pragma once

#include <QDialog>

#include <string>

#include "platform/GdiTypes.h"

class CFontColor;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QPushButton;
class QSlider;

namespace shell {

inline constexpr int kSpeedSliderMin = 0, kSpeedSliderMax = 15;

// The slider position of a speed: 1 for a speed of practically 0, else
// the range over the speed.
int SliderFromSpeed(double speed, int minimum, int maximum);
// The speed of a slider position: the range over it, 0 at position 0.
double SpeedFromSlider(int position, int minimum, int maximum);

class CStatusOptionDlg : public QDialog {
  Q_OBJECT

 public:
  // scheme: the program's, whose bar colours and font the dialog edits and
  // saves.
  CStatusOptionDlg(CFontColor& scheme, std::string programFolder, QWidget* parent = nullptr);

  bool GetShow() const { return show_; }
  double GetSpeed() const { return speed_; }
  bool IsChanged() const { return changed_; }

  void accept() override;

 private:
  void PickColour(QPushButton* button, COLORREF& colour);
  static void PaintButton(QPushButton* button, COLORREF colour);

  CFontColor& scheme_;
  std::string programFolder_;
  QCheckBox* showBox_;
  QSlider* speedSlider_;
  QFontComboBox* faceBox_;
  QComboBox* sizeBox_;
  QPushButton* boldButton_;
  QPushButton* underlineButton_;
  QPushButton* italicButton_;
  QPushButton* textColourButton_;
  QPushButton* barColourButton_;
  COLORREF textColour_ = 0;
  COLORREF barColour_ = 0;
  bool show_ = true;
  double speed_ = 0;
  bool changed_ = false;
};

}  // namespace shell
