// A local data store context for tests and benchmarks: a market directory
// of its own, the program folder given, a dispatcher that keeps every
// stored answer, and a trace-file worker that writes without a pause.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/store/StoreContext.h"
#include "quillon/market/store/StoredReplyDispatcher.h"
#include "quillon/market/store/TraceFileWorker.h"

class StoreTestContext : public StoredReplyDispatcher {
 public:
  explicit StoreTestContext(std::string programFolder);
  ~StoreTestContext() override;
  StoreTestContext(const StoreTestContext&) = delete;
  StoreTestContext& operator=(const StoreTestContext&) = delete;

  // Keeps the answer; a reply not flagged as from the store clears
  // allFromStore.
  int OnResponse(const uint8_t* reply, size_t length, int fromStore) override;

  // What the main frame does with a market initialisation: the directory
  // takes it first, then the store; waits for the trace.dat worker.
  void InitMarket(const std::vector<uint8_t>& image);

  MarketDirectory directory;
  CTraceFileWorker traceWorker;
  StoreContext context;
  std::vector<std::vector<uint8_t>> replies;
  bool allFromStore = true;
};
