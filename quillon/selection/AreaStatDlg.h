// "时段统计": the modal interval statistics of a range of K-line bars, opened
// by the technical-analysis view with the range selected in its chart.
// The user may enter another range (dates for day bars, values in edits
// with spin buttons for the other periods) and refresh. The sums are
// AreaStat's; the dialog shows them.
#pragma once

#include "quillon/market/model/MarketDirectory.h"
#include "quillon/selection/AreaStat.h"

#include <QDialog>

#include <map>

class KLineBarSeries;
class QDateEdit;
class QLabel;
class QLineEdit;
class QWidget;

namespace selection {

class CAreaStatDlg : public QDialog {
  Q_OBJECT

 public:
  enum {
    IDD = 119,
    IDC_END_EDIT = 1023,
    IDC_VOLUME = 1043,
    IDC_COUNT = 1131,
    IDC_OPEN = 1132,
    IDC_HIGH = 1133,
    IDC_LOW = 1134,
    IDC_CLOSE = 1135,
    IDC_AMOUNT = 1136,
    IDC_TURNOVER = 1138,
    IDC_CHANGE = 1140,
    IDC_AMPLITUDE = 1141,
    IDC_CHANGE_PERCENT = 1142,
    IDC_PREV_CLOSE = 1143,
    IDC_START_DATE = 1144,
    IDC_END_DATE = 1145,
    IDC_REFRESH = 1146,
    IDC_START_SPIN = 1149,
    IDC_END_SPIN = 1150,
    IDC_START_EDIT = 1151,
    IDC_NOTE = 1154,
    IDC_TURNOVER_LABEL = 1155,
  };

  // first and last: the bar range (-1: none, the dialog starts empty).
  CAreaStatDlg(int first, int last, const StockEntry31& stock, const KLineBarSeries& series, int period,
               const MarketDirectory& directory, QWidget* parent = nullptr);
  ~CAreaStatDlg() override;

  // Takes the entered range and shows its statistics, or that there are
  // none.
  void OnRefresh();
  // A spin of the start (or end) value by delta periods.
  void OnSpin(bool start, int delta);

  const AreaStatTexts& GetTexts() const { return texts_; }
  int GetFirst() const { return first_; }
  int GetLast() const { return last_; }

 protected:
  // The close-up of either date picker's calendar refreshes.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool FindRange();
  void Calculate();
  void ShowRange();
  void ClearResults();
  void ShowTexts();
  // The year minute values are read in: that of the newest bar.
  int MinuteYear() const;
  int64_t EnteredValue(bool start) const;

  int first_;
  int last_;
  StockEntry31 stock_;
  const KLineBarSeries& series_;
  int period_;
  const MarketDirectory& directory_;
  AreaStatTexts texts_;
  std::map<int, QLabel*> results_;
  QLabel* turnoverLabel_;
  QDateEdit* startDate_;
  QDateEdit* endDate_;
  QLineEdit* startEdit_;
  QLineEdit* endEdit_;
  QWidget* startSpin_;
  QWidget* endSpin_;
};

}  // namespace selection
