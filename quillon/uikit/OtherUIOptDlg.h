// "其它界面", the quote list's page of scroll-bar and tab-strip colours,
// the tab strip's style and the automatic page-turn interval.
#pragma once

#include "quillon/uikit/BaseUIOptDlg.h"

#include <string>

class QCheckBox;
class CPageSecondsEdit;

// What the page asks of the quote list it configures.
class COtherUIOptOwner {
 public:
  virtual ~COtherUIOptOwner() = default;
  // The view's tab strip takes the style (the second one or the first)
  // with a repaint and stores it; false when the view has no tab strip.
  virtual bool SetTabStyle(bool secondStyle) = 0;
  // The view keeps the automatic page-turn interval: 0 (off) or at least
  // ten seconds; false for any other value.
  virtual bool SetPageDownSeconds(int seconds) = 0;
};

class COtherUIOptDlg : public CBaseUIOptDlg {
  Q_OBJECT

 public:
  enum { IDD = 191, IDC_TAB_STYLE = 1042 };

  // owner may be null: the tab style is then stored for the next strip and
  // the interval is not kept. The settings live in the program folder's
  // config.ini.
  COtherUIOptDlg(CFontColor& scheme, QWidget* view, COtherUIOptOwner* owner, std::string programFolder,
                 QWidget* parent = nullptr);

  void OnInitDialog() override;
  void LoadSettings() override;
  // Check 1042 clicked: the tab-strip colours follow it and the strip
  // takes its style.
  void OnTabStyle();
  // Edit 1121 changed.
  void OnPageSecondsChanged();

 private:
  void EnableTabColours();

  COtherUIOptOwner* owner_;
  std::string programFolder_;
  QCheckBox* tabStyle_ = nullptr;
  CPageSecondsEdit* seconds_ = nullptr;
};
