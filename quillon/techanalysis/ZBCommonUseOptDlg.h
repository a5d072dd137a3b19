// The common-indicator dialog: the user chooses and orders the indicators
// of tech.ini [ZHIBIAO] COMMON, whose names become the tabs of the K-line
// panel's indicator pane. The left list holds every indicator formula not
// chosen, the right list the chosen ones in their order ("name\tdescription"
// items on both sides).
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class CFormuEngine;
class QListWidget;

class CZBCommonUseOptDlg : public QDialog {
  Q_OBJECT

 public:
  enum : int {
    IDC_CHOSEN_LIST = 1005,
    IDC_ALL_LIST = 1006,
    IDC_ADD = 1002,
    IDC_REMOVE = 1004,
    IDC_REMOVE_ALL = 1007,
    IDC_ADD_ALL = 1011,
    IDC_MOVE_UP = 1020,
    IDC_MOVE_DOWN = 1032,
    IDC_RESTORE = 1031,
  };

  CZBCommonUseOptDlg(CFormuEngine& engine, std::string programFolder, QWidget* parent = nullptr);

  void FillAllList();
  void FillChosenList();
  void Add();
  void AddAll();
  void Remove();
  void RemoveAll();
  void MoveUp();
  void MoveDown();
  void RestoreDefaults();
  void OnOK();

  // The names of the chosen list, in order.
  std::vector<std::string> ChosenNames() const;
  QListWidget* AllList() const { return all_; }
  QListWidget* ChosenList() const { return chosen_; }

 private:
  void MoveToChosen(int row);
  // The row whose item is the formula of that exact name; -1 when none.
  static int FindByName(const QListWidget* list, const std::string& name);
  static std::string NameOf(const std::string& item);

  CFormuEngine& engine_;
  std::string programFolder_;
  QListWidget* all_;
  QListWidget* chosen_;
};
