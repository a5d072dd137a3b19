// A request sink and a frame for the main frame's dispatcher that take
// whatever they are given and do nothing with it, for the fuzz targets and
// benchmarks that drive the dispatcher alone.
#pragma once

#include "quillon/shell/ReplyDispatcher.h"

namespace hollis::test {

struct NullRequestSink : shell::QuoteRequestSink {
  virtual ~NullRequestSink() = default;
  bool connected = true;
  bool IsConnected() const override { return connected; }
  bool HasCurrentSession() const override { return connected; }
  int SendPacket(const void*, int length) override { return length; }
  void SetResync(bool) override {}
  bool AskNotices() const override { return true; }
};

struct NullDispatcherOwner : shell::ReplyDispatcherOwner {
  virtual ~NullDispatcherOwner() = default;
  void DeliverToActiveView(const uint8_t*, size_t) override {}
  void CollectActiveViewStocks(StockTable&) override {}
  void OpenHomePage() override {}
  void RefreshViews() override {}
  void OnNamesChanged() override {}
  void OnBlocksChanged() override {}
  void OnMarketsKnown() override {}
  void StartFinanceTimer(int) override {}
};

}  // namespace hollis::test
