/*
 * Builds the error box in code and keeps the report twice: the original string for the clipboard
 * and a read-only view of it. SetReportText fills both, and OnCopy reads only the string, so
 * copied text keeps its CR LF line ends.
 */
#include "quillon/uikit/ErrorCaptureDialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"

CErrorCaptureDialog::CErrorCaptureDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8("岚曜行情"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QString::fromUtf8("岚曜行情软件运行错误......   请与所在营业部联系......"), this));
  m_Report = platform::MakeControl<QTextEdit>(this, IDC_REPORT);
  m_Report->setReadOnly(true);
  // Pasted or dropped formatting is refused; the report itself is set as plain text, so markup
  // characters in it appear as they are.
  m_Report->setAcceptRichText(false);
  layout->addWidget(m_Report);
  auto* row = new QHBoxLayout;
  auto* copy = new QPushButton(QString::fromUtf8("复制错误信息"), this);
  auto* close = platform::MakeControl<QPushButton>(this, 1, QString::fromUtf8("关闭"));
  platform::SetControlId(copy, IDC_COPY);
  // Makes Enter close the box rather than copy.
  close->setDefault(true);
  row->addStretch();
  row->addWidget(copy);
  row->addWidget(close);
  layout->addLayout(row);
  connect(copy, &QPushButton::clicked, this, &CErrorCaptureDialog::OnCopy);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void CErrorCaptureDialog::SetReportText(const std::string& text) {
  m_strReport = text;
  // The report's lines end in CR LF; the box shows plain lines.
  m_Report->setPlainText(QString::fromStdString(text).replace("\r\n", "\n"));
}

void CErrorCaptureDialog::OnCopy() { QGuiApplication::clipboard()->setText(QString::fromStdString(m_strReport)); }
