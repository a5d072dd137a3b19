// The road of a stored answer: the local store builds a reply image from
// its files and hands it to the program's reply dispatcher exactly as if
// the server had sent it, with the from-store flag set. The main frame
// implements the dispatcher and hands itself to the store in the store's
// context (StoreContext.h); without one stored answers go nowhere.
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
