#include "quillon/shell/WebTabs.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/MessageBox.h"
#include "platform/qt/WebAddress.h"
#include "quillon/monitor/IEView.h"

namespace shell {

CWebTabs::CWebTabs(QMdiArea& area, UI::CQmvUI& chrome, std::function<bool(const std::string&)> opener)
    : QObject(&area), area_(area), chrome_(chrome), opener_(std::move(opener)) {
  // The tab bar marks the tab of the active window: a web window its own
  // tab, a view of the program the quotes tab.
  connect(&area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
    if (window) MarkTabOf(*window);
  });
}

void CWebTabs::MarkTabOf(QMdiSubWindow& window) {
  if (auto* web = qobject_cast<CIEMdiClientView*>(window.widget())) {
    web->OnMdiActivate(true);
  } else {
    chrome_.SelectTab(0);
  }
}

void CWebTabs::Refuse(const std::string& text) {
  platform::MessageBox(text, "提示");
  // The tab bar marks the window still shown, not the refused tab.
  if (QMdiSubWindow* active = area_.activeSubWindow()) {
    MarkTabOf(*active);
  } else {
    chrome_.SelectTab(0);
  }
}

void CWebTabs::OnWebTab(int index, const QString& name, const QString& url) {
  if (index < 0 || index >= UI::kTabCount) return;
  const std::string address = url.toStdString();
  // A tab without a web address says so rather than leave the click
  // unanswered.
  if (address.empty()) {
    Refuse("没有设置\"" + name.toStdString() + "\"的网址，请与证券公司联系。");
    return;
  }
  if (!platform::IsWebAddress(address)) {
    Refuse("\"" + name.toStdString() + "\"的网址不是网页地址，不能打开:\n" + address);
    return;
  }
  CIEMdiClientView* window = windows_[static_cast<size_t>(index)];
  if (!window) {
    MakeWindow(index, name.toStdString(), address);
    return;
  }
  QWidget* frame = window->parentWidget();
  frame->showMaximized();
  window->GetView()->NavigateTo(address);
  area_.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(frame));
}

CIEMdiClientView* CWebTabs::MakeWindow(int index, const std::string& name, const std::string& url) {
  auto* window = new CIEMdiClientView(index, url);
  QMdiSubWindow* frame = area_.addSubWindow(window);
  // No caption of its own: the chrome's tab is its title bar.
  frame->setWindowFlags(Qt::FramelessWindowHint);
  window->Create();
  window->GetView()->GetWebPage().SetOpener(opener_);
  window->SetTabName(name);
  connect(window, &CIEMdiClientView::TabActivated, this, [this](int tab) { chrome_.SelectTab(tab); });
  windows_[static_cast<size_t>(index)] = window;
  frame->showMaximized();
  area_.setActiveSubWindow(frame);
  return window;
}

void CWebTabs::OnQuotesTab() {
  for (const QPointer<CIEMdiClientView>& window : windows_)
    if (window) window->parentWidget()->hide();
  // Hiding a web window may have made another one active for a moment.
  chrome_.SelectTab(0);
  const QList<QMdiSubWindow*> stack = area_.subWindowList(QMdiArea::StackingOrder);
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (!(*it)->isVisible()) continue;
    area_.setActiveSubWindow(*it);
    return;
  }
}

CIEMdiClientView* CWebTabs::GetWindow(int index) const {
  return index >= 0 && index < UI::kTabCount ? windows_[static_cast<size_t>(index)].data() : nullptr;
}

}  // namespace shell
