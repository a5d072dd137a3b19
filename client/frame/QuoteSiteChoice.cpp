/*
 * Reads the quote sites, has one picked through the supplied picker or the menu, and turns a site
 * into display text.
 */
#include "client/frame/QuoteSiteChoice.h"

#include "client/shell/SelectHqMenu.h"
#include "platform/Printf.h"

namespace frame {

int PickQuoteSite(const QuoteSiteAccess& access, shell::AnalysisQuoteSites& sites, QWidget* parent) {
  shell::AnalysisQuoteSite current;
  shell::ReadAnalysisQuoteSite(sites, current);
  if (sites.sites.empty()) {
    shell::ReportNoQuoteSites(parent);
    return -1;
  }
  const int index = access.pick ? access.pick(sites) : shell::PickQuoteSiteFromMenu(sites, parent);
  // Results outside the list count as no pick: with three sites, 0 to 2 pass and 3 gives -1.
  return index >= 0 && index < static_cast<int>(sites.sites.size()) ? index : -1;
}

std::string FormatSiteLine(const char* lead, const SiteLine& site) {
  return platform::Printf("%s[%s]%s:%d", lead, site.name.c_str(), site.address.c_str(), site.port);
}

}  // namespace frame
