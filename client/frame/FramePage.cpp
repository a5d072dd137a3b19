/*
 * Keeps the page type, publishes it as a property and supplies an empty default Show.
 */
#include "client/frame/FramePage.h"

CFramePage::CFramePage(int pageType, QWidget* parent) : QWidget(parent), pageType_(pageType) {
  setProperty("ctrlId", pageType);
}

void CFramePage::Show(frame::PageShow) {}
