// The road of a stored answer: the local store builds a reply image from
// its files and hands it to the program's reply dispatcher exactly as if
// the server had sent it, with the from-store flag set. The main frame
// implements the dispatcher and registers itself; until one is registered
// stored answers go nowhere.
#pragma once

#include <cstddef>
#include <cstdint>

class StoredReplyDispatcher {
 public:
  virtual ~StoredReplyDispatcher() = default;
  // Handles one reply image (packet head and body); fromStore is 1 for
  // answers from the store and 0 for live replies. Runs to completion
  // before it returns.
  virtual int OnResponse(const uint8_t* reply, size_t length, int fromStore) = 0;
};

// Registers the dispatcher (null: none). User-interface thread only.
void SetStoredReplyDispatcher(StoredReplyDispatcher* dispatcher);
StoredReplyDispatcher* GetStoredReplyDispatcher();

// Hands a stored answer to the dispatcher with the from-store flag 1 and
// returns its result; 0 when no dispatcher is registered.
int PostStoredReply(const uint8_t* reply, size_t length);
