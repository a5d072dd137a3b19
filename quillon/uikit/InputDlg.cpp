/*
 * Asks for one line of text and hands it back trimmed. Both constructors settle the caption and
 * label strings first and then call Build, which creates the widgets and copies the strings into
 * them. SetText may preset the text; GetText returns that preset until OnOK replaces it.
 */
#include "quillon/uikit/InputDlg.h"

#include "platform/Ascii.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

CInputDlg::CInputDlg(QWidget* parent) : QDialog(parent), m_strLabel("名称:"), m_strCaption("请输入") {
  Build();
}

CInputDlg::CInputDlg(const char* caption, const char* label, QWidget* parent) : QDialog(parent) {
  if (caption) {
    m_strCaption = caption;
    m_strLabel = label ? label : "";
  }
  Build();
}

void CInputDlg::Build() {
  m_Label = new QLabel(this);
  m_Edit = platform::MakeControl<QLineEdit>(this, IDC_INPUT);
  platform::SetControlId(m_Label, IDC_LABEL);
  QDialogButtonBox* buttons =
      platform::MakeOkCancelButtons(this, QString::fromUtf8("确定"), QString::fromUtf8("取消"), [this] { OnOK(); });
  auto* layout = new QGridLayout(this);
  layout->addWidget(m_Label, 0, 0);
  layout->addWidget(m_Edit, 0, 1);
  layout->addWidget(buttons, 1, 0, 1, 2);
  // Comes last because it writes to the widgets created above.
  OnInitDialog();
}

void CInputDlg::OnInitDialog() {
  setWindowTitle(QString::fromStdString(m_strCaption));
  m_Label->setText(QString::fromStdString(m_strLabel));
  m_Edit->setText(QString::fromStdString(m_strText));
}

void CInputDlg::SetText(const std::string& text) {
  m_strText = text;
  m_Edit->setText(QString::fromStdString(m_strText));
}

void CInputDlg::OnOK() {
  // Stored before the empty check: "  ab " becomes "ab", while blanks alone leave GetText empty
  // although the dialog stays open.
  m_strText = platform::TrimAscii(m_Edit->text().toStdString());
  m_Edit->setText(QString::fromStdString(m_strText));
  if (m_strText.empty()) {
    platform::MessageBox(this, "输入不能为空!", {}, platform::MB_ICONERROR);
    return;
  }
  accept();
}
