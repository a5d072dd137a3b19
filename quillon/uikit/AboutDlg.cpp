/*
 * Builds the about box as a column of labelled lines over a single OK button, with the version
 * line composed by a static function that needs no dialog.
 */
#include "quillon/uikit/AboutDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

#include "platform/Profile.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"

namespace {

// Returns the label so that a caller can set it up further, as the feedback line does with its
// text format.
QLabel* AddLine(QVBoxLayout* layout, QWidget* dialog, int id, const std::string& text) {
  auto* label = platform::MakeControl<QLabel>(dialog, id, QString::fromStdString(text));
  layout->addWidget(label);
  return label;
}

}  // namespace

CAboutDlg::CAboutDlg(int programVersion, const std::string& versionIni, const std::string& feedbackAddress,
                     QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QString::fromUtf8("关于岚曜行情"));
  auto* layout = new QVBoxLayout(this);
  AddLine(layout, this, IDC_PRODUCT, "岚曜行情");
  AddLine(layout, this, IDC_VERSION, VersionText(programVersion, versionIni));
  AddLine(layout, this, IDC_DEPARTMENT, "岚曜证券信息技术部");
  // The address is shown as text, never as a link the label would open.
  AddLine(layout, this, IDC_FEEDBACK, "错误报告及建议反馈：" + feedbackAddress)->setTextFormat(Qt::PlainText);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QString::fromUtf8("确定"), QDialogButtonBox::AcceptRole);
  platform::SetControlId(ok, 1);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(buttons);
}

std::string CAboutDlg::VersionText(int programVersion, const std::string& versionIni) {
  const int dataVersion = platform::GetPrivateProfileInt("Version", "version", 0, versionIni);
  // Two 32-bit numbers take at most 11 characters each, and with the space, the brackets and the
  // end mark that makes 26, so 32 is enough. Data version 12 and program version 345 give "12
  // (345)".
  char text[32];
  std::snprintf(text, sizeof text, "%d (%d)", dataVersion, programVersion);
  return text;
}
