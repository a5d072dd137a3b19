// The body of the parameter dialog: one row per parameter of a formula
// (its name, its value and its range), sixteen rows in two columns of
// eight, in a pane that scrolls vertically when it is taller than its
// window.
#pragma once

#include "quillon/formula/FormuSummary.h"

#include <QScrollArea>

#include <array>

class QLabel;
class QLineEdit;

namespace Formuate {

class CDlgScrollable : public QScrollArea {
  Q_OBJECT

 public:
  enum { IDD = 21046, IDC_FIRST_EDIT = 21137, IDC_FIRST_LABEL = 21153, IDC_FIRST_RANGE = 21169 };
  static constexpr int kRows = FormuSummary::kMaxParams;

  // The summary is copied; its value pointers lead to the live parameters.
  CDlgScrollable(const FormuSummary& summary, QWidget* parent = nullptr);

  // Shows one row per parameter with its current value and range, and
  // remembers the values as the starting ones.
  void SetupRows();
  // Each row shows its parameter's default; nothing is stored.
  void RestoreDefaults();
  // Each row's value becomes its parameter's current value.
  void StoreValues();
  // Each parameter's current value goes back to its starting value.
  void RestoreStartValues();
  // The value a row holds (the edit read as a number; an edit that holds
  // no number keeps the row's last value).
  float GetValue(int row) const;
  int GetRowCount() const { return rowCount_; }
  // The first row whose value lies outside its parameter's range, or -1.
  int FirstRowOutOfRange() const;
  // "参数<name>的值应在<minimum> ~ <maximum>之间" for the row.
  QString RangeMessage(int row) const;
  // Puts the keyboard in the row's edit with its text selected.
  void FocusRow(int row);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // Line steps move a twentieth of the scrollable distance, pages a tenth,
  // each at least 5 pixels.
  void UpdateSteps();

  FormuSummary summary_;
  int rowCount_ = 0;
  std::array<QLabel*, kRows> labels_{};
  std::array<QLineEdit*, kRows> edits_{};
  std::array<QLabel*, kRows> ranges_{};
  std::array<float, kRows> values_{};
  std::array<float, kRows> startValues_{};
};

}  // namespace Formuate
