// "K线模式指示/智能买卖系统指示": picks the colour K-line formula (mode 0)
// or the trading-system formula (any other mode) whose marks the K-line
// chart draws. Each list item is "name,description"; the help text of the
// chosen formula shows beneath the list.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class CFormuEngine;
class QLabel;
class QListWidget;
struct FormuSummary;

class CFormuKMBSSelDlg : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 226, IDC_LIST = 1001, IDC_HELP_TEXT = 1149 };

  CFormuKMBSSelDlg(CFormuEngine& engine, int mode, QWidget* parent = nullptr);

  // The chosen formula's summary (its name first), or null when the list
  // was empty. It is the engine's lookup buffer: read it before the next
  // lookup.
  const FormuSummary* GetSelectedName();
  int32_t GetType() const { return mode_ == 0 ? 4 : 3; }
  QListWidget* GetList() const { return list_; }
  QLabel* GetHelpLabel() const { return help_; }

 private:
  void OnSelectionChange();

  CFormuEngine& engine_;
  int mode_;
  std::string chosen_;  // empty when none
  QListWidget* list_;
  QLabel* help_;
};
