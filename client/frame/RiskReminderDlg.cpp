/*
 * Asks whether to start the risk assessment now: the constructor builds the text and two buttons,
 * and the answer is the dialog's result, Accepted for yes and Rejected for no or Escape.
 */
#include "client/frame/RiskReminderDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "client/shell/CustomerFacts.h"
#include "client/shell/ImageButton.h"
#include "platform/qt/FindControl.h"

namespace {

constexpr int kIconSize = 16;

CImageButton* MakeButton(QWidget* dialog, const char* text, int id, QStyle::StandardPixmap icon) {
  auto* button = new CImageButton(dialog);
  button->setText(QString::fromUtf8(text));
  platform::SetControlId(button, id);
  // The icon comes from the dialog's current style and is converted, because SetIcon is given an
  // image.
  button->SetIcon(dialog->style()->standardIcon(icon).pixmap(kIconSize, kIconSize).toImage(), 0);
  button->SetFlat(false);
  return button;
}

}  // namespace

CRiskReminderDlg::CRiskReminderDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("提示"));
  auto* text = new QLabel(QString::fromUtf8(shell::AssessmentText(shell::AssessmentPrompt::kReminder)), this);
  text->setWordWrap(true);
  CImageButton* yes = MakeButton(this, "是，现在就进行评估", 1, QStyle::SP_DialogYesButton);
  CImageButton* no = MakeButton(this, "否，暂时不进行评估", 2, QStyle::SP_DialogNoButton);
  // Two different calls: setDefault is the Qt button's, which makes Enter press yes, while
  // SetDefault is CImageButton's own.
  yes->SetDefault(true);
  yes->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(yes);
  buttons->addWidget(no);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addLayout(buttons);
  connect(yes, &QPushButton::clicked, this, &QDialog::accept);
  connect(no, &QPushButton::clicked, this, &QDialog::reject);
}
