// The analysis program's quote sites, which the trading client reuses: the
// list under Software\Hollis\HqSvr (or \VIPSvr for VIP customers) that the
// analysis program keeps, and the client's choice among them.
#pragma once

#include <string>
#include <vector>

namespace shell {

struct AnalysisQuoteSite {
  std::string name;
  std::string address;
  int port = 0;
  std::string userName;
  std::string password;
};

struct AnalysisQuoteSites {
  std::vector<AnalysisQuoteSite> sites;
  int selected = 0;
};

// A VIP customer: ReadVipList 1 under HqSvr, the customer class texts
// CUST_CLS and SPECIAL_CUST there and the VIP letters VIPSET and
// SPECIAL_CUSTSET under VIPSvr all present, and a VIP letter among the
// customer's classes.
bool IsVipCustomer();

// Refills the list from the key of the customer's kind (sites missing a
// name, address, port or user name are left out) and copies the selected
// site out. False when the key or the selection is missing or the
// selection lies beyond the sites kept (it becomes 0).
bool ReadAnalysisQuoteSite(AnalysisQuoteSites& list, AnalysisQuoteSite& current);

// Stores site `index` as the choice: CurrentSel, CURRENTIP, CURRENTPORT,
// together or none; false when they could not be written.
[[nodiscard]] bool SaveQuoteSite(AnalysisQuoteSites& list, int index);

}  // namespace shell
