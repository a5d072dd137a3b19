// How the trading client finds a quote site for its order pages, and what
// it keeps of the site: the main frame owns one connector.
//
// Connection steps, each given 10 seconds before the next starts (the
// sessions of an earlier step keep running and may still win):
//   manual    timer 9999   the analysis program's current quote site, with
//                          that site's own user name and password
//   priority  timer 10000  the quote entries of the branch chosen at login
//   public    timer 10001  every quote entry
// The priority and public sites log in with the visitor account of the
// installation settings. The first session whose stock list arrives is the
// quote site; a lost quote site starts the steps over, and a step whose
// sites have all failed hands on at once. Starting over deletes the
// sessions of the earlier round.
//
// The connector is the sessions' owner window, and the window the order
// pages and site dialogs post WM_QUOTESITE_RECONNECT to. It turns the stock
// list into the security table (and StockClient.dat), keeps the
// price-limit list, and tells the frame through QuoteSiteOwner.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "client/quotesite/HqSiteSession.h"
#include "client/quotesite/SecurityTable.h"
#include "client/shell/ClientSettings.h"
#include "common/ServerList.h"
#include "platform/qt/MessageWindow.h"

namespace quotesite {

// What the connector asks of the frame that owns it.
class QuoteSiteOwner {
 public:
  // Posts the message (lParam 0) to the page in view and to the buy and
  // sell pages when they exist, each once.
  virtual void NotifyOrderPages(uint32_t message, platform::WPARAM wParam) = 0;
  // Refills the code boxes of the order pages that exist from the table.
  virtual void RefillStockCodeBoxes() = 0;

 protected:
  ~QuoteSiteOwner() = default;
};

// The sites of the priority and public steps and how to reach them.
struct QuoteSiteSources {
  std::vector<TradeEntryRecord> quoteEntries;
  // The branch's quote-entry indices; negative ones are empty slots.
  std::vector<int32_t> branchQuoteEntries;
  shell::ProxySettings proxy;
};

// The visitor account of the quote sites: DefaultUserName and
// DefaultPassword beside the quote sites of the customer's kind, as the
// installation wrote them (empty when it wrote none).
struct VisitorAccount {
  std::string userName;
  std::string password;
};
VisitorAccount ReadVisitorAccount();

class CQuoteSiteConnector : public platform::MessageWindow {
 public:
  static constexpr uint32_t kManualTimer = 9999;
  static constexpr uint32_t kPriorityTimer = 10000;
  static constexpr uint32_t kPublicTimer = 10001;
  static constexpr int kStepMs = 10000;

  // `folder` holds StockClient.dat; `stepMs` is how long a step runs alone.
  CQuoteSiteConnector(QuoteSiteOwner& owner, QuoteSiteSources sources, std::string folder, int stepMs = kStepMs);
  ~CQuoteSiteConnector() override;

  // At creation: the security table from a StockClient.dat written on the
  // day of `now`.
  bool LoadStockList(std::time_t now) { return securities_.LoadStockList(folder_, now); }
  // Forgets the quote site and starts the steps from the first.
  void ConnectQuoteSites();
  // True while no site is chosen and a step runs.
  bool IsConnectingQuoteSite() const;

  // The quote site the order pages request through, or null.
  CHqSiteSession* QuoteSite() const { return choice_.session; }
  int QuoteSiteIndex() const { return choice_.index; }
  const CSecurityTable& Securities() const { return securities_; }
  const CLimitList& Limits() const { return limits_; }

  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  void OnTimer(uint32_t id) override;

 private:
  enum Step { kManual, kPriority, kPublic, kStepCount };

  bool ConnectManualQuoteSite();
  void ConnectPriorityQuoteSites();
  void ConnectPublicQuoteSites();
  // A session connecting to the site, or null when it could not start.
  std::unique_ptr<CHqSiteSession> OpenSession(const HqSiteTarget& target, int index);
  std::vector<std::unique_ptr<CHqSiteSession>> OpenSessions(const std::vector<TradeEntryRecord>& sites);
  void StartTimer(Step step);
  bool StopTimer(Step step);
  void OnSiteLost();
  void OnStockList(const uint8_t* record);
  // Deletes every session of the round.
  void DropSessions();

  QuoteSiteOwner& owner_;
  QuoteSiteSources sources_;
  std::string folder_;
  int stepMs_;
  HqSiteChoice choice_;
  std::unique_ptr<CHqSiteSession> manual_;
  std::vector<std::unique_ptr<CHqSiteSession>> priority_;
  std::vector<std::unique_ptr<CHqSiteSession>> public_;
  std::array<bool, kStepCount> running_{};
  CSecurityTable securities_;
  CLimitList limits_;
};

}  // namespace quotesite
