/*
 * Builds the menu texts in one pass over the configured sites and in their order, so an item's
 * index is also its site's index.
 */
#include "client/orders/QuoteSiteMenu.h"

#include "client/quotesite/HqSiteSession.h"

namespace orders {

std::vector<std::string> QuoteSiteMenuItems(const shell::AnalysisQuoteSites& sites,
                                            const quotesite::CHqSiteSession* connected) {
  std::vector<std::string> items;
  bool connectedMarked = false;
  for (size_t i = 0; i < sites.sites.size(); ++i) {
    const shell::AnalysisQuoteSite& site = sites.sites[i];
    std::string item = site.name;
    if (static_cast<int>(i) == sites.selected) item += " [首选项] ";
    // A null session marks nothing, and the flag leaves a second site with the same address and
    // port unmarked.
    if (!connectedMarked && connected != nullptr && connected->GetHost() == site.address &&
        connected->GetPort() == site.port) {
      item += " [已连接] ";
      connectedMarked = true;
    }
    items.push_back(item);
  }
  return items;
}

}  // namespace orders
