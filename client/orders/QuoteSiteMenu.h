// The items of the quote-site menu of the order pages: one per configured
// site, the preferred one marked " [首选项] ", and the first whose address
// and port are those of the connected session marked " [已连接] ".
#pragma once

#include <string>
#include <vector>

#include "client/shell/AnalysisQuoteSites.h"

namespace quotesite {
class CHqSiteSession;
}

namespace orders {

std::vector<std::string> QuoteSiteMenuItems(const shell::AnalysisQuoteSites& sites,
                                            const quotesite::CHqSiteSession* connected);

}  // namespace orders
