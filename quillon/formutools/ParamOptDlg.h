// "参数调整": changes the parameter values of an indicator that a chart
// shows. Each value must lie in its parameter's range, which its row
// shows; "确定" and "保存参数" name the first one outside it and keep the
// dialog open. "确定" makes the edited values the formula's current values,
// "取消" puts back the values the parameters had when it opened, "恢复默认"
// shows the defaults and "保存参数" also makes the edited values the
// stored defaults.
#pragma once

#include <QDialog>

#include <string>

class CFormuEngine;

namespace Formuate {

class CDlgScrollable;

class CParamOptDlg : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 21020, IDC_NAME = 21024, IDC_FRAME = 21046, IDC_RESTORE = 21142, IDC_SAVE = 1012 };

  // Looks the name up as an indicator; without one the dialog is empty and
  // "确定" and "保存参数" act as "取消".
  CParamOptDlg(CFormuEngine& engine, std::string name, QWidget* parent = nullptr);

  void accept() override;
  void reject() override;
  void OnRestoreDefaults();
  void OnSaveParams();
  // Null when the formula was not found.
  CDlgScrollable* GetRows() const { return rows_; }

 private:
  // False, after saying which, when a row's value is outside its range.
  bool ValuesInRange();

  CFormuEngine& engine_;
  std::string name_;
  CDlgScrollable* rows_ = nullptr;  // owned by the dialog's window
};

}  // namespace Formuate
