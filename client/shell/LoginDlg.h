// The trading client's login dialog as the start-up sees it: run modally
// after the start-up steps, told which earlier client a successful login
// replaces. The dialog itself (branch, account, password, the site race
// and the login request) is built on this.
#pragma once

#include <string>

class QWidget;

inline constexpr char kLoginDlgCaption[] = "登录到营业部";

class CLoginDlg {
 public:
  virtual ~CLoginDlg() = default;
  // The socket of an earlier client (see InstanceChannel.h), or empty.
  virtual void SetEarlierInstance(const std::string& instance) = 0;
  // IDCANCEL when the user gives up; any other result is a successful login.
  virtual int DoModal() = 0;
  // Ends the dialog as its close button would (an earlier client closed by
  // a later one's login).
  virtual void Close() = 0;
  // The window message boxes over the dialog belong to.
  virtual QWidget* Window() = 0;
};

// Makes the windows of the start-up; the program supplies them, tests may
// supply their own.
class CClientWindows {
 public:
  virtual ~CClientWindows() = default;
  virtual CLoginDlg* CreateLoginDlg() = 0;     // owned by the caller
  virtual QWidget* CreateMainFrame(const std::string& title) = 0;  // owned by the caller; null on failure
};
