// "其他界面", the intraday view's page: the colours of the rise, fall and
// price-panel texts, the fonts of the price panel and the price table,
// whether the price panel and the buy/sell ratio are shown, the price
// axis (plain or percent with its range) and the automatic page-turn
// interval.
#pragma once

#include "quillon/uikit/BaseUIOptDlg.h"

#include <string>

class CPageSecondsEdit;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// What the page asks of the intraday view it configures.
class COthRealUIOptOwner {
 public:
  virtual ~COthRealUIOptOwner() = default;
  // Shows or hides the price panel and keeps the choice.
  virtual void ShowPricePanel(bool shown) = 0;
  // The chart's price axis: type 0 plain, recomputed at once; type 1
  // percent over the range in percent, redrawn. The chart keeps both.
  virtual void SetTrendAxis(int type, int percent) = 0;
  // Sets and keeps the flag that draws the buy/sell ratio.
  virtual void SetDrawScale(bool drawn) = 0;
  // Keeps the automatic page-turn interval in seconds.
  virtual void SetTrendPageDownCount(int seconds) = 0;
};

class COthRealUIOptDlg : public CBaseUIOptDlg {
  Q_OBJECT

 public:
  enum {
    IDD = 193,
    IDC_PRICE_PANEL = 1042,
    IDC_DRAW_SCALE = 1043,
    IDC_AXIS_PLAIN = 1075,
    IDC_AXIS_PERCENT = 1076,
    IDC_AXIS_LOG = 1080,
    IDC_PERCENT = 1102,
  };
  // A percent range outside 1 to 99 becomes this.
  static constexpr int kDefaultPercent = 10;

  // owner is the view as an intraday analysis view, null for another
  // window: then only the colours and fonts act. Settings are read from
  // the program folder's config.ini.
  COthRealUIOptDlg(CFontColor& scheme, QWidget* view, COthRealUIOptOwner* owner, std::string programFolder,
                   QWidget* parent = nullptr);

  void OnInitDialog() override;
  void LoadSettings() override;
  // A click on the panel check, an axis radio or a change of the percent.
  void OnDisplayChange();
  // A click on the buy/sell ratio check.
  void OnDrawScale();
  // Edit 1121 changed.
  void OnPageSecondsChanged();

 private:
  COthRealUIOptOwner* owner_;
  std::string programFolder_;
  QCheckBox* panel_ = nullptr;
  QCheckBox* drawScale_ = nullptr;
  QRadioButton* plain_ = nullptr;
  QRadioButton* percentAxis_ = nullptr;
  QRadioButton* logAxis_ = nullptr;
  QLineEdit* percent_ = nullptr;
  CPageSecondsEdit* seconds_ = nullptr;
};
