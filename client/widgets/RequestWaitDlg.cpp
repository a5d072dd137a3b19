/*
 * Runs a modal dialog under a time limit and records in result_ how it ended: 0 for the time-out,
 * -1 for an answer or a permitted cancel. exec() starts the timer, and accept(), reject() and
 * OnTimer() each stop it before they close the dialog. SetCancelAllowed() has to come before
 * exec(), which copies the setting to the button.
 */
#include "client/widgets/RequestWaitDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/QmvButton.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace {

constexpr int kCancelButton = 1;
constexpr int kTextControl = 1371;
constexpr uint32_t kTimeoutTimer = 9;

}  // namespace

CRequestWaitDlg::CRequestWaitDlg(QWidget* parent, int timeoutMs, bool skinned)
    : QDialog(parent),
      cancel_(platform::MakeControl<UI::CQmvButton>(this, kCancelButton, UI::QmvLookForSkinMode(skinned ? 1 : 0))),
      text_(platform::MakeLabel(this, "正在进行处理,请稍候......", kTextControl)),
      timeoutMs_(timeoutMs) {
  cancel_->setText(QStringLiteral("取消"));
  cancel_->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(cancel_, 0, Qt::AlignHCenter);
  connect(cancel_, &QPushButton::clicked, this, &CRequestWaitDlg::reject);
}

CRequestWaitDlg::~CRequestWaitDlg() = default;

void CRequestWaitDlg::SetText(const QString& text) { text_->setText(text); }

int CRequestWaitDlg::exec() {
  cancel_->setEnabled(cancelAllowed_);
  timerRunning_ = SetTimer(kTimeoutTimer, timeoutMs_);
  return QDialog::exec();
}

void CRequestWaitDlg::Wait(int timeoutMs) {
  timeoutMs_ = timeoutMs;
  exec();
}

void CRequestWaitDlg::StopTimer() {
  if (timerRunning_) KillTimer(kTimeoutTimer);
  timerRunning_ = false;
}

void CRequestWaitDlg::accept() {
  StopTimer();
  result_ = -1;
  QDialog::accept();
}

void CRequestWaitDlg::reject() {
  // Escape and the close box count as cancel: only when it is allowed.
  if (!cancelAllowed_ && result_ != 0) return;
  StopTimer();
  // A 0 left by the time-out is kept, so TimedOut() still holds after a later reject().
  if (result_ != 0) result_ = -1;
  QDialog::reject();
}

void CRequestWaitDlg::OnTimer(uint32_t id) {
  // A tick that arrives after StopTimer() is dropped here, so an answered dialog shows no time-out
  // message.
  if (id != kTimeoutTimer || !timerRunning_) return;
  // Stopped before the box, so that no second time-out comes while it shows.
  StopTimer();
  result_ = 0;
  platform::MessageBox(this, timeoutText_, " 警 告 ", platform::MB_OK);
  QDialog::reject();
}
