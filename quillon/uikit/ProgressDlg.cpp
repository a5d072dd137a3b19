#include "quillon/uikit/ProgressDlg.h"

#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

CProgressDlg::CProgressDlg(const std::string& caption, const std::string& text, QWidget* parent)
    : QDialog(parent), m_strCaption(caption), m_strText(text) {
  setWindowTitle(QString::fromUtf8("进度对话框"));
  m_Status = new QLabel(QString::fromUtf8("正在进行中..."), this);
  m_Progress = platform::MakeControl<QProgressBar>(this, IDC_PROGRESS);
  m_Progress->setTextVisible(false);
  m_Progress->setRange(0, 100);
  m_Progress->setValue(0);
  m_Status->setTextFormat(Qt::PlainText);  // it may name a stock of the data files
  platform::SetControlId(m_Status, IDC_STATUS);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_Status);
  layout->addWidget(m_Progress);
  OnInitDialog();
}

CProgressDlg::~CProgressDlg() {
  if (QWidget::mouseGrabber() == this) releaseMouse();
}

void CProgressDlg::OnInitDialog() {
  setWindowTitle(QString::fromStdString(m_strCaption));
  m_Status->setText(QString::fromStdString(m_strText));
}

void CProgressDlg::SetRange(int lower, int upper) {
  // The position stays, moved into the new range, as a Windows progress
  // bar keeps it (a Qt bar would reset itself).
  const int position = m_Progress->value();
  m_Progress->setRange(lower, upper);
  m_Progress->setValue(std::clamp(position, lower, std::max(lower, upper)));
}

void CProgressDlg::SetPos(int position) { m_Progress->setValue(position); }

void CProgressDlg::SetStep(int step) { m_nStep = static_cast<std::int16_t>(step); }

void CProgressDlg::StepIt() {
  const int lower = m_Progress->minimum();
  const int upper = m_Progress->maximum();
  int position = m_Progress->value() + m_nStep;
  // A progress bar starts over once it passes its end.
  if (position > upper && upper > lower) position = lower + (position - upper) % (upper - lower);
  m_Progress->setValue(position);
  if (!isActiveWindow()) activateWindow();
}

void CProgressDlg::SetStatus(const std::string& text) {
  m_Status->setText(QString::fromStdString(text));
  repaint();
}
