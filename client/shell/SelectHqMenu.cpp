#include "client/shell/SelectHqMenu.h"

#include <QCursor>
#include <QMenu>

namespace shell {

int PickQuoteSiteFromMenu(const AnalysisQuoteSites& sites, QWidget* parent) {
  QMenu menu(QStringLiteral("&SelectHq"), parent);
  for (size_t i = 0; i < sites.sites.size(); ++i) {
    QAction* action = menu.addAction(QString::fromStdString(sites.sites[i].name));
    action->setData(static_cast<int>(i));
    if (static_cast<int>(i) == sites.selected) menu.setDefaultAction(action);
  }
  const QAction* chosen = menu.exec(QCursor::pos());
  return chosen ? chosen->data().toInt() : -1;
}

bool ChooseQuoteSite(QWidget* parent) {
  AnalysisQuoteSites sites;
  AnalysisQuoteSite current;
  ReadAnalysisQuoteSite(sites, current);
  if (sites.sites.empty()) return false;
  const int index = PickQuoteSiteFromMenu(sites, parent);
  return index >= 0 && SaveQuoteSite(sites, index);
}

}  // namespace shell
