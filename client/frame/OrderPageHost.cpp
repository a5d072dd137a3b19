#include "client/frame/OrderPageHost.h"

#include <QVBoxLayout>

namespace {
// How long an order waits for its answer before its outcome is unknown.
constexpr int kOrderWaitMs = 120000;
}  // namespace

COrderPageHost::COrderPageHost(COrderPageOwner& owner, const OrderPageKind& kind, QWidget* parent)
    : CFramePage(kind.pageType, parent), form_(new CENtrust(owner, this, kOrderWaitMs, kind)) {
  setObjectName(QStringLiteral("CENtrust"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(form_);
  setFocusProxy(form_);
}
