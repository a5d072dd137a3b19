/*
 * Shows a formula's help text in a plain text edit, converting it to the edit's form on opening
 * and back on acceptance. The caller's string is held by reference, so it must outlive the dialog.
 */
#include "quillon/formutools/HelpDlg.h"

#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/formutools/EditText.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Formuate {

CHelpDlg::CHelpDlg(std::string& text, QWidget* parent) : QDialog(parent), text_(text) {
  setWindowTitle(QStringLiteral("公式使用说明"));
  edit_ = platform::MakeControl<QPlainTextEdit>(this, IDC_TEXT, formutools::ToEditText(text));
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("确认"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edit_);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CHelpDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CHelpDlg::reject);
  resize(420, 300);
}

void CHelpDlg::accept() {
  // The text is written back before the dialog closes, so the caller finds it when exec() returns.
  // Rejection bypasses this and leaves the string untouched.
  text_ = formutools::FromEditText(edit_->toPlainText());
  QDialog::accept();
}

}  // namespace Formuate
