/*
 * A number edit that remembers its last accepted value: SetSeconds loads it, and ReadSeconds
 * either takes the typed number as the new one or puts the old one back.
 */
#include "quillon/uikit/PageSecondsEdit.h"

#include "platform/Printf.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>

#include <algorithm>

CPageSecondsEdit::CPageSecondsEdit(QWidget* parent) : QLineEdit(parent) {
  platform::SetControlId(this, IDC_PAGE_SECONDS);
  // A single range cannot leave out 1 to 9, so these pass the validator and ReadSeconds refuses
  // them.
  setValidator(new QIntValidator(0, kMaxSeconds, this));
  setText(QStringLiteral("0"));
}

CPageSecondsEdit* CPageSecondsEdit::AddHidden(QWidget* page, QBoxLayout* layout) {
  auto* edit = new CPageSecondsEdit(page);
  auto* caption = new QLabel(QStringLiteral("每隔       秒自动翻页."), page);
  auto* row = new QHBoxLayout;
  row->addWidget(caption);
  row->addWidget(edit);
  layout->addLayout(row);
  caption->hide();
  edit->hide();
  return edit;
}

void CPageSecondsEdit::SetSeconds(int seconds) {
  kept_ = seconds;
  setText(QString::number(seconds));
}

bool CPageSecondsEdit::ReadSeconds(int& seconds) {
  // An empty edit turns the automatic paging off.
  const int typed = text().trimmed().toInt();
  if (typed > 0 && typed < kMinSeconds) {
    platform::MessageBox(this, platform::Printf("最小秒数为%d秒, 如不自动翻页请设为0秒.", kMinSeconds),
                         QCoreApplication::applicationName().toStdString(), platform::MB_OK);
    SetSeconds(kept_);
    return false;
  }
  // Text set by code bypasses the validator, hence the clamp: -3 gives 0 and 5000 gives 1000.
  seconds = std::clamp(typed, 0, kMaxSeconds);
  kept_ = seconds;
  return true;
}
