/*
 * Choosing a site runs in one pass: read the sites, show the menu, store the pick. The position in
 * the site list is the only thing handed from step to step.
 */
#include "client/shell/SelectHqMenu.h"

#include <QCursor>
#include <QMenu>

#include "client/shell/SaveFailure.h"
#include "platform/qt/MessageBox.h"

namespace shell {

int PickQuoteSiteFromMenu(const AnalysisQuoteSites& sites, QWidget* parent) {
  QMenu menu(QStringLiteral("&SelectHq"), parent);
  for (size_t i = 0; i < sites.sites.size(); ++i) {
    QAction* action = menu.addAction(QString::fromStdString(sites.sites[i].name));
    // The index travels with the item, so sites of equal name stay distinct.
    action->setData(static_cast<int>(i));
    if (static_cast<int>(i) == sites.selected) menu.setDefaultAction(action);
  }
  const QAction* chosen = menu.exec(QCursor::pos());
  // Index 0 is a valid pick, so a dismissed menu is recognised by the null action.
  return chosen ? chosen->data().toInt() : -1;
}

void ReportNoQuoteSites(QWidget* parent) {
  platform::MessageBox(parent, "没有可选的行情站点：岚曜行情还没有设置行情站点。", "提示",
                       platform::MB_OK | platform::MB_ICONWARNING);
}

bool ChooseQuoteSite(QWidget* parent) {
  AnalysisQuoteSites sites;
  AnalysisQuoteSite current;
  ReadAnalysisQuoteSite(sites, current);
  // Checked first, since an empty menu could only return -1 without a word.
  if (sites.sites.empty()) {
    ReportNoQuoteSites(parent);
    return false;
  }
  const int index = PickQuoteSiteFromMenu(sites, parent);
  if (index < 0) return false;
  if (SaveQuoteSite(sites, index)) return true;
  TellSaveFailed(parent);
  return false;
}

}  // namespace shell
