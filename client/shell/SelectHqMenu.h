// The menu "&SelectHq" of the analysis program's quote sites, from which
// the trading client's settings pick the site the order pages use.
#pragma once

#include "client/shell/AnalysisQuoteSites.h"

class QWidget;

namespace shell {

// Shows the menu at the mouse position: one item per site with its name,
// the current one the default item. The index picked, or -1.
int PickQuoteSiteFromMenu(const AnalysisQuoteSites& sites, QWidget* parent);

// Says why there is nothing to pick: the sites are the analysis
// program's, and it has set none until it ran.
void ReportNoQuoteSites(QWidget* parent);

// Reads the sites, shows the menu and stores the site picked at once; a
// pick that cannot be stored is told. False when there is no site, nothing
// was picked or it was not stored.
bool ChooseQuoteSite(QWidget* parent);

}  // namespace shell
