#include "client/widgets/FramePage.h"

CFramePage::CFramePage(QWidget* parent) : QWidget(parent) {}

void CFramePage::SetPageType(int pageType, const char* className) {
  pageType_ = pageType;
  setProperty("ctrlId", pageType);
  setObjectName(QString::fromLatin1(className));
}

void CFramePage::Show(shell::PageShow) {}
