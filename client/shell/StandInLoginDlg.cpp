/*
 * The dialog offers a notice and a quit button, whose click ends the modal loop as a cancel. The
 * window factory hands out this dialog and a main frame around the client view.
 */
#include "client/shell/StandInLoginDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/shell/ClientView.h"
#include "platform/MessageBox.h"
#include "platform/Trace.h"

CStandInLoginDlg::CStandInLoginDlg() {
  setWindowTitle(QString::fromUtf8(kLoginDlgCaption));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("网上交易登录暂未开放。"), this));
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* quit = buttons->addButton(QStringLiteral("退 出"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

// Callers compare with the platform's own codes, so Qt's result is translated: rejecting gives
// IDCANCEL.
int CStandInLoginDlg::DoModal() { return exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL; }

void CStandInLoginDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  platform::Trace("login dialog shown: %s\n", windowTitle().toUtf8().constData());
}

QWidget* CStandInWindows::CreateMainFrame(const std::string& title) {
  // Created without a parent, so nothing here deletes it; the view inside goes with the frame.
  auto* frame = new QMainWindow;
  frame->setWindowTitle(QString::fromStdString(title));
  frame->setCentralWidget(new CClientView(nullptr, frame));
  return frame;
}
