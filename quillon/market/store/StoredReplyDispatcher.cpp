/*
 * Keeps one program-wide dispatcher pointer, null until set, and sends stored replies through it,
 * returning 0 while there is none.
 */
#include "quillon/market/store/StoredReplyDispatcher.h"

namespace {

// Returns a reference so that the setter can replace the pointer itself.
StoredReplyDispatcher*& Dispatcher() {
  static StoredReplyDispatcher* dispatcher = nullptr;
  return dispatcher;
}

}  // namespace

void SetStoredReplyDispatcher(StoredReplyDispatcher* dispatcher) { Dispatcher() = dispatcher; }

StoredReplyDispatcher* GetStoredReplyDispatcher() { return Dispatcher(); }

int PostStoredReply(const uint8_t* reply, size_t length) {
  StoredReplyDispatcher* dispatcher = Dispatcher();
  return dispatcher ? dispatcher->OnResponse(reply, length, 1) : 0;
}
