/*
 * Hands stored reply images to the context's own dispatcher, when it has one.
 */
#include "quillon/market/store/StoreContext.h"

#include "quillon/market/store/StoredReplyDispatcher.h"

int StoreContext::PostStoredReply(const uint8_t* reply, size_t length) const {
  return dispatcher ? dispatcher->OnResponse(reply, length, 1) : 0;
}
