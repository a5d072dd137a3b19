/*
 * Shows a formula's help in a read-only text box above a single exit button; the text's line ends
 * are converted once, at construction, and nothing is handed back to the caller.
 */
#include "quillon/formutools/FormuHelp.h"

#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/formutools/EditText.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CFormuHelp::CFormuHelp(const std::string& text, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("公式解释"));
  edit_ = platform::MakeControl<QPlainTextEdit>(this, IDC_TEXT, formutools::ToEditText(text));
  edit_->setReadOnly(true);
  auto* exit = new QPushButton(QStringLiteral("退出(&X)"), this);
  exit->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edit_, 1);
  layout->addWidget(exit, 0, Qt::AlignRight);
  connect(exit, &QPushButton::clicked, this, &CFormuHelp::accept);
  resize(420, 300);
}
