// The wait dialog a page shows after submitting a trade request (dialog
// 199): it keeps the user from sending more until the page's answer
// handler ends it with OK, and gives up after two minutes with the
// time-out message. The cancel button works only when the page allows it.
#pragma once

#include <QDialog>

#include <string>

#include "platform/qt/MessageWindow.h"

class QLabel;
class QPushButton;

class CRequestWaitDlg : public QDialog, private platform::MessageWindow {
 public:
  static constexpr int kTimeoutMs = 120000;

  explicit CRequestWaitDlg(QWidget* parent = nullptr, int timeoutMs = kTimeoutMs);
  ~CRequestWaitDlg() override;

  // Before the dialog runs.
  void SetText(const QString& text);
  void SetCancelAllowed(bool allowed) { cancelAllowed_ = allowed; }
  // The text the time-out shows (UTF-8); the failure text by default.
  void SetTimeoutText(std::string text) { timeoutText_ = std::move(text); }

  // -1 after an end by the answer or the cancel button, 0 after the time-out.
  int Result() const { return result_; }

  int exec() override;
  void accept() override;
  void reject() override;

 private:
  void OnTimer(uint32_t id) override;
  void StopTimer();

  QPushButton* cancel_;
  QLabel* text_;
  int timeoutMs_;
  bool cancelAllowed_ = false;
  bool timerRunning_ = false;
  int result_ = -1;
  std::string timeoutText_ = "\r\n\r\n通 讯 超 时，处 理 失 败!\r\n\r\n";
};
