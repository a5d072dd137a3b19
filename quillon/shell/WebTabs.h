// The frame's web windows, one for each web tab of the chrome: made the
// first time the tab is chosen, shown again and sent back to the tab's
// address on a later choice, hidden when the quotes tab is chosen. A tab
// without an address, or whose address is not an http or https address,
// opens nothing and says why. The tab bar marks the tab of the active
// window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <string>

#include "quillon/monitor/IEMdiClientView.h"
#include "quillon/shell/QmvUI.h"

class QMdiArea;
class QMdiSubWindow;

namespace shell {

class CWebTabs : public QObject {
  Q_OBJECT

 public:
  // `opener` hands the links that leave a page's host to the desktop.
  CWebTabs(QMdiArea& area, UI::CQmvUI& chrome, std::function<bool(const std::string&)> opener);

  void OnWebTab(int index, const QString& name, const QString& url);
  // The quotes tab: the web windows hide and the topmost view comes
  // forward.
  void OnQuotesTab();
  // The window of a tab, null until the tab was chosen.
  CIEMdiClientView* GetWindow(int index) const;

 private:
  CIEMdiClientView* MakeWindow(int index, const std::string& name, const std::string& url);
  // Marks the tab of the window: a web window's own, the quotes tab for a
  // view of the program.
  void MarkTabOf(QMdiSubWindow& window);
  // Says why a tab opens nothing; the tab bar goes back to the window shown.
  void Refuse(const std::string& text);

  QMdiArea& area_;
  UI::CQmvUI& chrome_;
  std::function<bool(const std::string&)> opener_;
  std::array<QPointer<CIEMdiClientView>, UI::kTabCount> windows_;
};

}  // namespace shell
