#include "client/services/RiskGradeDlg.h"

#include <QResizeEvent>

#include "client/services/RiskTest.h"

namespace services {

CRiskGradeDlg::CRiskGradeDlg(CPageServices& owner, QWidget* parent, int waitTimeoutMs)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      form_(new CRiskTest(owner, this, waitTimeoutMs)) {
  setWindowTitle(QStringLiteral("风险等级设置"));
  // Over the page area of the frame that opened it.
  resize(parent ? parent->size() : QSize(640, 480));
  form_->SetCompletion([this](int32_t grade) {
    grade_ = grade;
    // Ends the dialog once the answer handler has returned.
    QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
  });
}

void CRiskGradeDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  form_->setGeometry(rect());
}

}  // namespace services
