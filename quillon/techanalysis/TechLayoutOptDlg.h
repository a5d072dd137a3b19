// The layout page of the K-line screen's option sheet: the value axis (shown,
// on the right, with its scale values), the stock name, the quote board and
// the seconds of the automatic page turn. Every change is applied and
// stored at once.
#pragma once

#include <QWidget>

class CTechOptionOwner;
class QCheckBox;
class QLineEdit;
class QRadioButton;

class CTechLayoutOptDlg : public QWidget {
  Q_OBJECT

 public:
  CTechLayoutOptDlg(CTechOptionOwner& view, QWidget* parent = nullptr);

  // Reads the controls, stores the layout keys and lays the panes out again.
  void Apply();
  // The defaults: every box checked, the standard axis, no page turn.
  void RestoreDefaults();
  // The seconds field was edited: 1 to 9 (and beyond 1000) are refused
  // with a message and the previous value comes back.
  void OnSecondsChanged();

 private:
  void LoadSettings();
  void Fill();
  void ReadControls();
  void EnableAxisControls();

  CTechOptionOwner& view_;
  QCheckBox* showYAxisBox_;
  QCheckBox* yAxisRightBox_;
  QCheckBox* scaleValuesBox_;
  QCheckBox* stockNameBox_;
  QCheckBox* quoteBoardBox_;
  QRadioButton* typeButtons_[3];
  QLineEdit* secondsEdit_;
  int showYAxis_ = 1;
  int yAxisRight_ = 1;
  int showScaleValues_ = 1;
  int yAxisType_ = 0;
  int showStockName_ = 1;
  int showQuoteBoard_ = 1;
  int pageSeconds_ = 0;
};
