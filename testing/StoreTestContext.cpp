/*
 * Keeps copies of store replies and feeds market images to the directory, then to disk, draining
 * the trace worker before returning.
 */
#include "testing/StoreTestContext.h"

#include "quillon/market/store/Disk2.h"

// The initialiser uses directory and traceWorker, so both stay declared before context.
StoreTestContext::StoreTestContext(std::string programFolder)
    : context{.programFolder = std::move(programFolder),
              .directory = directory,
              .traceWorker = traceWorker,
              .dispatcher = this,
              .progressFactory = {},
              .tracePause = std::chrono::milliseconds(0),
              .isConnected = {}} {}

// Members die after this body, so queued trace work ends while context still exists.
StoreTestContext::~StoreTestContext() { traceWorker.WaitForAll(); }

int StoreTestContext::OnResponse(const uint8_t* reply, size_t length, int fromStore) {
  replies.emplace_back(reply, reply + length);
  // Nothing here resets the flag: fromStore values 1, 0, 1 leave it false.
  if (fromStore != 1) allFromStore = false;
  return 0;
}

void StoreTestContext::InitMarket(const std::vector<uint8_t>& image) {
  directory.ApplyMarketInit(image.data(), image.size(), context.programFolder);
  // A market initialisation is never reported as not kept; the tests look
  // at the files it made.
  static_cast<void>(CDisk2(context).Save(image.data(), image.size()));
  traceWorker.WaitForAll();
}
