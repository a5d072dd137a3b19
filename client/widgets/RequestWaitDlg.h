// The wait dialog a page shows after submitting a trade request (dialog
// 199): it keeps the user from sending more until the page's answer
// handler ends it with OK, and gives up after the request round's time-out
// with the time-out message. The cancel button works only when the page
// allows it. It is the wait of a session::CRequestRound.
#pragma once

#include <QDialog>

#include <string>

#include "client/session/RequestRound.h"
#include "platform/qt/MessageWindow.h"

class QLabel;
class QPushButton;

class CRequestWaitDlg : public QDialog, public session::CRequestWait, private platform::MessageWindow {
 public:
  static constexpr int kTimeoutMs = session::kRequestTimeoutMs;

  // skinned: the cancel button in the look of skin mode.
  explicit CRequestWaitDlg(QWidget* parent = nullptr, int timeoutMs = kTimeoutMs, bool skinned = false);
  ~CRequestWaitDlg() override;

  // Before the dialog runs.
  void SetText(const QString& text);
  void SetCancelAllowed(bool allowed) { cancelAllowed_ = allowed; }
  // The text the time-out shows (UTF-8); the failure text by default.
  void SetTimeoutText(std::string text) { timeoutText_ = std::move(text); }

  // -1 after an end by the answer or the cancel button, 0 after the time-out.
  int Result() const { return result_; }

  int exec() override;
  // The round's wait: runs the dialog with the round's time-out.
  void Wait(int timeoutMs) override;
  bool TimedOut() const override { return result_ == 0; }
  void End() override { accept(); }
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
