/*
 * Builds an empty wrapper page whose margin-free layout lets Adopt's form fill it.
 */
#include "client/frame/OrderPageHost.h"

COrderPageHost::COrderPageHost(int pageType, const char* className, QWidget* parent) : CFramePage(pageType, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  setObjectName(QString::fromLatin1(className));
}
