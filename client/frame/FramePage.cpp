#include "client/frame/FramePage.h"

#include <QLabel>
#include <QVBoxLayout>

CFramePage::CFramePage(int pageType, QWidget* parent) : QWidget(parent), pageType_(pageType) {
  setProperty("ctrlId", pageType);
}

void CFramePage::Show(frame::PageShow) {}

CPlaceholderPage::CPlaceholderPage(int pageType, const char* className, QWidget* parent)
    : CFramePage(pageType, parent), text_(new QLabel(this)) {
  setObjectName(className);
  text_->setText(QStringLiteral("该功能暂未开放，敬请期待。"));
  text_->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
}

platform::LRESULT CPlaceholderPage::WindowProc(uint32_t message, platform::WPARAM, platform::LPARAM) {
  messages_.push_back(message);
  return 0;
}
