#include "client/frame/QuoteSiteChoice.h"

#include <QCursor>
#include <QMenu>

#include "platform/Printf.h"

namespace frame {

int PickQuoteSiteFromMenu(const shell::AnalysisQuoteSites& sites, QWidget* parent) {
  QMenu menu(QStringLiteral("&SelectHq"), parent);
  for (size_t i = 0; i < sites.sites.size(); ++i) {
    QAction* action = menu.addAction(QString::fromStdString(sites.sites[i].name));
    action->setData(static_cast<int>(i));
    if (static_cast<int>(i) == sites.selected) menu.setDefaultAction(action);
  }
  const QAction* chosen = menu.exec(QCursor::pos());
  return chosen ? chosen->data().toInt() : -1;
}

int PickQuoteSite(const QuoteSiteAccess& access, shell::AnalysisQuoteSites& sites, QWidget* parent) {
  shell::AnalysisQuoteSite current;
  shell::ReadAnalysisQuoteSite(sites, current);
  if (sites.sites.empty()) return -1;
  const int index = access.pick ? access.pick(sites) : PickQuoteSiteFromMenu(sites, parent);
  return index >= 0 && index < static_cast<int>(sites.sites.size()) ? index : -1;
}

std::string FormatSiteLine(const char* lead, const SiteLine& site) {
  return platform::Printf("%s[%s]%s:%d", lead, site.name.c_str(), site.address.c_str(), site.port);
}

}  // namespace frame
