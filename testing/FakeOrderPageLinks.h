// The main frame as far as an order page asks it beyond the page
// services: the page services' fake with the links of an order page, the
// quote site of a peer.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/orders/ENtrust.h"
#include "client/orders/OrderPageLinks.h"
#include "client/orders/OrderRecords.h"
#include "client/quotesite/QuoteSiteConnector.h"
#include "client/shell/SecurityEntry.h"
#include "common/ServerList.h"
#include "platform/qt/EventLoop.h"
#include "testing/FakePageServices.h"
#include "testing/TestSupport.h"

namespace hollis::test {

// The fake with the links of an order page: the quote site is a peer's
// and the securities shown to the analysis program are kept. The order
// page `page` hears the quote site's news.
class FakeOrderPageLinks : public FakePageServices, public COrderPageLinks, public quotesite::QuoteSiteOwner {
 public:
  explicit FakeOrderPageLinks(std::string passwordDigest) : FakePageServices(std::move(passwordDigest)) {}

  // Connects to the quote peer at the port as the only site.
  bool ConnectQuoteSite(int port, int waitMs) {
    quotesite::QuoteSiteSources sources;
    sources.quoteEntries = {MakeTradeEntry("演示行情", "127.0.0.1", port)};
    sources.branchQuoteEntries = {0};
    connector_ = std::make_unique<quotesite::CQuoteSiteConnector>(*this, sources, MakeTempDir(), 60000);
    connector_->ConnectQuoteSites();
    return platform::WaitUntil([&] { return connector_->QuoteSite() != nullptr; }, waitMs);
  }

  // The funds go to the peer as the frame sends them.
  void RequestFunds(platform::HWND window) override {
    SendTradeRequest(orders::BuildFundsRequest(login.State().fundAccount), window);
  }

  quotesite::CHqSiteSession* QuoteSite() const override { return connector_->QuoteSite(); }
  bool IsConnectingQuoteSite() const override { return connector_->IsConnectingQuoteSite(); }
  std::span<const shell::SecurityEntry> SecurityTable() const override { return connector_->Securities().Entries(); }
  std::span<const uint8_t> SecurityTypes() const override { return connector_->Securities().Types(); }
  const quotesite::CLimitList& Limits() const override { return connector_->Limits(); }
  void ReconnectQuoteSites() override { connector_->ConnectQuoteSites(); }
  void ShowStockInAnalysisProgram(const bridge::BridgeStockRecord& record) override { bridged.push_back(record); }

  void NotifyOrderPages(uint32_t message, platform::WPARAM wParam) override {
    if (page) platform::PostMessage(page->GetHandle(), message, wParam, 0);
  }
  void RefillStockCodeBoxes() override {
    if (page) page->FillStockList();
  }

  CENtrust* page = nullptr;
  std::vector<bridge::BridgeStockRecord> bridged;

 private:
  std::unique_ptr<quotesite::CQuoteSiteConnector> connector_;
};

}  // namespace hollis::test
