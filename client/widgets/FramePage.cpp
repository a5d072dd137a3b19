/*
 * Gives the pages their shared identity, a focus guard and a Tab order by position, which falls
 * back to Qt's own chain when no stop is found.
 */
#include "client/widgets/FramePage.h"

#include <QApplication>

#include "client/widgets/TabOrder.h"

CFramePage::CFramePage(QWidget* parent) : QWidget(parent) {}

void CFramePage::SetPageType(int pageType, const char* className) {
  pageType_ = pageType;
  setProperty("ctrlId", pageType);
  setObjectName(QString::fromLatin1(className));
}

void CFramePage::Show(shell::PageShow) {}

void CFramePage::FocusInView(QWidget& box) {
  if (isVisible()) box.setFocus();
}

bool CFramePage::focusNextPrevChild(bool next) {
  QWidget* stop = widgets::NextTabStop(*this, QApplication::focusWidget(), next);
  if (stop == nullptr) return QWidget::focusNextPrevChild(next);
  // The reason tells the box how it was entered; a QLineEdit selects its text on either.
  stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}
