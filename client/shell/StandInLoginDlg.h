// The login dialog until the real one is in place: its caption and a
// notice that logging in is not available yet, with a button to leave.
// Showing it is the end of the start-up.
#pragma once

#include <QDialog>

#include "client/shell/LoginDlg.h"

class CStandInLoginDlg : public QDialog, public CLoginDlg {
  Q_OBJECT

 public:
  CStandInLoginDlg();

  void SetEarlierInstance(const std::string& instance) override { earlier_ = instance; }
  int DoModal() override;
  void Close() override { reject(); }
  QWidget* Window() override { return this; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::string earlier_;
};

// The stand-in windows of the program: the stand-in login dialog, and a
// plain main window around the client view.
class CStandInWindows : public CClientWindows {
 public:
  CLoginDlg* CreateLoginDlg() override { return new CStandInLoginDlg; }
  QWidget* CreateMainFrame(const std::string& title) override;
};
