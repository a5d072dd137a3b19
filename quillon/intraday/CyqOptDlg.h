// The chip distribution's options ("筹码分布"): how a bar is spread, the
// decay rate, the turnover used while a stock has no float-share data, and
// the period lists of the two layer modes "火焰山" and "活跃度" under a tab
// strip. OK checks the three edits (a value out of range is refused with a
// message and the dialog stays open) and writes everything to [CYQ] of
// config.ini; "默认" writes the default period lists only; Cancel stores
// nothing.
#pragma once

#include "quillon/intraday/CyqSettings.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabBar;

class CCyqOptDlg : public QDialog {
  Q_OBJECT

 public:
  enum {
    IDD = 218,
    IDC_ADD = 1002,
    IDC_DELETE = 1004,
    IDC_DEFAULTS = 1031,
    IDC_PAST_LIST = 1104,
    IDC_RECENT_LIST = 1105,
    IDC_TAB = 1124,
    IDC_DECAY_RATE = 1125,
    IDC_UNIFORM = 1126,
    IDC_TRIANGULAR = 1127,
    IDC_TURNOVER = 1128,
    IDC_PERIOD = 1130,
  };

  // programFolder: whose config.ini is read and written.
  explicit CCyqOptDlg(std::string programFolder, QWidget* parent = nullptr);

  // Fills the lists, the algorithm and the edits from the settings.
  void LoadFromConfig();
  // Adds "N天前成本分布" (list 1) or "N天内成本分布" (list 2); a line
  // already there is selected instead, a period of 0 or less is ignored.
  void AddPeriod(int period, CCyqSettings::PeriodList list);
  // Tab 0 shows the "火焰山" list, tab 1 the "活跃度" list.
  void OnSelchangeTab(int tab);
  // Adds the period of the edit to the current tab's list.
  void OnAdd();
  // Deletes the selected line of the current tab's list.
  void OnDelete();
  void OnOK();
  // Writes the default period lists to both keys and closes with OK.
  void OnDefaults();

  QListWidget* GetList(CCyqSettings::PeriodList list) const;

 private:
  // Reads the three edits into the fields; false (after a message, with
  // the offending edit focused) when one is not a number in its range.
  bool ReadControls();
  void WriteControls();
  std::optional<double> ReadNumber(QLineEdit* edit, double low, double high, bool integer);
  CCyqSettings::PeriodList CurrentList() const;
  // The periods of a list's lines, in list order.
  std::vector<int> ListedPeriods(CCyqSettings::PeriodList list) const;
  // Ends with OK once the settings were written, else says so and stays.
  void CloseStored(bool stored);

  std::string programFolder_;
  QListWidget* recentList_;
  QTabBar* tabs_;
  QListWidget* pastList_;
  QRadioButton* uniform_;
  QRadioButton* triangular_;
  QLineEdit* turnoverEdit_;
  QLineEdit* decayEdit_;
  QLineEdit* periodEdit_;
  double defaultTurnover_ = 0.01;
  float decayRate_ = 0.01f;
  int periodToAdd_ = 10;
};
