// What an order page needs of the main frame beyond the page services:
// the quote site it takes its quotes and stock list from, and the bridge
// that shows the chosen security in the analysis program. The frame
// implements it; tests build a small one on a quote peer.
#pragma once

#include <cstdint>
#include <span>

#include "common/BridgeRecords.h"

namespace quotesite {
class CHqSiteSession;
class CLimitList;
}  // namespace quotesite

class COrderPageLinks {
 public:
  // The quote site in use, or null.
  virtual quotesite::CHqSiteSession* QuoteSite() const = 0;
  virtual bool IsConnectingQuoteSite() const = 0;
  // The quote-site security type of each entry of the page services'
  // security table, in its order: what a quote request names beside the
  // code.
  virtual std::span<const uint8_t> SecurityTypes() const = 0;
  virtual const quotesite::CLimitList& Limits() const = 0;
  // The user picked another quote site: drop the sessions and connect.
  virtual void ReconnectQuoteSites() = 0;

  // Tells the analysis program which security the customer chose.
  virtual void ShowStockInAnalysisProgram(const bridge::BridgeStockRecord& record) = 0;

 protected:
  ~COrderPageLinks() = default;
};
