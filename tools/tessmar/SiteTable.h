// The branch offices offered by the setup tool, with the quote sites and
// trade site that belong to each. The rows are deployment data: this
// table is the demo's, matching the sites of the built-in registry text.
#pragma once

#include <cstdint>
#include <span>

namespace tessmar {

struct SiteTableRow {
  const char* name;        // branch name, shown in the list; BrokerName
  const char* code;        // four-character branch code; BrokerCode
  int32_t quoteSite[2];    // index into the seeded quote-site lists, per provider
  int32_t tradeSite;       // CurrentSel of the trade side
};

// The rows in list order.
std::span<const SiteTableRow> SiteTable();

}  // namespace tessmar
