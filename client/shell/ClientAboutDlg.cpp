/*
 * Builds the about box in its constructor: widgets first, then the nested layouts, then the two
 * button connections. The controls carry numeric ids so that they can be looked up by number.
 * After construction only the buttons act: one closes the dialog, the other opens a page and
 * leaves the dialog standing.
 */
#include "client/shell/ClientAboutDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "client/shell/FirmPages.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"

namespace {

constexpr int kVersionControl = 1021;
constexpr int kRiskDisclosureButton = 1019;
constexpr int kOkButton = 1;

}  // namespace

CClientAboutDlg::CClientAboutDlg(const std::string& versionText, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("岚曜证券网上证券委托系统"));
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  auto* name = new QLabel(QStringLiteral("岚曜交易"), this);
  auto* version = new QLabel(QString::fromStdString(versionText), this);
  platform::SetControlId(version, kVersionControl);
  auto* ok = new QPushButton(QStringLiteral("确  定"), this);
  platform::SetControlId(ok, kOkButton);
  // Enter presses this button unless another one has the focus.
  ok->setDefault(true);
  auto* risk = new QPushButton(QStringLiteral("风险揭示"), this);
  platform::SetControlId(risk, kRiskDisclosureButton);

  auto* texts = new QVBoxLayout;
  texts->addWidget(name);
  texts->addWidget(version);
  auto* top = new QHBoxLayout;
  top->addWidget(icon);
  top->addLayout(texts);
  auto* buttons = new QHBoxLayout;
  // The stretch takes up the spare width on the left and keeps both buttons at the right edge.
  buttons->addStretch();
  buttons->addWidget(risk);
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(risk, &QPushButton::clicked, this, [this] {
    // Nothing is shown when the page opens; only a failure brings up the warning, with this dialog
    // as its parent.
    if (!shell::OpenRiskDisclosurePage())
      platform::MessageBox(this, shell::FirmPageProblemText(), "提示", platform::MB_OK | platform::MB_ICONWARNING);
  });
}
