/*
 * Shows the result and the warning as two labels above a button that accepts the dialog.
 */
#include "client/services/RiskResultDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/shell/SkinColours.h"
#include "client/widgets/SkinKit.h"
#include "platform/qt/WidgetKit.h"

namespace services {

CRiskResultDlg::CRiskResultDlg(QWidget* parent, const RiskResultTexts& texts, bool skinned) : QDialog(parent) {
  setWindowTitle(QStringLiteral("测评结果"));
  auto* layout = new QVBoxLayout(this);
  for (const auto& [id, text] : {std::pair{kResultId, &texts.result}, std::pair{kWarningId, &texts.warning}}) {
    // The result text ends its lines with "\r\n", and the label needs only the "\n". An empty
    // warning still gets its label.
    auto* label = platform::MakeControl<QLabel>(this, id, QString::fromStdString(*text).remove('\r'));
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  QPushButton* ok = widgets::MakeButton(this, QStringLiteral("确  定"), 1, skinned);
  ok->setDefault(true);
  layout->addWidget(ok, 0, Qt::AlignCenter);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Only the skinned look changes the window colour; otherwise the palette stays as it was.
  if (!skinned) return;
  QPalette colours = palette();
  colours.setColor(QPalette::Window, shell::kChromeBackColour);
  setPalette(colours);
}

}  // namespace services
