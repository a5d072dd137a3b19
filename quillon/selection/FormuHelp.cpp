/*
 * Shows a text handed in by the caller in a dialog with a single button, which closes it.
 */
#include "quillon/selection/FormuHelp.h"

#include "platform/qt/FindControl.h"

#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace selection {

CFormuHelp::CFormuHelp(const std::string& text, QWidget* parent) : QDialog(parent) {
  setWindowTitle("公式解释");
  auto* edit = new QTextEdit(this);
  platform::SetControlId(edit, IDC_TEXT);
  edit->setReadOnly(true);
  // Set as plain text, so that characters such as < in a formula's help are not taken for markup.
  edit->setPlainText(QString::fromStdString(text));
  auto* exit = new QPushButton("退出(&X)", this);
  platform::SetControlId(exit, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edit);
  layout->addWidget(exit, 0, Qt::AlignRight);
  connect(exit, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace selection
