// The frame's dialogs that show or change the quote site of the order
// pages: what they ask of the frame, and the menu "&SelectHq" of the
// analysis program's quote sites from which the user picks one.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "client/shell/AnalysisQuoteSites.h"

class QWidget;

namespace frame {

// A site as the dialogs show it: "[name]address:port".
struct SiteLine {
  std::string name;  // UTF-8
  std::string address;
  int port = 0;
};

struct QuoteSiteAccess {
  // The quote site the connection chose, if any.
  std::function<std::optional<SiteLine>()> chosen;
  // Asks the frame to start the connection steps again.
  std::function<void()> reconnect;
  // Picks one of the sites (index into sites.sites) or -1; null: the
  // menu at the mouse position.
  std::function<int(const shell::AnalysisQuoteSites&)> pick;
};

// Reads the analysis program's quote sites into `sites` and lets the user
// pick one; -1 when nothing was picked or there is none, which the user is
// told.
int PickQuoteSite(const QuoteSiteAccess& access, shell::AnalysisQuoteSites& sites, QWidget* parent);

// "%s[%s]%s:%d" with the lead text and the site.
std::string FormatSiteLine(const char* lead, const SiteLine& site);

}  // namespace frame
